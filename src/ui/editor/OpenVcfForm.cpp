// SPDX-License-Identifier: GPL-3.0-or-later
// The "Open VCF region..." dialog over the core VCF reader.
#include "ui/editor/OpenVcfForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/editor/DialogButtons.h"
#include "ui/editor/OpenCommands.h"
#include "ui/shell/BusyGuard.h"
#include "ui/shell/CLXMain.h"

TOpenVcfFrm::TOpenVcfFrm(TMainForm& main) : QDialog(&main), mainForm(main) {
  setObjectName("OpenVcfFrm");
  setWindowTitle("Open VCF region");
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  int row = 0;
  // A caption, a line edit and, for a file, a "..." button that picks one.
  const auto addLine = [&](const char* caption, const char* name, bool file) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    grid->addWidget(edit, row, 1);
    if (file) {
      auto* pick = new QPushButton("...", this);
      pick->setMaximumWidth(32);
      grid->addWidget(pick, row, 2);
      connect(pick, &QPushButton::clicked, this, [this, edit] {
        const QString chosen = QFileDialog::getOpenFileName(this, "Open", edit->text());
        if (!chosen.isEmpty()) edit->setText(chosen);
      });
    }
    ++row;
    return edit;
  };
  VcfFile = addLine("VCF or BCF file:", "VcfFile", true);
  RegionEdit = addLine("Region (chr:start-end):", "RegionEdit", false);
  BedFile = addLine("or BED file of loci:", "BedFile", true);
  ReferenceFile = addLine("Reference FASTA (optional):", "ReferenceFile", true);
  PopsFile = addLine("Populations file (optional):", "PopsFile", true);
  OutgroupEdit = addLine("Outgroup population:", "OutgroupEdit", false);
  grid->addWidget(new QLabel("Unphased heterozygotes:", this), row, 0);
  UnphasedBox = new QComboBox(this);
  UnphasedBox->setObjectName("UnphasedBox");
  UnphasedBox->addItems({"Ambiguity code in one row", "Refuse the file"});
  grid->addWidget(UnphasedBox, row++, 1);
  FilteredBox = new QCheckBox("Read filtered records (FILTER not PASS)", this);
  FilteredBox->setObjectName("FilteredBox");
  grid->addWidget(FilteredBox, row++, 0, 1, 3);
  const OkCancelButtons buttons = AddOkCancelRow(this, outer, "Ok");
  OkButton = buttons.ok;
  CancelButton = buttons.cancel;
  connect(OkButton, &QPushButton::clicked, this, &TOpenVcfFrm::OkButtonClick);
  // While the file is read, Cancel stops the reading (the main window's bar shows how far it
  // has got) instead of closing the dialog under it.
  BusyGuard::MarkAsCancelControl(CancelButton);
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (reading)
      mainForm.RequestCancel();
    else
      reject();
  });
}

VcfReadOptions TOpenVcfFrm::Options() const {
  VcfReadOptions o;
  o.region = RegionEdit->text().trimmed().toStdString();
  o.bedPath = BedFile->text().trimmed().toStdString();
  o.referencePath = ReferenceFile->text().trimmed().toStdString();
  o.popsPath = PopsFile->text().trimmed().toStdString();
  o.outgroupPop = OutgroupEdit->text().trimmed().toStdString();
  o.refuseUnphased = UnphasedBox->currentIndex() == 1;
  o.includeFiltered = FilteredBox->isChecked();
  return o;
}

void TOpenVcfFrm::OkButtonClick() {
  if (reading) return;
  reading = true;
  OkButton->setEnabled(false);
  {
    BusyGuard busy(mainForm);
    (void)OpenVcfInNewWindow(mainForm, VcfFile->text().trimmed().toStdString(), Options());
  }
  OkButton->setEnabled(true);
  reading = false;
  accept();
}

void TOpenVcfFrm::reject() {
  if (!reading) QDialog::reject();  // Escape during the reading cancels it, not the dialog
}

TOpenVcfFrm& OpenVcfForm(TMainForm& main) {
  if (auto* form = main.findChild<TOpenVcfFrm*>("OpenVcfFrm", Qt::FindDirectChildrenOnly))
    return *form;
  return *new TOpenVcfFrm(main);
}
