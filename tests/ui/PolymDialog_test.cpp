// SPDX-License-Identifier: GPL-3.0-or-later
// The DNA polymorphism dialog on a project read from a file: report and plot windows, PNG and
// SVG export, and the command-line tool giving the same report for the same options.
#include "ui/analysis/AnalysisProject.h"
#include "ui/analysis/DNApolDbox.h"
#include "ui/viewers/GraphUnit.h"

TEST(TDNApolymDbox, SlidingWindowRunGivesReportAndPlotWindowsAndExports) {
  AnalysisShell f("polym_dialog");

  TDNApolymDbox* dialog = NewDNApolDbox(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  EXPECT_FALSE(dialog->cbDoSWpi->isEnabled());
  // Checking "Sliding window for" enables the profiles and checks "pi"; pi off disables Var.
  dialog->cbDoSW->setChecked(true);
  EXPECT_TRUE(dialog->cbDoSWpi->isChecked());
  EXPECT_EQ(dialog->swSize->maximum(), 20);  // the longest dataset once windows are on
  dialog->cbDoSWtheta->setChecked(true);
  dialog->cbDoSWHd->setChecked(true);
  dialog->cbPi->setChecked(false);
  EXPECT_FALSE(dialog->cbVarPi->isEnabled());
  dialog->cbPi->setChecked(true);
  EXPECT_TRUE(dialog->cbVarPi->isChecked());
  dialog->swSize->setValue(5);
  dialog->swStep->setValue(5);

  dialog->OkButton->click();
  const AnalysisOutput& out = dialog->LastOutput();
  ASSERT_TRUE(out.error.empty()) << out.error;
  ASSERT_NE(f.Report(), nullptr);
  EXPECT_EQ(f.Report()->windowTitle(), "Polymorphism report");
  EXPECT_EQ(WithoutCr(f.Report()->Text()), WithoutCr(out.report));
  EXPECT_NE(out.report.find("Group: north"), std::string::npos);
  // Haplotypes of s1..s6: s1 = s2, the others single: Hd = 6/5 (1 - 8/36) = 0.93333.
  EXPECT_NE(out.report.find("Number of haplotypes: 5\r\nHaplotype diversity, Hd: 0.93333, SD: "),
            std::string::npos);
  EXPECT_NE(out.report.find("Sliding window is calculated for window size: 5, increment: 5"),
            std::string::npos);

  TGraphForm* plot = dialog->LastPlot();
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->windowTitle(), "Sliding window analysis results");
  ASSERT_EQ(plot->Series().size(), 3u);
  EXPECT_EQ(plot->Series()[0].name, "Pi_in_polym_dialog.fas");
  EXPECT_EQ(plot->Series()[2].name, "Hd_in_polym_dialog.fas");
  // 1..20, size 5, step 5: four windows of five columns, 1..5 to 16..20.
  EXPECT_EQ(plot->Series()[0].points.size(), 4u);

  ASSERT_TRUE(plot->ExportPng(f.dir.filePath("p.png"), 640, 400));
  ASSERT_TRUE(plot->ExportSvg(f.dir.filePath("p.svg"), 640, 400));
  EXPECT_EQ(QImage(f.dir.filePath("p.png")).size(), QSize(640, 400));
  const QByteArray svgText = ReadBytes(f.dir.filePath("p.svg"));
  EXPECT_TRUE(svgText.contains("<svg"));
  EXPECT_TRUE(svgText.contains("Pi_in_polym_dialog.fas"));
  ASSERT_TRUE(plot->SaveSeries(f.dir.filePath("series.csv")));

  // The command-line tool with the same options prints the same report, byte for byte (the
  // windows table goes to a file: without one it would take the report's place on stdout).
  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  const CliRun run =
      f.Tool("polymorphism", {"--window-size", "5", "--window-step", "5", "--window-stats",
                              "pi,theta,Hd", "--windows", f.dir.filePath("w.tsv")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, out.report);
}
