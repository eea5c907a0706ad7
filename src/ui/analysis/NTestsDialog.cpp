// SPDX-License-Identifier: GPL-3.0-or-later
// The neutrality tests dialog: the tests and their window profiles on the frame's pages.
#include "ui/analysis/NTestsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "coalescent/NeutralityPValues.h"
#include "common/PlatformRandom.h"
#include "model/DataProjUnit.h"

#include "ui/shell/CLXMain.h"

TNTestsDialog::TNTestsDialog(TMainForm& mainForm, QWidget* parent)
    : TBaseDialogBox1(mainForm, parent) {
  setObjectName("NTestsDialog");
  setWindowTitle("Neutrality tests");
  rbUseAllDS->setText("checked");
  // The bootstrap group is shown, when a child of that name exists.
  if (auto* box = findChild<QGroupBox*>("BootstrapBox")) box->setVisible(true);
  // d supplies the starting check state of each test.
  const NeutralityChoices d;

  auto* tests = new QGroupBox("Tests", analysePage);
  auto* tl = new QGridLayout(tests);
  // Creates and names a checkbox in the given box but does not lay it out; each caller places it
  // in a grid or row.
  auto make = [&](QGroupBox* box, const char* caption, const char* name, bool on) {
    auto* c = new QCheckBox(caption, box);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
  };
  cbTajD = make(tests, "D Tajima(1989)", "cbTajD", d.tajimaD);
  cbFuLiDstar = make(tests, "D*", "cbFuLiDstar", d.fuLiDstar);
  cbFuLiFstar = make(tests, "F*", "cbFuLiFstar", d.fuLiFstar);
  // In Qt captions a single & marks a shortcut letter, so && shows one literal ampersand.
  cbFuLiDog = make(tests, "D(outgr)Fu&&Li(1993)", "cbFuLiDog", d.fuLiDoutgroup);
  cbWallB = make(tests, "B", "cbWallB", d.wallB);
  cbWallQ = make(tests, "Q  Wall(1998)", "cbWallQ", d.wallQ);
  cbZnS = make(tests, "ZnS  Kelly(1997)", "cbZnS", d.kellyZnS);
  // Four columns, three rows: in one column of rows the box takes the height the dialog lacks.
  tl->addWidget(cbTajD, 0, 0);
  tl->addWidget(cbFuLiDstar, 0, 1);
  tl->addWidget(cbFuLiFstar, 0, 2);
  tl->addWidget(cbFuLiDog, 0, 3);
  tl->addWidget(cbWallB, 1, 0);
  tl->addWidget(cbWallQ, 1, 1);
  tl->addWidget(cbZnS, 1, 2);
  // Fills cell (1,3) and row 2, columns 0 to 2, of the Tests grid.
  AddFrequencyTests(tests, tl);
  analyseLayout->insertWidget(0, tests);

  auto* across = new QGroupBox("Across datasets", analysePage);
  auto* al = new QHBoxLayout(across);
  cbSFS = make(across, "Site frequency spectrum", "cbSFS", false);
  cbMLHKA = make(across, "ML-HKA", "cbMLHKA", false);
  cbSFS->setToolTip(
      "Spectra of every dataset compared with their sum (SFS_folded.out, "
      "SFS_unfolded.out)");
  cbMLHKA->setToolTip("The ML-HKA test through the outside MLHKA program");
  for (QCheckBox* c : {cbSFS, cbMLHKA}) al->addWidget(c);
  analyseLayout->insertWidget(1, across);
  // The simulation box goes in at index 2, after Tests (0) and Across datasets (1).
  AddSimulationBox();

  // The McDonald-Kreitman box is built here but placed in the Tests grid at (2,3), the last free
  // cell of its three rows.
  cbMK = make(tests, "McDonald-Kreitman test", "cbMK", false);
  cbMK->setToolTip(
      "Fixed and polymorphic, synonymous and nonsynonymous sites of the coding regions: every "
      "pair of groups, and the ingroup against the outgroup");
  tl->addWidget(cbMK, 2, 3);
  // The HKA box joins the Across datasets row after SFS and ML-HKA.
  cbHKA = make(across, "HKA test", "cbHKA", false);
  cbHKA->setToolTip("The HKA test over the selected datasets that have an outgroup");
  al->addWidget(cbHKA);

  QWidget* hka = AddPage("HKA");
  auto* hl = new QVBoxLayout(hka);
  auto* mode = new QGroupBox("Datasets to test", hka);
  auto* ml = new QHBoxLayout(mode);
  rbMLHKcurrent = new QRadioButton("Current dataset only or", mode);
  rbMLHKcurrent->setObjectName("rbMLHKcurrent");
  rbMLHKcurrent->setChecked(true);
  rbHKAall = new QRadioButton("each of the selected in 'Use datasets' (one-by-one)", mode);
  rbHKAall->setObjectName("rbHKAall");
  ml->addWidget(rbMLHKcurrent);
  ml->addWidget(rbHKAall);
  auto* run = new QGroupBox("Run", hka);
  auto* rl = new QHBoxLayout(run);
  auto spin = [&](QWidget* box, const char* name, int lo, int hi, int value) {
    auto* e = new QSpinBox(box);
    e->setObjectName(name);
    e->setRange(lo, hi);
    e->setValue(value);
    return e;
  };
  // hd gives only the first seed and chain values. MLHKAToggled overwrites both each time ML-HKA
  // is turned on.
  const MLHKAOptions hd;
  seSeed = spin(run, "seSeed", 0, 10000000, hd.seed);
  seChain = spin(run, "seChain", 0, 100000000, hd.chain);
  rl->addWidget(new QLabel("Seed:", run));
  rl->addWidget(seSeed);
  rl->addWidget(new QLabel("Chain length:", run));
  rl->addWidget(seChain);
  auto* refs = new QGroupBox("Reference (supposedly neutral) datasets (max 99 checked)", hka);
  auto* fl = new QVBoxLayout(refs);
  dsqlist = new QListWidget(refs);
  dsqlist->setObjectName("dsqlist");
  fl->addWidget(dsqlist);
  auto* buttons = new QHBoxLayout();
  Button2 = new QPushButton("Uncheck all", refs);
  Button2->setObjectName("Button2");
  Button3 = new QPushButton("Check", refs);
  Button3->setObjectName("Button3");
  // The count of random references ranges from 1 to kMaxHKAReferences and starts at 10.
  seNumDS = spin(refs, "seNumDS", 1, kMaxHKAReferences, 10);
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  buttons->addWidget(seNumDS);
  buttons->addWidget(new QLabel("random datasets", refs));
  buttons->addStretch();
  fl->addLayout(buttons);
  // The three HKA groups start disabled. hkaGroups_ keeps them so MLHKAToggled can switch them
  // together. The casts give the initializer list one element type.
  for (QWidget* w :
       {static_cast<QWidget*>(mode), static_cast<QWidget*>(run), static_cast<QWidget*>(refs)}) {
    hl->addWidget(w);
    w->setEnabled(false);
    hkaGroups_.push_back(w);
  }
  connect(cbMLHKA, &QCheckBox::toggled, this, &TNTestsDialog::MLHKAToggled);
  // Unchecking emits itemChanged for each item, but the cap handler below returns at once for
  // unchecked items.
  connect(Button2, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < dsqlist->count(); ++i) dsqlist->item(i)->setCheckState(Qt::Unchecked);
  });
  connect(Button3, &QPushButton::clicked, this, &TNTestsDialog::CheckRandomReferences);
  // Enforces the reference cap. When a user check raises the count above kMaxHKAReferences, that
  // item is unchecked again. For example, with a cap of k, the (k+1)-th check is undone. checking_
  // makes the handler ignore its own undo and the bulk changes made by FillReferenceList and
  // CheckRandomReferences.
  connect(dsqlist, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (checking_ || item->checkState() != Qt::Checked) return;
    int checked = 0;
    for (int i = 0; i < dsqlist->count(); ++i)
      checked += dsqlist->item(i)->checkState() == Qt::Checked ? 1 : 0;
    if (checked <= kMaxHKAReferences) return;
    checking_ = true;
    item->setCheckState(Qt::Unchecked);
    checking_ = false;
    MainForm().Notify("Max number of checked datasets = 99");
  });

  cbDoSW->setText("Sliding window:");
  auto* swl = qobject_cast<QHBoxLayout*>(cbDoSW->parentWidget()->layout());
  cbSwZnS = make(qobject_cast<QGroupBox*>(cbDoSW->parentWidget()), "ZnS", "cbSwZnS", false);
  cbSWTajD = make(qobject_cast<QGroupBox*>(cbDoSW->parentWidget()), "Tajima D", "cbSWTajD", false);
  // Each box is inserted right after cbDoSW, so the row reads cbDoSW, Tajima D, ZnS.
  for (QCheckBox* c : {cbSwZnS, cbSWTajD}) {
    c->setEnabled(false);
    swl->insertWidget(1 + swl->indexOf(cbDoSW), c);
  }
  connect(cbDoSW, &QCheckBox::toggled, this, [this](bool on) {
    for (QCheckBox* c : {cbSWTajD, cbSwZnS}) {
      c->setEnabled(on);
      if (!on) c->setChecked(false);
    }
  });
  // This must run after cbSwZnS has been inserted, because the frequency profiles are placed after
  // it.
  AddFrequencyWindows();
}

