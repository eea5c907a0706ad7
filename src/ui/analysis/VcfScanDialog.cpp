// SPDX-License-Identifier: GPL-3.0-or-later
// The window-scan dialog: file fields with their browse buttons, the window, the statistics.
#include "ui/analysis/VcfScanDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>
#include <fstream>
#include <optional>

#include "io/VcfScan.h"
#include "ui/editor/SeqGridFrmUnit.h"
#include "ui/shell/BusyGuard.h"
#include "ui/shell/CLXMain.h"

namespace {

// A line edit with a "..." button that fills it from a file dialog.
QLineEdit* FileField(QWidget* owner, QFormLayout* form, const QString& label, const char* name,
                     const QString& filter, bool save) {
  auto* edit = new QLineEdit(owner);
  edit->setObjectName(name);
  auto* browse = new QPushButton("...", owner);
  browse->setMaximumWidth(32);
  QObject::connect(browse, &QPushButton::clicked, owner, [owner, edit, label, filter, save] {
    const QString path = save ? QFileDialog::getSaveFileName(owner, label, edit->text(), filter)
                              : QFileDialog::getOpenFileName(owner, label, edit->text(), filter);
    if (!path.isEmpty()) edit->setText(path);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(browse);
  form->addRow(label, row);
  return edit;
}

}  // namespace

VcfScanDialog::VcfScanDialog(QWidget* parent, std::function<void(const std::string&)> notify,
                             TMainForm* main)
    : QDialog(parent), notify_(std::move(notify)), main_(main) {
  setWindowTitle("Window scan of a VCF");
  setObjectName("VcfScanDialog");
  auto* form = new QFormLayout;
  vcfEdit = FileField(this, form, "VCF, VCF.gz or BCF file", "vcfEdit",
                      "Variant files (*.vcf *.vcf.gz *.bcf);;All files (*)", false);
  referenceEdit = FileField(this, form, "Reference FASTA (optional)", "referenceEdit",
                            "FASTA (*.fa *.fasta *.fa.gz *.fna);;All files (*)", false);
  popsEdit = FileField(this, form, "Populations file (optional)", "popsEdit",
                       "Text files (*.txt *.tsv);;All files (*)", false);
  regionEdit = new QLineEdit(this);
  regionEdit->setObjectName("regionEdit");
  regionEdit->setPlaceholderText("chr:start-end (optional; needs an index)");
  form->addRow("Region", regionEdit);
  bedEdit = FileField(this, form, "BED regions (optional)", "bedEdit",
                      "BED files (*.bed);;All files (*)", false);
  windowBox = new QSpinBox(this);
  windowBox->setObjectName("windowBox");
  windowBox->setRange(1, 1000000000);
  windowBox->setValue(10000);
  form->addRow("Window (bp)", windowBox);
  stepBox = new QSpinBox(this);
  stepBox->setObjectName("stepBox");
  stepBox->setRange(0, 1000000000);
  stepBox->setSpecialValueText("the window's length");
  form->addRow("Step (bp)", stepBox);
  auto* stats = new QHBoxLayout;
  for (const char* name : {"pi", "theta", "D", "Hd", "Fst", "FstWC", "Dxy", "Da"}) {
    auto* box = new QCheckBox(name, this);
    box->setObjectName(QString("stat_") + name);
    box->setChecked(std::string(name) == "pi" || std::string(name) == "theta" ||
                    std::string(name) == "D");
    statBoxes.push_back(box);
    stats->addWidget(box);
  }
  form->addRow("Statistics", stats);
  allSitesBox = new QCheckBox("The VCF has a record at every called position", this);
  allSitesBox->setObjectName("allSitesBox");
  form->addRow(allSitesBox);
  keepFilteredBox = new QCheckBox("Use records whose FILTER is not PASS", this);
  keepFilteredBox->setObjectName("keepFilteredBox");
  form->addRow(keepFilteredBox);
  outEdit = FileField(this, form, "Output table", "outEdit", "Tab-separated (*.tsv)", true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  runButton = buttons->addButton("Run", QDialogButtonBox::AcceptRole);
  runButton->setObjectName("runButton");
  closeButton = buttons->button(QDialogButtonBox::Close);
  closeButton->setObjectName("closeButton");
  BusyGuard::MarkAsCancelControl(closeButton);
  connect(runButton, &QPushButton::clicked, this, [this] { (void)Run(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

bool VcfScanDialog::Run() {
  if (running_ || (main_ != nullptr && main_->RefuseIfBusy())) return false;
  VcfScanRequest request;
  request.vcf = vcfEdit->text().toStdString();
  request.reference = referenceEdit->text().toStdString();
  request.pops = popsEdit->text().toStdString();
  request.region = regionEdit->text().toStdString();
  request.bed = bedEdit->text().toStdString();
  request.allSites = allSitesBox->isChecked();
  request.keepFiltered = keepFilteredBox->isChecked();
  request.stats.window = windowBox->value();
  request.stats.step = stepBox->value() > 0 ? stepBox->value() : windowBox->value();
  bool* flags[] = {&request.stats.pi,  &request.stats.theta, &request.stats.tajimaD,
                   &request.stats.hd,  &request.stats.fst,   &request.stats.fstWC,
                   &request.stats.dxy, &request.stats.da};
  for (std::size_t i = 0; i < statBoxes.size(); ++i) *flags[i] = statBoxes[i]->isChecked();
  const std::string out = outEdit->text().toStdString();
  if (request.vcf.empty() || out.empty()) {
    notify_("Window scan: choose the VCF file and the output table");
    return false;
  }
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  if (!file) {
    notify_("Window scan: cannot write " + out);
    return false;
  }
  std::string error;
  VcfScanStatus status = VcfScanStatus::Ok;
  running_ = true;
  runButton->setEnabled(false);
  closeButton->setText("Cancel");
  {
    // The scan lets events through between records: only Escape and Cancel may act meanwhile.
    std::optional<BusyGuard> busy;
    if (main_ != nullptr) busy.emplace(*main_);
    status = RunVcfScan(request, file, error, main_);
  }
  closeButton->setText("Close");
  runButton->setEnabled(true);
  running_ = false;
  file.close();
  if (status != VcfScanStatus::Ok) {
    std::remove(out.c_str());  // never a partial table
    notify_(status == VcfScanStatus::Cancelled ? "Window scan cancelled; no table was written"
                                               : "Window scan: " + error);
    return false;
  }
  notify_("Window scan of " + request.vcf + " written to " + out);
  return true;
}

void VcfScanDialog::reject() {
  if (running_) {
    if (main_ != nullptr) main_->RequestCancel();
    return;
  }
  QDialog::reject();
}

void WindowScanVcf1Click(TSeqGridFrm& window) {
  TMainForm& main = window.MainForm();
  auto* dialog = new VcfScanDialog(
      &window, [&main](const std::string& text) { main.Notify(text); }, &main);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}
