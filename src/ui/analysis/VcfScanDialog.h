// SPDX-License-Identifier: GPL-3.0-or-later
// "Window scan of a VCF...": the options of nodrix3-cli scan in a dialog, writing the same
// table to the file chosen.
#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TMainForm;
class TSeqGridFrm;

class VcfScanDialog : public QDialog {
 public:
  // notify: where the outcome and failures are told. With main, a run shows the main window's
  // progress bar and keeps the program busy; Close, while it runs, cancels it (so does Escape).
  VcfScanDialog(QWidget* parent, std::function<void(const std::string&)> notify,
                TMainForm* main = nullptr);

  // Writes the table to the output file; false after a notice saying why (a cancelled scan
  // leaves no file).
  bool Run();
  [[nodiscard]] bool Running() const { return running_; }

  QLineEdit *vcfEdit, *referenceEdit, *popsEdit, *regionEdit, *bedEdit, *outEdit;
  QSpinBox *windowBox, *stepBox;  // step 0: the window's length
  QCheckBox *allSitesBox, *keepFilteredBox;
  std::vector<QCheckBox*> statBoxes;  // pi, theta, D, Hd, Fst, FstWC, Dxy, Da
  QPushButton* runButton;
  QPushButton* closeButton;

 protected:
  void reject() override;

 private:
  std::function<void(const std::string&)> notify_;
  TMainForm* main_;
  bool running_ = false;
};

// The Analyse menu's command: the dialog over the editor window, its notices in the main
// window's message pane.
void WindowScanVcf1Click(TSeqGridFrm& window);