// Adds the four frequency-spectrum tests to the Tests grid at fixed cells; the constructor fills
// the other cells around them.
void TNTestsDialog::AddFrequencyTests(QGroupBox* tests, QGridLayout* layout) {
  const NeutralityChoices d;
  auto make = [](QGroupBox* box, const char* caption, const char* name, bool on) {
    auto* c = new QCheckBox(caption, box);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
  };
  cbFuFs = make(tests, "Fs  Fu(1997)", "cbFuFs", d.fuFs);
  cbR2 = make(tests, "R2  Ramos-Onsins&&Rozas(2002)", "cbR2", d.r2);
  cbFayWuH = make(tests, "H  Fay&&Wu(2000)", "cbFayWuH", d.fayWuH);
  cbZengE = make(tests, "E  Zeng et al.(2006)", "cbZengE", d.zengE);
  cbFayWuH->setToolTip("Normalized as Zeng et al. (2006); needs an outgroup");
  cbZengE->setToolTip("Needs an outgroup");
  layout->addWidget(cbFuFs, 1, 3);
  layout->addWidget(cbR2, 2, 0);
  layout->addWidget(cbFayWuH, 2, 1);
  layout->addWidget(cbZengE, 2, 2);
}

// The profiles follow Tajima D's and ZnS's, offered with them only while "Sliding window:" is
// checked.
void TNTestsDialog::AddFrequencyWindows() {
  auto make = [](QGroupBox* box, const char* caption, const char* name) {
    auto* c = new QCheckBox(caption, box);
    c->setObjectName(name);
    c->setEnabled(false);
    return c;
  };
  auto* box = qobject_cast<QGroupBox*>(cbDoSW->parentWidget());
  auto* swl = qobject_cast<QHBoxLayout*>(box->layout());
  cbSwFuFs = make(box, "Fs", "cbSwFuFs");
  cbSwR2 = make(box, "R2", "cbSwR2");
  cbSwFayWuH = make(box, "H", "cbSwFayWuH");
  cbSwZengE = make(box, "E", "cbSwZengE");
  // Inserting at increasing positions after ZnS keeps the creation order: cbDoSW, Tajima D, ZnS,
  // Fs, R2, H, E.
  int at = swl->indexOf(cbSwZnS) + 1;
  for (QCheckBox* c : {cbSwFuFs, cbSwR2, cbSwFayWuH, cbSwZengE}) swl->insertWidget(at++, c);
  // This is a second handler on the same signal, so every toggle updates these four boxes as well
  // as Tajima D and ZnS.
  connect(cbDoSW, &QCheckBox::toggled, this, [this](bool on) {
    for (QCheckBox* c : {cbSwFuFs, cbSwR2, cbSwFayWuH, cbSwZengE}) {
      c->setEnabled(on);
      if (!on) c->setChecked(false);
    }
  });
}

