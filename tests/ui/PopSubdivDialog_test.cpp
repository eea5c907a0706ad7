// SPDX-License-Identifier: GPL-3.0-or-later
// The population subdivision dialog on a project read from a file: its controls, the report
// window, and the command-line tool giving the same report for the same options and seed.
#include "ui/analysis/AnalysisProject.h"
#include "ui/analysis/PopSubdivDbox.h"

// s2 carries A at 20, s3..s6 T at 1, s4..s6 C at 6, s5 and s6 G at 10, s5 T at 13; og G at 1..5.
const char* kSubdivFasta =
    ">s1\nAAAAAAAAAACCCCCGGGGG\n>s2\nAAAAAAAAAACCCCCGGGGA\n>s3\nTAAAAAAAAACCCCCGGGGG\n"
    ">s4\nTAAAACAAAACCCCCGGGGG\n>s5\nTAAAACAAAGCCTCCGGGGG\n>s6\nTAAAACAAAGCCCCCGGGGG\n"
    ">og\nGGGGGAAAAACCCCCGGGGG\n";

TEST(TPopSubdivDbox, ControlsReportWindowAndCommandLineAgree) {
  AnalysisShell f("subdiv_dialog", kSubdivFasta);

  TPopSubdivDbox* dialog = NewPopSubdivDbox(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  EXPECT_FALSE(dialog->cbOgDiv->isVisibleTo(dialog));
  EXPECT_FALSE(dialog->cbPlotSW->isVisibleTo(dialog));
  // The split is offered only while "S-fixed" is profiled; choosing another statistic hides
  // and unchecks it.
  EXPECT_FALSE(dialog->cbSplit->isVisibleTo(dialog));
  dialog->cbDoSW->setChecked(true);
  dialog->swSfx->setChecked(true);
  EXPECT_TRUE(dialog->cbSplit->isVisibleTo(dialog));
  dialog->cbSplit->setChecked(true);
  dialog->swDxy->setChecked(true);
  EXPECT_FALSE(dialog->cbSplit->isVisibleTo(dialog));
  EXPECT_FALSE(dialog->cbSplit->isChecked());
  dialog->cbDoSW->setChecked(false);

  dialog->cbDxy->setChecked(true);
  dialog->cbDa->setChecked(true);
  dialog->cbSfix->setChecked(true);
  dialog->cbNm->setChecked(true);
  dialog->cbperm->setChecked(true);
  dialog->pruns->setValue(50);
  dialog->cbDoBootstrap->setChecked(true);
  dialog->seBSreplicates->setValue(20);
  dialog->cbFixedSeed->setChecked(true);
  dialog->seSeed->setValue(7);

  dialog->OkButton->click();
  const AnalysisOutput& out = dialog->LastOutput();
  ASSERT_TRUE(out.error.empty()) << out.error;
  ASSERT_NE(f.Report(), nullptr);
  EXPECT_EQ(f.Report()->windowTitle(), "Population subdivision report");
  EXPECT_EQ(WithoutCr(f.Report()->Text()), WithoutCr(out.report));
  EXPECT_NE(out.report.find("   Y \\ X   north   south\r\n"), std::string::npos);
  EXPECT_NE(out.report.find("From 50 permutaions P-value for Fst = "), std::string::npos);
  EXPECT_NE(out.report.find("Bootstrap confidence interval from 20 bootstrap replicates\r\n"),
            std::string::npos);

  // The command-line tool with the same options and seed prints the same report, byte for
  // byte.
  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  const CliRun run =
      f.Tool("subdivision", {"--stats", "fst,kst,hst,nm,dxy,da,sfixed", "--permutations", "50",
                             "--seed", "7", "--bootstrap", "20"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, out.report);
}
