// SPDX-License-Identifier: GPL-3.0-or-later
// The LD dialog on a small project: its controls and the rules of the pairwise choice, the
// save dialog of the pairwise file, the report and files of a run, and the command-line tool
// giving the same report and pairwise file for the same options.
#include "ui/analysis/LDform.h"
#include "AnalysisProject.h"

namespace {

TEST(TLDform, OneDialogWithoutWindowBoxesWhosePairwiseChoiceGovernsTheFileAndDecayControls) {
  ShellFixture f;
  TDataProj project(f.form->GetServices());
  TLDform* dialog = NewLDform(*f.form);
  ASSERT_TRUE(dialog->InitData(&project));
  for (const char* box : {"SlidingWindowBox", "SlidingWindowOutputBox", "TestLDBetweenDatasetsBox"})
    EXPECT_FALSE(dialog->findChild<QGroupBox*>(box)->isVisibleTo(dialog)) << box;
  EXPECT_FALSE(dialog->GetFrameOptions().doSW);
  auto fileControlsEnabled = [&](bool on) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{dialog->cbLD, dialog->LDFileName, dialog->LDFileButton,
                                         dialog->rbVertical, dialog->rbXtab, dialog->cbAvrR2})
      EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
  };
  // At the start nothing pairwise is chosen.
  fileControlsEnabled(false);
  EXPECT_FALSE(dialog->cbLD->isChecked());
  EXPECT_FALSE(dialog->cbAvrR2->isChecked());
  EXPECT_FALSE(dialog->distBinSize->isEnabled());

  dialog->rbDoAll->setChecked(true);
  fileControlsEnabled(true);
  EXPECT_TRUE(dialog->cbLD->isChecked());
  dialog->cbAvrR2->setChecked(true);
  EXPECT_TRUE(dialog->distBinSize->isEnabled());
  EXPECT_EQ(dialog->GetLDOptions().mode, LDPairMode::All);

  // Between the two pairwise choices the decay stays as chosen; the user may uncheck "File".
  dialog->cbLD->setChecked(false);
  dialog->rbDoWin->setChecked(true);
  fileControlsEnabled(true);
  EXPECT_TRUE(dialog->cbLD->isChecked());
  EXPECT_TRUE(dialog->cbAvrR2->isChecked());
  dialog->seWinSize->setValue(250);
  LDRunOptions o = dialog->GetLDOptions();
  EXPECT_EQ(o.mode, LDPairMode::Window);
  EXPECT_EQ(o.windowSize, 250);
  EXPECT_TRUE(o.pairs.averageR2);

  dialog->rbNoPairwiseLD->setChecked(true);
  fileControlsEnabled(false);
  EXPECT_FALSE(dialog->cbLD->isChecked());
  EXPECT_FALSE(dialog->cbAvrR2->isChecked());
  EXPECT_FALSE(dialog->distBinSize->isEnabled());
  o = dialog->GetLDOptions();
  EXPECT_EQ(o.mode, LDPairMode::None);
  EXPECT_FALSE(o.fileNotice);
  EXPECT_FALSE(o.pairs.averageR2);
}

TEST(TLDform, SaveDialogNamesThePairwiseFile) {
  ShellFixture f;
  TLDform* dialog = NewLDform(*f.form);
  dialog->rbDoAll->setChecked(true);
  const QString chosen = f.dir.filePath("pairs_chosen.csv");
  WhenFileDialogShows(chosen, nullptr, "Save");
  dialog->LDFileButton->click();
  EXPECT_EQ(dialog->LDFileName->text(), chosen);
  // Cancelled, the name stays.
  WhenModalShows([](QWidget* modal) { modal->close(); });
  dialog->LDFileButton->click();
  EXPECT_EQ(dialog->LDFileName->text(), chosen);
}

TEST(TLDform, RunWritesReportAndFilesAndTheToolAgrees) {
  AnalysisShell f("ld_dialog");
  const std::string pairs = f.dir.filePath("dialog_pairs.csv").toStdString();
  TLDform* dialog = NewLDform(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  dialog->rbDoAll->setChecked(true);
  dialog->cbAvrR2->setChecked(true);
  dialog->distBinSize->setValue(5);
  dialog->LDFileName->setText(QString::fromStdString(pairs));
  dialog->OkButton->click();

  const AnalysisOutput& out = dialog->LastOutput();
  ASSERT_TRUE(out.error.empty()) << out.error;
  ASSERT_NE(f.Report(), nullptr);
  EXPECT_EQ(f.Report()->windowTitle(), "LD report");
  ASSERT_FALSE(f.dialogs.notices.empty());
  EXPECT_EQ(f.dialogs.notices.back(), "Pairwise LD values were saved to file " + pairs);
  // s1..s6: the SNPs at 1 (3 carriers), 6 and 10 (2 each) reach the frequency 2. r^2 of
  // (1, 6) = (1/6)^2 / (1/4 x 2/9) = 1/2, of (1, 10) 0, of (6, 10) (1/18)^2 / (2/9)^2 = 1/16:
  // ZnS = 2 (1/2 + 1/16) / 6 = 0.1875. No adjacent pair shares its carriers: B = Q = 0.
  EXPECT_TRUE(Has(out.report,
                  "Only 3 mutations with frequency of at least 2 were used for LD analysis\r\n"
                  "LD summary stats:\r\nWall B = 0.0000\r\nWall Q = 0.0000\r\n"
                  "Kelly ZnS = 0.1875\r\n"))
      << out.report;
  const std::string pairText = ReadWhole(pairs);
  // (1, 6): pA 1/2, pB 1/3, pAB 1/3: D = 1/6 = Dmax, R = (1/6) / sqrt(1/18), chi-square 6 R^2,
  // and its P with 1 df erfc(sqrt(3 / 2)).
  EXPECT_TRUE(
      Has(pairText, "ld_dialog.fas, 1, 6, 3, 2, 0.1667, 1.0000, 0.7071, 3.0000, 1, 0.08326\r\n"))
      << pairText;
  EXPECT_FALSE(ReadWhole(f.dir.filePath("hist_dialog_pairs.csv").toStdString()).empty());

  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  const std::string cliPairs = f.dir.filePath("cli_pairs.csv").toStdString();
  const CliRun run = f.Tool(
      "ld", {"--pairs", "all", "--avg-r2", "5", "--pair-file", QString::fromStdString(cliPairs)});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, out.report);
  EXPECT_EQ(ReadWhole(cliPairs), pairText);
  EXPECT_EQ(ReadWhole(f.dir.filePath("hist_cli_pairs.csv").toStdString()),
            ReadWhole(f.dir.filePath("hist_dialog_pairs.csv").toStdString()));
  EXPECT_TRUE(Has(run.err, "Pairwise LD values were saved to file " + cliPairs)) << run.err;
}

}  // namespace