void TNTestsDialog::AddSimulationBox() {
  auto* box = new QGroupBox("P-values from coalescent simulations", analysePage);
  auto* l = new QHBoxLayout(box);
  const SimulatedPValueOptions d;
  cbPValues = new QCheckBox("Simulate", box);
  cbPValues->setObjectName("cbPValues");
  cbPValues->setToolTip(
      "P-values and central 95% intervals of the chosen tests from replicates of the standard "
      "neutral model with each sample's own n and S (or theta)");
  seReplicates = new QSpinBox(box);
  seReplicates->setObjectName("seReplicates");
  seReplicates->setRange(1, 10000000);
  seReplicates->setValue(d.replicates);
  cbCondition = new QComboBox(box);
  cbCondition->setObjectName("cbCondition");
  // Index 1 is read in GetNeutralityOptions as conditioning on theta; index 0 fixes S.
  cbCondition->addItems({"S fixed", "theta = theta_W"});
  seRho = new QDoubleSpinBox(box);
  seRho->setObjectName("seRho");
  seRho->setRange(0, 1000000);
  seRho->setDecimals(4);
  seRho->setValue(d.rho);
  seSimSeed = new QSpinBox(box);
  seSimSeed->setObjectName("seSimSeed");
  // The minimum, -1, is shown as "clock". GetNeutralityOptions passes a seed only for values of 0
  // or more.
  seSimSeed->setRange(-1, 10000000);
  seSimSeed->setSpecialValueText("clock");
  seSimSeed->setValue(-1);
  l->addWidget(cbPValues);
  const std::pair<const char*, QWidget*> fields[] = {
      {"Replicates:", seReplicates}, {"", cbCondition}, {"rho:", seRho}, {"Seed:", seSimSeed}};
  // An empty caption adds no label. Every field starts disabled and follows cbPValues' check
  // state.
  for (const auto& [caption, w] : fields) {
    if (*caption != '\0') l->addWidget(new QLabel(caption, box));
    l->addWidget(w);
    w->setEnabled(false);
    connect(cbPValues, &QCheckBox::toggled, w, &QWidget::setEnabled);
  }
  l->addStretch();
  analyseLayout->insertWidget(2, box);
}

