// SPDX-License-Identifier: GPL-3.0-or-later
// The DNA polymorphism dialog: the estimators and window profiles on the frame's pages.
#include "ui/analysis/DNApolDbox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/shell/CLXMain.h"

TDNApolymDbox::TDNApolymDbox(TMainForm& mainForm, QWidget* parent)
    : TBaseDialogBox1(mainForm, parent) {
  setObjectName("DNApolymDbox");
  setWindowTitle("Analyse DNA polymorphism");
  // The group box is looked up by object name; if no child has that name, nothing is renamed.
  if (auto* box = findChild<QGroupBox*>("RegionBox")) box->setTitle("Region");
  cbInclInd->setText("Pol.in indels");
  // A default-constructed DNApolymOptions supplies the starting check state of each estimator box
  // below.
  const DNApolymOptions d;
  auto* est = new QGroupBox("Estimators", analysePage);
  auto* el = new QHBoxLayout(est);
  // Builds one checkbox in the Estimators box, appends it to that box's horizontal row and returns
  // it. It captures est and el by reference, so it is used only inside this constructor.
  auto make = [&](const char* caption, const char* name, const char* hint, bool on) {
    auto* c = new QCheckBox(caption, est);
    c->setObjectName(name);
    c->setToolTip(hint);
    c->setChecked(on);
    el->addWidget(c);
    return c;
  };
  // Real Greek letters: the symbol font the captions once relied on is not on every system,
  // where "p" and "Var(  )" showed instead of pi and Var(pi).
  cbPi = make("\u03c0", "cbPi", "Average heterozygosity", d.pi);
  cbVarPi = make("Var(\u03c0)", "cbVarPi", "Variance for average heterozygosity", d.varPi);
  cbTheta = make("\u03b8", "cbTheta", "Waterson theta", d.theta);
  cbVarTheta = make("Var(\u03b8)", "cbVarTheta", "Variance for theta", d.varTheta);
  // Index 0 places the Estimators box above everything the analyse page already holds.
  analyseLayout->insertWidget(0, est);
  cbDoSW->setText("Sliding window for");
  auto* swl = qobject_cast<QHBoxLayout*>(cbDoSW->parentWidget()->layout());
  auto makeSw = [&](const char* caption, const char* name, const char* hint) {
    auto* c = new QCheckBox(caption, cbDoSW->parentWidget());
    c->setObjectName(name);
    c->setToolTip(hint);
    // The profile boxes stay disabled until cbDoSW is checked; the toggled handler below enables
    // them.
    c->setEnabled(false);
    // Each box goes directly after cbDoSW, so later boxes land nearer to it. Built as Hd, S,
    // theta, pi, the row reads cbDoSW, pi, theta, S, Hd.
    swl->insertWidget(1 + swl->indexOf(cbDoSW), c);
    return c;
  };
  cbDoSWHd = makeSw("Hd", "cbDoSWHd", "Sliding window for haplotype diversity");
  cbDoSW_S = makeSw("S", "cbDoSW_S", "Sliding window for the number of polymorphic sites");
  cbDoSWtheta = makeSw("theta", "cbDoSWtheta", "Sliding window for theta");
  cbDoSWpi = makeSw("pi", "cbDoSWpi", "Sliding window for average heterozygosity");
  // Var(pi) follows pi: checking pi also checks and enables Var(pi), and unchecking pi clears and
  // greys Var(pi). The theta handler below treats Var(theta) the same way.
  connect(cbPi, &QCheckBox::toggled, this, [this](bool on) {
    cbVarPi->setChecked(on);
    cbVarPi->setEnabled(on);
  });
  connect(cbTheta, &QCheckBox::toggled, this, [this](bool on) {
    cbVarTheta->setChecked(on);
    cbVarTheta->setEnabled(on);
  });
  // Unchecking the window clears and disables all four profiles. Checking it enables them and
  // checks pi, so turning windows on always selects at least one profile.
  connect(cbDoSW, &QCheckBox::toggled, this, [this](bool on) {
    for (QCheckBox* c : {cbDoSWpi, cbDoSWtheta, cbDoSW_S, cbDoSWHd}) {
      c->setEnabled(on);
      if (!on) c->setChecked(false);
    }
    if (on) cbDoSWpi->setChecked(true);
  });
}

// Copies the eight check states into a fresh options value. RunAnalysis calls it, so a run sees
// the dialog as it is when the run starts.
DNApolymOptions TDNApolymDbox::GetPolymOptions() const {
  DNApolymOptions o;
  o.pi = cbPi->isChecked();
  o.varPi = cbVarPi->isChecked();
  o.theta = cbTheta->isChecked();
  o.varTheta = cbVarTheta->isChecked();
  o.swPi = cbDoSWpi->isChecked();
  o.swTheta = cbDoSWtheta->isChecked();
  o.swS = cbDoSW_S->isChecked();
  o.swHd = cbDoSWHd->isChecked();
  return o;
}

// Combines the frame's options with this dialog's choices for a run on the project; project must
// be non-null here.
AnalysisOutput TDNApolymDbox::RunAnalysis(const FrameOptions& options) {
  return RunDNApolym(*project, options, GetPolymOptions(), MainForm().GetServices());
}

// Keeps one dialog per ToolKind. If the main form can raise an open window of this kind and it
// casts to this class, that window is returned. Otherwise a new dialog is built and registered
// under the kind.
TDNApolymDbox* NewDNApolDbox(TMainForm& mainForm) {
  if (auto* open = qobject_cast<TDNApolymDbox*>(mainForm.RaiseToolWindow(ToolKind::DNApolymDbox)))
    return open;
  auto* dialog = new TDNApolymDbox(mainForm);
  mainForm.RegisterToolWindow(ToolKind::DNApolymDbox, dialog);
  return dialog;
}
