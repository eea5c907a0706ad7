// SPDX-License-Identifier: GPL-3.0-or-later
// The window-scan dialog hands its fields to the scan: vcftools' figures for the simulated
// sample come out in the table, and a request that cannot work leaves no file.
#include "ui/analysis/VcfScanDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/ShellFixture.h"

namespace {

TEST(VcfScanDialog, RunsTheScanOfItsFieldsIntoTheTable) {
  const auto dir = std::filesystem::temp_directory_path() / "nodrix_vcf_scan_dialog";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const char* name : {"sim.vcf", "sim.fa"})
    std::filesystem::copy_file(std::filesystem::path(NODRIX_TEST_DATA) / "scan" / name, dir / name);
  std::vector<std::string> notices;
  VcfScanDialog dialog(nullptr, [&notices](const std::string& t) { notices.push_back(t); });
  const std::string out = (dir / "out.tsv").string();
  dialog.vcfEdit->setText(QString::fromStdString((dir / "sim.vcf").string()));
  dialog.referenceEdit->setText(QString::fromStdString((dir / "sim.fa").string()));
  dialog.outEdit->setText(QString::fromStdString(out));
  dialog.windowBox->setValue(5000);
  dialog.runButton->click();
  ASSERT_EQ(notices.size(), 1u);
  std::ifstream in(out);
  std::string header, first;
  std::getline(in, header);
  std::getline(in, first);
  EXPECT_EQ(header, "chrom\tstart\tend\tsites\tsegregating\tpi\ttheta\tD");
  // vcftools --window-pi 5000: 0.000338947; --TajimaD 5000: -1.60808.
  EXPECT_EQ(first.rfind("chr1\t1\t5000\t5000\t11\t0.00033894", 0), 0u) << first;
  EXPECT_NE(first.find("\t-1.6080"), std::string::npos) << first;

  // Fst without populations: said, and no table left behind.
  for (QCheckBox* box : dialog.statBoxes)
    if (box->text() == "Fst") box->setChecked(true);
  EXPECT_FALSE(dialog.Run());
  EXPECT_NE(notices.back().find("need populations"), std::string::npos) << notices.back();
  EXPECT_FALSE(std::filesystem::exists(out));
  std::filesystem::remove_all(dir);
}

// Run shows the main window's bar and lets events through; Close, clicked meanwhile, cancels
// the scan, which leaves no table and keeps the dialog open.
TEST(VcfScanDialog, CloseDuringTheRunCancelsItAndLeavesNoFile) {
  ShellFixture f;
  const std::filesystem::path dir = f.dir.path().toStdString();
  std::filesystem::copy_file(std::filesystem::path(NODRIX_TEST_DATA) / "scan" / "sim.vcf",
                             dir / "sim.vcf");
  std::vector<std::string> notices;
  VcfScanDialog dialog(
      nullptr, [&notices](const std::string& t) { notices.push_back(t); }, f.form.get());
  dialog.show();
  const std::string out = (dir / "out.tsv").string();
  dialog.vcfEdit->setText(QString::fromStdString((dir / "sim.vcf").string()));
  dialog.outEdit->setText(QString::fromStdString(out));
  bool barShown = false;
  QTimer::singleShot(0, &dialog, [&] {
    barShown = !f.form->ProgressBar()->isHidden();
    dialog.closeButton->click();
  });
  dialog.runButton->click();
  EXPECT_TRUE(barShown);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("cancelled"), std::string::npos) << notices[0];
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(f.form->IsBusy());
}

}  // namespace
