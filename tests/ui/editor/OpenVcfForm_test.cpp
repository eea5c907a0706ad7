// SPDX-License-Identifier: GPL-3.0-or-later
// "Open VCF region...": the File menu command's dialog reads a VCF into a new editor window.
#include "ui/editor/OpenVcfForm.h"

#include <QAction>
#include <QMdiArea>
#include <QTimer>

#include "EditorFixture.h"

TEST(TOpenVcfFrm, OkReadsTheFileIntoANewWindow) {
  EditorFixture f;
  ASSERT_NE(f.form->findChild<QAction*>("OpenVcf1"), nullptr);
  // One phased diploid and one haploid sample; the filtered record at 5 is read when asked.
  const QString vcf = WriteText(f.dir, "tiny.vcf",
                                "##fileformat=VCFv4.2\n##contig=<ID=chr2,length=9>\n"
                                "##FILTER=<ID=low,Description=\"low\">\n"
                                "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                                "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tD\tS\n"
                                "chr2\t3\t.\tA\tG\t.\tPASS\t.\tGT\t0|1\t1\n"
                                "chr2\t5\t.\tC\tT\t.\tlow\t.\tGT\t1|1\t0\n");
  TOpenVcfFrm& dialog = OpenVcfForm(*f.form);
  dialog.VcfFile->setText(vcf);
  dialog.FilteredBox->setChecked(true);
  dialog.OkButton->click();
  auto* w = AsSeqGridFrm(f.form->CurrentEditor());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GetProject().DatasetCount(), 1);
  const TDataSeq& ds = *w->GetProject().DatasetAt(0);
  EXPECT_EQ(ds.dsName, "chr2");
  ASSERT_EQ(ds.Count(), 3);
  EXPECT_EQ(ds.NameAt(1), "D_1");
  EXPECT_EQ(ds.SeqAt(1)->letters, "AT");
  EXPECT_EQ(ds.SeqAt(2)->letters, "GT");
  EXPECT_EQ(ds.NameAt(3), "S");
  EXPECT_EQ(ds.SeqAt(3)->letters, "GC");
  EXPECT_EQ(ds.SeqAt(1)->polySitePos, (std::vector<std::int32_t>{3, 5}));
}

// Cancel while the file is read (the bar processes events) stops the reading: nothing is read.
TEST(TOpenVcfFrm, CancelDuringTheReadingReadsNothing) {
  EditorFixture f;
  QByteArray text =
      "##fileformat=VCFv4.2\n##contig=<ID=chr2,length=900>\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tD\tS\n";
  for (int pos = 1; pos <= 900; ++pos)
    text += "chr2\t" + QByteArray::number(pos) + "\t.\tA\tG\t.\tPASS\t.\tGT\t0|1\t1\n";
  TOpenVcfFrm& dialog = OpenVcfForm(*f.form);
  dialog.VcfFile->setText(WriteText(f.dir, "long.vcf", text));
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.CancelButton->click(); });
  dialog.OkButton->click();
  for (QMdiSubWindow* sub : f.form->MdiArea()->subWindowList()) {
    if (auto* w = AsSeqGridFrm(sub->widget())) {
      EXPECT_EQ(w->GetProject().DatasetCount(), 0);
    }
  }
  EXPECT_FALSE(dialog.Reading());
  EXPECT_FALSE(f.form->IsBusy());
}
