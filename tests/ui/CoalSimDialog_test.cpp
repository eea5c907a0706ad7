// SPDX-License-Identifier: GPL-3.0-or-later
// The coalescent simulation dialog from the Tools menu: a run to its report window, the same
// files as the command-line tool with the same seed, and Cancel during a run.
#include "ui/coalescent/CoalSimDialog.h"
#include "analysis/AnalysisProject.h"

namespace {

TCoalSimDialog* OpenFromMenu(ShellFixture& f) {
  QAction* item = f.Action("CoalescentSimulations1");
  if (item == nullptr || !item->isEnabled()) return nullptr;
  item->trigger();
  return f.form->findChild<TCoalSimDialog*>();
}

}  // namespace

TEST(CoalSimDialog, ToolsMenuRunsTwentyReplicatesToTheReport) {
  ShellFixture f;
  f.form->show();
  QStringList texts;
  for (QAction* a : f.form->findChild<QMenu*>("Tools1")->actions()) texts << a->text();
  EXPECT_TRUE(texts.contains("Coalescent simulations..."));
  EXPECT_FALSE(texts.contains("Seq plate planer..."));
  EXPECT_FALSE(texts.contains("Dotplot viewer..."));

  TCoalSimDialog* dialog = OpenFromMenu(f);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->ThetaEdit->isEnabled());
  dialog->cbTheta->setChecked(true);
  EXPECT_TRUE(dialog->ThetaEdit->isEnabled());
  EXPECT_FALSE(dialog->nMut->isEnabled());
  dialog->cbSegSites->setChecked(true);
  EXPECT_FALSE(dialog->DemeNumber->isEnabled());
  dialog->cbSubdiv->setChecked(true);
  EXPECT_TRUE(dialog->cbShared->isEnabled());
  dialog->cbPanmict->setChecked(true);

  const QTemporaryDir& dir = f.dir;
  // The simulated datasets go to a new editor window; showing them changes no file.
  QString viewedCaption;
  std::unique_ptr<TDataProj> viewed;
  f.form->SetDatasetViewer([&](TMainForm&, std::unique_ptr<TDataProj> p, const QString& caption) {
    viewedCaption = caption;
    viewed = std::move(p);
    return true;
  });
  dialog->cbseqwin->setChecked(true);
  dialog->nRun->setValue(20);
  dialog->SeedEdit->setText("5");
  dialog->FileNameEdit->setText(dir.filePath("dialog.txt"));
  dialog->OkButton->click();
  QPointer<TRepForm> report = dialog->LastReport();
  ASSERT_FALSE(report.isNull());
  EXPECT_EQ(report->windowTitle(), QString("Coalescent simulations report"));
  EXPECT_EQ(report->Text().rfind("Seed: 5\nRuns: 20;", 0), 0U) << report->Text();
  EXPECT_TRUE(QFile::exists(dir.filePath("dialog~0.txt")));
  EXPECT_EQ(viewedCaption, QString("Simulated datasets"));
  ASSERT_TRUE(viewed);
  ASSERT_EQ(viewed->DatasetCount(), 20);
  ASSERT_EQ(viewed->DatasetAt(0)->Count(), 12);
  EXPECT_EQ(viewed->DatasetAt(0)->SeqAt(1)->seqName, "Seq1");
  EXPECT_EQ(viewed->DatasetAt(0)->SeqAt(1)->letters.size(), 100U);

  // The command-line tool with the same options and seed writes the same files.
  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  const CliRun run = RunCli(
      {"simulate", "--runs", "20", "--seed", "5", "--stats", "cli.txt", "--out-dir", dir.path()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWhole(dir.filePath("cli.txt").toStdString()),
            ReadWhole(dir.filePath("dialog.txt").toStdString()));
  EXPECT_EQ(ReadWhole(dir.filePath("cli~0.txt").toStdString()),
            ReadWhole(dir.filePath("dialog~0.txt").toStdString()));
  const std::string printed = WithoutCr(run.out), shown = report->Text();
  EXPECT_EQ(printed.substr(0, printed.find("See detailed")),
            shown.substr(0, shown.find("See detailed")));
}

TEST(CoalSimDialog, CancelStopsTheRunWithoutAReport) {
  ShellFixture f;
  f.form->show();
  TCoalSimDialog* dialog = OpenFromMenu(f);
  ASSERT_NE(dialog, nullptr);
  dialog->nRun->setValue(1000000);
  dialog->cbSave->setChecked(false);
  QTimer::singleShot(100, dialog->CancelButton, [dialog] { dialog->CancelButton->click(); });
  dialog->OkButton->click();
  EXPECT_TRUE(dialog->LastReport() == nullptr);
  ASSERT_FALSE(f.dialogs.notices.empty());
  EXPECT_EQ(f.dialogs.notices.back(), "Simulation cancelled!");
}
