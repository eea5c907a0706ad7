// SPDX-License-Identifier: GPL-3.0-or-later
// The composition dialog: its controls, a run into the report window, and the command-line
// tool giving the same report for the same options.
#include "ui/analysis/GCcontentForm.h"
#include "AnalysisProject.h"

TEST(TGCContentForm, ControlsRunAndTheToolAgrees) {
  AnalysisShell f("composition_dialog");
  TGCContentForm* dialog = NewGCContentForm(*f.form);
  ASSERT_TRUE(dialog->InitData(&f.project));
  for (QCheckBox* c : {dialog->cbGCmut, dialog->cbNnuc, dialog->cbNpair})
    EXPECT_TRUE(c->isChecked());
  for (QCheckBox* c : {dialog->cbGCstat, dialog->cbCpG}) EXPECT_FALSE(c->isChecked());
  // Nothing reads the window boxes or the outgroup box: not offered, and saying why.
  for (QCheckBox* c : {dialog->cbSW_GC, dialog->cbSW_CpG, dialog->cbExcludeOutg, dialog->cbDoSW}) {
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(c->toolTip().isEmpty());
  }
  dialog->cbGCstat->setChecked(true);
  dialog->cbCpG->setChecked(true);
  dialog->OkButton->click();
  const AnalysisOutput& out = dialog->LastOutput();
  ASSERT_TRUE(out.error.empty()) << out.error;
  ASSERT_NE(f.Report(), nullptr);
  EXPECT_EQ(f.Report()->windowTitle(), "Nucleotide composition report");
  EXPECT_TRUE(Has(out.report, "===%GC stationarity (Eyre-Walker 1994)===")) << out.report;
  EXPECT_TRUE(Has(out.report, "s1 vers s2: muts in C: 0")) << out.report;

  if (!QFile::exists(CliPath())) GTEST_SKIP() << "nodrix3-cli not built";
  const CliRun run =
      f.Tool("composition", {"--blocks", "gc-mutations,nucleotides,stationarity,pairs,cpg"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, out.report);
}
