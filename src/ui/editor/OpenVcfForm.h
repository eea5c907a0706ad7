// SPDX-License-Identifier: GPL-3.0-or-later
// TOpenVcfFrm ("Open VCF region..."): a VCF/BCF file, a region or a BED file of loci, an
// optional reference, a populations file with its outgroup, what unphased heterozygotes become
// and whether filtered records are read; "Ok" reads it into a new editor window through the
// same dispatcher as every other file. The main window has one, so its values are kept.
#pragma once
#include <QDialog>

#include "io/VcfFormat.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TMainForm;

class TOpenVcfFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TOpenVcfFrm(TMainForm& mainForm);

  QLineEdit* VcfFile = nullptr;
  QLineEdit* RegionEdit = nullptr;  // "chr:start-end"; empty with a BED file or for the whole file
  QLineEdit* BedFile = nullptr;
  QLineEdit* ReferenceFile = nullptr;
  QLineEdit* PopsFile = nullptr;
  QLineEdit* OutgroupEdit = nullptr;
  QComboBox* UnphasedBox = nullptr;  // 0: ambiguity codes, 1: refuse the file
  QCheckBox* FilteredBox = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  [[nodiscard]] VcfReadOptions Options() const;
  // Reads the file into a new editor window (closed again when nothing was read or the reading
  // was cancelled) and closes the dialog.
  void OkButtonClick();
  [[nodiscard]] bool Reading() const { return reading; }

 protected:
  void reject() override;

 private:
  TMainForm& mainForm;
  bool reading = false;
};

// The main window's dialog, made on first use.
TOpenVcfFrm& OpenVcfForm(TMainForm& mainForm);
