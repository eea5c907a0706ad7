// SPDX-License-Identifier: GPL-3.0-or-later
// The neutrality tests dialog on a small project: its controls, the report and plot windows,
// and the command-line tool giving the same report for the same options.
#include "ui/analysis/NTestsDialog.h"
#include "AnalysisProject.h"
#include "ui/viewers/GraphUnit.h"

namespace {

// Drives a neutrality-tests dialog built on a project: each test ticks boxes and sets spin boxes,
// then reads the result back through GetNeutralityOptions, or presses OkButton and reads
// LastOutput and LastPlot. InitData has to succeed before any control is touched. Several tests
// then run the command-line tool through f.Tool with options that mirror the dialog's, and they
// require its stdout to equal the dialog's report byte for byte. That half of a test is skipped
// when CliPath does not exist. Notices shown by the dialog are collected in f.dialogs.
TEST(TNTestsDialog, OneDialogWhoseSlidingWindowBoxOffersTheProfiles) {
  ShellFixture f;
  TDataProj project(f.form->GetServices());
  TNTestsDialog* dialog = NewNTestsDialog(*f.form);
  ASSERT_TRUE(dialog->InitData(&project));
  EXPECT_TRUE(dialog->findChild<QGroupBox*>("BootstrapBox")->isVisibleTo(dialog));
  // "Sliding window:" offers the two profiles and takes them back when unchecked.
  EXPECT_FALSE(dialog->cbSWTajD->isEnabled());
  EXPECT_FALSE(dialog->cbSwZnS->isEnabled());
  dialog->cbDoSW->setChecked(true);
  EXPECT_TRUE(dialog->cbSWTajD->isEnabled());
  // Enabling a profile box does not tick it; the profile still has to be chosen on its own.
  EXPECT_FALSE(dialog->cbSWTajD->isChecked());
  dialog->cbSWTajD->setChecked(true);
  dialog->cbSwZnS->setChecked(true);
  // Unchecking the master box both disables and unticks the profiles, so the options lose swZnS
  // even though cbSwZnS was ticked just before.
  dialog->cbDoSW->setChecked(false);
  EXPECT_FALSE(dialog->cbSWTajD->isChecked());
  EXPECT_FALSE(dialog->cbSwZnS->isEnabled());
  EXPECT_FALSE(dialog->GetNeutralityOptions().swZnS);
  // Fs, R2, H and E (off by default) and their profiles: each box sets its own option only,
  // and the profiles go with "Sliding window:".
  auto chosen = [dialog] {
    // Packs the eight flags into one int in array order, bit 0 for fuFs up to bit 7 for swZengE;
    // with only cbR2 ticked the mask is 1 << 1 = 2.
    const NeutralityRunOptions o = dialog->GetNeutralityOptions();
    const bool flags[] = {o.tests.fuFs, o.tests.r2, o.tests.fayWuH, o.tests.zengE,
                          o.swFuFs,     o.swR2,     o.swFayWuH,     o.swZengE};
    int mask = 0;
    for (int i = 0; i < 8; ++i) mask |= flags[i] ? 1 << i : 0;
    return mask;
  };
  EXPECT_EQ(chosen(), 0);
  // The boxes are listed in the same order as the flags inside chosen, so box i must set bit i and
  // nothing else.
  QCheckBox* const boxes[] = {dialog->cbFuFs,     dialog->cbR2,     dialog->cbFayWuH,
                              dialog->cbZengE,    dialog->cbSwFuFs, dialog->cbSwR2,
                              dialog->cbSwFayWuH, dialog->cbSwZengE};
  EXPECT_FALSE(dialog->cbSwFuFs->isEnabled());
  // The sliding-window box is ticked first; otherwise the four profile boxes in the list would
  // stay disabled.
  dialog->cbDoSW->setChecked(true);
  for (int i = 0; i < 8; ++i) {
    boxes[i]->setChecked(true);
    // If a box set a neighbour's option, or a second option, the mask would differ from the single
    // bit, and the streamed i names the box at fault.
    EXPECT_EQ(chosen(), 1 << i) << i;
    boxes[i]->setChecked(false);
  }
  // A ticked profile is dropped once sliding window is unchecked, just as cbSwZnS was above.
  dialog->cbSwZengE->setChecked(true);
  dialog->cbDoSW->setChecked(false);
  EXPECT_EQ(chosen(), 0);
  EXPECT_FALSE(dialog->cbSwZengE->isEnabled());
}

TEST(TNTestsDialog, RunShowsReportAndTajimaPlotAndTheToolAgrees) {
  AnalysisShell f("neutrality_dialog");
  TNTestsDialog* dialog = NewNTestsDialog(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  // Tajima's D is not ticked here, yet it shows in the report and the tool's --tests list names
  // it, so it is on by default.
  dialog->cbFuLiDstar->setChecked(true);
  dialog->cbFuLiDog->setChecked(true);
  dialog->cbZnS->setChecked(true);
  dialog->cbDoSW->setChecked(true);
  dialog->cbSWTajD->setChecked(true);
  // Window size 10 and step 5 come back verbatim in the report's sliding-window line.
  dialog->swSize->setValue(10);
  dialog->swStep->setValue(5);
  dialog->OkButton->click();

  const AnalysisOutput& out = dialog->LastOutput();
  ASSERT_TRUE(out.error.empty()) << out.error;
  ASSERT_NE(f.Report(), nullptr);
  EXPECT_EQ(f.Report()->windowTitle(), "Neutrality tests report");
  // s1..s6 (og left out): S = 5 with carriers 3, 2, 2, 1, 1, so Pi = 0.6 + 2 x 8/15 + 2 x 1/3
  // = 7/3 and, by Tajima (1989), D = (7/3 - 5/a) / sqrt(e1 S + e2 S (S - 1)) = 0.3669 with
  // a = 137/60; Fu and Li (1993) D* with eta = 5 and two singletons: 0.3621.
  EXPECT_TRUE(Has(out.report, "Group: All sequences from neutrality_dialog.fas")) << out.report;
  // The report uses \r\n line ends; because it is later compared whole with the tool's stdout, the
  // tool must write the same line ends.
  EXPECT_TRUE(Has(out.report,
                  "Neutrality tests & stats:\r\nTajima D = 0.3669\r\nFu and Li D* = 0.3621\r\n"))
      << out.report;
  EXPECT_TRUE(Has(out.report, "Fu and Li D with outgroup = ")) << out.report;
  // Besides the all-sequences group, the report has a section for the project's group south.
  EXPECT_TRUE(Has(out.report, "Group: south")) << out.report;
  EXPECT_TRUE(Has(out.report,
                  "Sliding window for TajimaD is calculated for the entire data set\r\n"
                  "Sliding window size: 10, increment: 5\r\n"))
      << out.report;

  TGraphForm* plot = dialog->LastPlot();
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->windowTitle(), "Sliding window analysis for TajimaD");
  // There is exactly one series because the only profile chosen is Tajima's D.
  ASSERT_EQ(plot->Series().size(), 1u);
  EXPECT_EQ(plot->Series()[0].name, "TajD_in_neutrality_dialog.fas");

  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  // The windows table goes to a file: without one it would take the report's place on stdout.
  const CliRun run = f.Tool("neutrality", {"--tests", "tajima,dstar,doutgroup,zns", "--window-size",
                                           "10", "--window-step", "5", "--window-stats", "tajima",
                                           "--windows", f.dir.filePath("w.tsv")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Both the tests run and the window options agree, so the two reports must be identical.
  EXPECT_EQ(run.out, out.report);
}

TEST(TNTestsDialog, HKAPageFollowsTheMLHKABoxAndRefusesAHundredthReference) {
  AnalysisShell f("neutrality_hka");
  TNTestsDialog* dialog = NewNTestsDialog(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  // The seed and the chain length belong to ML-HKA: the seed stays disabled and the chain is 100
  // until cbMLHKA is ticked, which enables the seed and raises the chain to 1000.
  EXPECT_FALSE(dialog->seSeed->isEnabled());
  EXPECT_EQ(dialog->seChain->value(), 100);
  EXPECT_TRUE(dialog->rbMLHKcurrent->isChecked());
  dialog->cbMLHKA->setChecked(true);
  EXPECT_TRUE(dialog->seSeed->isEnabled());
  EXPECT_EQ(dialog->seChain->value(), 1000);
  EXPECT_LT(dialog->seSeed->value(), 10000000);
  // The one dataset has an outgroup: listed, checked, and seNumDS lowered to the list.
  ASSERT_EQ(dialog->dsqlist->count(), 1);
  EXPECT_EQ(dialog->dsqlist->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog->seNumDS->value(), 1);
  // With a single item, Button2 unticks it and Button3 ticks it again.
  dialog->Button2->click();
  EXPECT_EQ(dialog->dsqlist->item(0)->checkState(), Qt::Unchecked);
  dialog->Button3->click();
  EXPECT_EQ(dialog->dsqlist->item(0)->checkState(), Qt::Checked);
  // The references are the names of the checked datasets.
  EXPECT_EQ(dialog->GetNeutralityOptions().mlhka.references,
            std::vector<std::string>{"neutrality_hka.fas"});
  // 99 more candidates, listed as the dialog lists them; the project's own is checked.
  for (int i = 2; i <= 100; ++i) {
    // Each new item is appended to dsqlist through its parent argument and made checkable,
    // unchecked, the same way the dialog's own items are.
    auto* item = new QListWidgetItem(QString("ref%1").arg(i), dialog->dsqlist);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Ticking items 1 to 98 gives, together with item 0, 99 checked items; that is the limit, so no
  // notice appears yet.
  for (int i = 1; i < 99; ++i) dialog->dsqlist->item(i)->setCheckState(Qt::Checked);
  EXPECT_TRUE(f.dialogs.notices.empty());
  // A 100th tick goes over the limit: the dialog reverts it to unchecked, posts the notice, and
  // the references stay at 99.
  dialog->dsqlist->item(99)->setCheckState(Qt::Checked);
  EXPECT_EQ(dialog->dsqlist->item(99)->checkState(), Qt::Unchecked);
  EXPECT_EQ(f.dialogs.notices, std::vector<std::string>{"Max number of checked datasets = 99"});
  EXPECT_EQ(dialog->GetNeutralityOptions().mlhka.references.size(), 99U);
}

TEST(TNTestsDialog, SimulatedPValuesFollowTheirBoxAndEqualTheTool) {
  AnalysisShell f("neutrality_pvalues");
  TNTestsDialog* dialog = NewNTestsDialog(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  // The replicate count is disabled while cbPValues is off, and it defaults to 10000.
  EXPECT_FALSE(dialog->seReplicates->isEnabled());
  EXPECT_EQ(dialog->seReplicates->value(), 10000);
  const NeutralityRunOptions off = dialog->GetNeutralityOptions();
  EXPECT_FALSE(off.pvalues.run);
  EXPECT_FALSE(off.pvalues.seed.has_value());  // "clock"
  dialog->cbPValues->setChecked(true);
  EXPECT_TRUE(dialog->seSimSeed->isEnabled());
  dialog->seReplicates->setValue(100);
  // Index 1 of cbCondition has to give the same report as the tool's "--condition theta".
  dialog->cbCondition->setCurrentIndex(1);
  dialog->seRho->setValue(2.5);
  dialog->seSimSeed->setValue(17);
  dialog->OkButton->click();
  const AnalysisOutput& out = dialog->LastOutput();
  ASSERT_TRUE(out.error.empty()) << out.error;
  EXPECT_TRUE(
      Has(out.report, "100 replicates of the standard neutral model (infinite sites), n = "))
      << out.report;
  EXPECT_TRUE(Has(out.report, ", rho = 2.5, seed 17\r\nTajima D: P(lower tail) = ")) << out.report;

  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  // With the fixed seed 17 on both sides the simulation is repeatable, which is what lets the two
  // reports be compared byte for byte.
  const CliRun run = f.Tool("neutrality", {"--pvalues", "--replicates", "100", "--condition",
                                           "theta", "--rho", "2.5", "--seed", "17"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, out.report);
}

TEST(TNTestsDialog, SpectraRunEqualsTheTool) {
  AnalysisShell f("neutrality_sfs");
  TNTestsDialog* dialog = NewNTestsDialog(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  const std::string folder = f.dir.path().toStdString();
  // Because the folder source is replaced, the run asks for no folder and writes SFS_folded.out
  // into the test's temporary folder.
  dialog->outputFolderSource = [folder]() -> std::optional<std::string> { return folder; };
  dialog->cbSFS->setChecked(true);
  dialog->OkButton->click();
  const AnalysisOutput& out = dialog->LastOutput();
  ASSERT_TRUE(out.error.empty()) << out.error;
  EXPECT_TRUE(Has(out.report, "Site frequency spectrum accross all datasets in the project"))
      << out.report;
  EXPECT_TRUE(Has(out.report, "Folded 2D-SFS for groups: north and south\r\n")) << out.report;
  EXPECT_TRUE(Has(ReadWhole(folder + "/SFS_folded.out"), "neutrality_sfs.fas MWU= "));

  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  // The tool writes into a subfolder so that its output files do not overwrite the dialog's.
  const std::string cliFolder = folder + "/cli";
  QDir().mkpath(QString::fromStdString(cliFolder));
  const CliRun run =
      f.Tool("neutrality", {"--sfs", "--out-dir", QString::fromStdString(cliFolder)});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, out.report);
}

TEST(TNTestsDialog, McDonaldKreitmanAndHKABoxesRunTheSectionsAsTheTool) {
  AnalysisShell f("neutrality_mk_hka");
  TNTestsDialog* dialog = NewNTestsDialog(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  dialog->cbMK->setChecked(true);
  dialog->cbHKA->setChecked(true);
  dialog->OkButton->click();
  const AnalysisOutput& out = dialog->LastOutput();
  ASSERT_TRUE(out.error.empty()) << out.error;
  // No coding region, and one dataset: each section says why it has no result.
  EXPECT_TRUE(Has(out.report, "The McDonald-Kreitman test needs coding regions")) << out.report;
  EXPECT_TRUE(Has(out.report, "The HKA test was not computed: the HKA test needs at least two"))
      << out.report;

  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  // The tool refuses the MK test on data without coding regions instead of a report without it;
  // the HKA section is the dialog's.
  const CliRun mk = f.Tool("neutrality", {"--mk", "--hka"});
  // For MK without coding regions the tool exits with 1 and writes the reason on stderr, while the
  // dialog instead writes a report section saying why.
  EXPECT_EQ(mk.exitCode, 1);
  EXPECT_TRUE(Has(mk.err, "no coding regions: use --cds or annotate the dataset")) << mk.err;
  // With MK unticked, the second run's report holds only what --hka produces, and LastOutput now
  // returns that run.
  dialog->cbMK->setChecked(false);
  dialog->OkButton->click();
  const CliRun run = f.Tool("neutrality", {"--hka"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, dialog->LastOutput().report);
}

}  // namespace