// Copies every control into a fresh options value. It runs again for each analysis, so each run
// gets a new simulator object.
NeutralityRunOptions TNTestsDialog::GetNeutralityOptions() const {
  NeutralityRunOptions o;
  o.tests.tajimaD = cbTajD->isChecked();
  o.tests.fuLiDstar = cbFuLiDstar->isChecked();
  o.tests.fuLiFstar = cbFuLiFstar->isChecked();
  o.tests.fuLiDoutgroup = cbFuLiDog->isChecked();
  o.tests.wallB = cbWallB->isChecked();
  o.tests.wallQ = cbWallQ->isChecked();
  o.tests.kellyZnS = cbZnS->isChecked();
  o.swTajimaD = cbSWTajD->isChecked();
  o.swZnS = cbSwZnS->isChecked();
  o.tests.fuFs = cbFuFs->isChecked();
  o.tests.r2 = cbR2->isChecked();
  o.tests.fayWuH = cbFayWuH->isChecked();
  o.tests.zengE = cbZengE->isChecked();
  o.swFuFs = cbSwFuFs->isChecked();
  o.swR2 = cbSwR2->isChecked();
  o.swFayWuH = cbSwFayWuH->isChecked();
  o.swZengE = cbSwZengE->isChecked();
  o.sfs = cbSFS->isChecked();
  o.mkTest = cbMK->isChecked();
  o.hkaTest = cbHKA->isChecked();
  o.atLabel = AtLabel->text().toStdString();
  o.mlhka.run = cbMLHKA->isChecked();
  o.mlhka.currentOnly = rbMLHKcurrent->isChecked();
  o.mlhka.seed = seSeed->value();
  o.mlhka.chain = seChain->value();
  // Checked reference names are collected in list order.
  for (int i = 0; i < dsqlist->count(); ++i)
    if (dsqlist->item(i)->checkState() == Qt::Checked)
      o.mlhka.references.push_back(dsqlist->item(i)->text().toStdString());
  o.pvalues.run = cbPValues->isChecked();
  o.pvalues.replicates = seReplicates->value();
  o.pvalues.conditionOnTheta = cbCondition->currentIndex() == 1;
  o.pvalues.rho = seRho->value();
  // At -1 ("clock"), o.pvalues.seed keeps its default.
  if (seSimSeed->value() >= 0) o.pvalues.seed = static_cast<std::uint64_t>(seSimSeed->value());
  o.pvalues.simulate = CoalescentNeutralSimulator();
  return o;
}

// Rebuilds the list from the project's candidates and pre-checks the first seNumDS items. For
// example, with seNumDS at 10, items 1 to 10 start checked, because each item is counted as it is
// added. seNumDS is then lowered to the list size: 4 candidates turn 10 into 4. An empty list
// leaves it unchanged.
void TNTestsDialog::FillReferenceList() {
  checking_ = true;
  dsqlist->clear();
  if (project != nullptr)
    for (const std::string& name : HKAReferenceCandidates(*project)) {
      auto* item = new QListWidgetItem(QString::fromStdString(name), dsqlist);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(dsqlist->count() <= seNumDS->value() ? Qt::Checked : Qt::Unchecked);
    }
  checking_ = false;
  if (dsqlist->count() > 0) seNumDS->setValue(std::min(seNumDS->value(), dsqlist->count()));
}

// Clears all checks, then checks seNumDS distinct items picked at random without replacement. Each
// pick removes its index from left, so with 3 items and a value of 10 the loop stops after 3.
// checking_ keeps these bulk changes out of the cap handler.
void TNTestsDialog::CheckRandomReferences() {
  PlatformRandom rng = PlatformRandom::FromClock();
  checking_ = true;
  for (int i = 0; i < dsqlist->count(); ++i) dsqlist->item(i)->setCheckState(Qt::Unchecked);
  std::vector<int> left(static_cast<std::size_t>(dsqlist->count()));
  for (int i = 0; i < dsqlist->count(); ++i) left[static_cast<std::size_t>(i)] = i;
  for (int k = 0; k < seNumDS->value() && !left.empty(); ++k) {
    const int pick = rng.NextInt(static_cast<int>(left.size()));
    dsqlist->item(left[static_cast<std::size_t>(pick)])->setCheckState(Qt::Checked);
    left.erase(left.begin() + pick);
  }
  checking_ = false;
}

// Enables or disables the HKA groups. Turning them on also draws a fresh clock-seeded seed, resets
// the chain to 1000 and refills the reference list, which drops any earlier hand-made checks.
void TNTestsDialog::MLHKAToggled(bool on) {
  for (QWidget* w : hkaGroups_) w->setEnabled(on);
  if (!on) return;
  PlatformRandom rng = PlatformRandom::FromClock();
  seSeed->setValue(rng.NextInt(10000000));
  seChain->setValue(1000);
  FillReferenceList();
}

bool TNTestsDialog::WritesFiles(const FrameOptions& options) const {
  // Site frequency spectra and ML-HKA also count as writing files.
  return TBaseDialogBox1::WritesFiles(options) || cbSFS->isChecked() || cbMLHKA->isChecked();
}

AnalysisOutput TNTestsDialog::RunAnalysis(const FrameOptions& options) {
  return RunNeutrality(*project, options, GetNeutralityOptions(), MainForm().GetServices());
}

// Keeps one neutrality dialog per ToolKind: an open one is raised and returned, otherwise a new
// one is built and registered.
TNTestsDialog* NewNTestsDialog(TMainForm& mainForm) {
  if (auto* open = qobject_cast<TNTestsDialog*>(mainForm.RaiseToolWindow(ToolKind::NTestsDialog)))
    return open;
  auto* dialog = new TNTestsDialog(mainForm);
  mainForm.RegisterToolWindow(ToolKind::NTestsDialog, dialog);
  return dialog;
}
