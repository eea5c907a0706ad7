// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "IoCases.h"
#include "io/IoTestFiles.h"

// Blanks and '*' vanish, digits and tabs inside the letters stay; case is kept; records
// without letters, duplicates and text before the first record are kept.
TEST(OpenFasta, HeadersLettersAndFilesWithoutRecords) {
  ExpectCases(DatasetRows("/d/x.fas", [](const ByteSource& s, ReadContext& c,
                                         TDataSeq& d) { return OpenFasta(s, c, d); }),
              {{"whole trimmed header",
                ">  seq 1 desc ; \nac GT*\n12\tTT\n",
                {{"seq 1 desc", "acGT12\tTT"}}},
               {"empty and duplicate", "2 4\r\n>a\n>a\nACGT\n", {{"a", ""}, {"a", "ACGT"}}},
               {"no record mark", "ACGT\n", {}, false, {}, {"This is not a Fasta file"}}});
  RecordingServices svc;
  TDataSeq ds(svc);
  ReadContext ctx(svc, "x.fas");
  ctx.showProgress = true;
  std::string text;
  for (int i = 1; i <= 25; ++i) text += ">s" + std::to_string(i) + "\nA\n";
  ASSERT_TRUE(OpenFasta(MemorySource(text), ctx, ds));
  EXPECT_EQ(svc.progress.starts, 1);
  EXPECT_EQ(svc.progress.ends, 1);
  EXPECT_EQ(svc.progress.statuses,
            (std::vector<std::string>{"Reading fasta file...", "Reading fasta file; sequence 10",
                                      "Reading fasta file; sequence 20"}));
  // Quality values are clamped, never wrapped.
  TDataSeq ds2(svc);
  ReadContext ctx2(svc, "x.fas");
  const std::string fasta = ">a\nACGTAC\n>b\nGG\n";
  // 300 would wrap to 44 in a byte; 70000000000 overflows 32 bits; "x" is not a number.
  const std::string qual = ">a\n10 300 x 70000000000\n-5\n>b\n1 2 3\n";
  MemorySource q(qual);
  ASSERT_TRUE(OpenFasta(MemorySource(fasta), ctx2, ds2, {&q, nullptr, {}}));
  EXPECT_EQ(ds2.SeqAt(1)->quality, (std::vector<std::uint8_t>{10, 255, 255, 0, 0, 0}));
  EXPECT_EQ(ds2.SeqAt(2)->quality, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(ds2.SeqAt(1)->sourceFormat, kSourceFasta);
  // A quality file of another record count is ignored without a word.
  const std::size_t before = MessageCount(svc);
  TDataSeq other(svc);
  MemorySource one(">a\n10 20\n");
  ASSERT_TRUE(OpenFasta(MemorySource(">a\nAC\n>b\nGT\n"), ctx2, other, {&one, nullptr, {}}));
  EXPECT_TRUE(other.SeqAt(1)->quality.empty());
  EXPECT_EQ(MessageCount(svc), before);
}

TEST(FastaText, HeaderLineNamesCutAtTildeShiftAsGapsCrLfAndPolymorphicSites) {
  RecordingServices svc;
  TDataSeq ds(svc);
  auto a = std::make_unique<TSeq>("seq1", "ACGT");
  a->columnShift = 3;
  a->quality = {10, 20, 30, 40};
  auto b = std::make_unique<TSeq>("seq1", "AC");
  ASSERT_EQ(ds.AddSeq(a, false), 1);
  ASSERT_EQ(ds.AddSeq(b, true), 2);  // stored as seq1~1
  EXPECT_EQ(FastaText(ds, true), "2 7\r\n>seq1\r\n---ACGT\r\n>seq1\r\nAC\r\n");
  EXPECT_EQ(FastaText(ds, false), ">seq1\r\n---ACGT\r\n>seq1\r\nAC\r\n");
  EXPECT_EQ(FastaQualityText(ds), ">seq1\r\n10 20 30 40 \r\n>seq1~1\r\n\r\n");
  // A '~' the unique-name rule did not add is part of the name.
  Fill(ds, {{"a~1 first", "A"}, {"x~2", "C"}});
  EXPECT_TRUE(FastaText(ds, false).ends_with(">seq1\r\nAC\r\n>a~1 first\r\nA\r\n>x~2\r\nC\r\n"));

  // The polymorphic sites of an SNP first sequence.
  TDataSeq snps(svc);
  auto s = std::make_unique<TSeq>("snps", "ACG");
  s->seqType = kSeqSnp;
  s->polySitePos = {5, 17, 40};
  auto other = std::make_unique<TSeq>("other", "ACGTACGTAC");
  ASSERT_EQ(snps.AddSeq(s, false), 1);
  ASSERT_EQ(snps.AddSeq(other, false), 2);
  EXPECT_EQ(PolySitesText(snps, true), "3 10 L\r\n5 17 40 ");
  EXPECT_EQ(PolySitesText(snps, false), "5 17 40 ");
}

TEST(SaveFasta, WritesCompanionsThatOpenFastaFileReadsBackOrFailsKeepingThePreviousFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.path().toStdString() + "/set.fasta";
  RecordingServices svc;
  TDataSeq ds(svc);
  auto a = std::make_unique<TSeq>("s1", "ACGTACGTACGT");
  a->quality = std::vector<std::uint8_t>(12, 30);
  a->quality[0] = 255;
  TRegion cds;
  cds.regType = kRegCds;
  cds.regStart = 4;
  cds.regEnd = 9;
  cds.codonPos = 3;
  a->AddRegion(cds);
  ASSERT_EQ(ds.AddSeq(a, false), 1);
  ASSERT_TRUE(SaveFasta(path, ds, false, svc));

  TDataSeq back(svc);
  ReadContext ctx(svc, path);
  ASSERT_TRUE(OpenFastaFile(ctx, back));
  EXPECT_EQ(back.dsName, "set.fasta");
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.SeqAt(1)->quality, ds.SeqAt(1)->quality);
  EXPECT_EQ(RegsOf(*back.SeqAt(1)), (std::vector<Reg>{{4, 9, kRegCds, 3, false}}));
  EXPECT_TRUE(svc.messages.errors.empty());

  // A failed save reports and keeps the previous file.
  TDataSeq plain(svc);
  Fill(plain, {{"a", "ACGT"}});
  EXPECT_FALSE(SaveFasta(dir.path().toStdString() + "/missing/x.fasta", plain, false, svc));
  ASSERT_EQ(svc.messages.errors.size(), 1u);
  EXPECT_TRUE(Contains(svc.messages.errors[0], "missing/x.fasta"));

  // A directory in the way of the rename: the save fails, the directory stays.
  const std::string blocked = dir.path().toStdString() + "/blocked.fasta";
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(blocked)));
  EXPECT_FALSE(SaveFasta(blocked, plain, false, svc));
  EXPECT_TRUE(QDir(QString::fromStdString(blocked)).exists());
}

TEST(OpenFastaEachSeq, EveryRecordBecomesADatasetNamedByItsFirstWordOrJoinsTheOneItNames) {
  RecordingServices svc;
  TDataProj proj(svc);
  ReadContext ctx(svc, "x.fas");
  EXPECT_EQ(OpenFastaEachSeq(MemorySource(">a b\nAC\n>c\nGT\n"), ctx, proj), 2);
  ASSERT_EQ(proj.DatasetCount(), 2);
  EXPECT_EQ(proj.DatasetAt(0)->dsName, "a");
  EXPECT_EQ(RowsOf(*proj.DatasetAt(0)), (Rows{{"a b", "AC"}}));
  EXPECT_EQ(proj.DatasetAt(1)->dsName, "c");
  EXPECT_EQ(RowsOf(*proj.DatasetAt(1)), (Rows{{"c", "GT"}}));

  // By dataset name: records go to the dataset their key names, others are skipped.
  TDataProj named(svc);
  for (const char* name : {"L1", "L2"}) {
    named.NewDataset();
    ASSERT_TRUE(named.RenameDataset(named.CurrentIndex(), name));
  }
  EXPECT_TRUE(
      OpenFastaByDatasetName(MemorySource(">L2 x\nAC\nGT\n>L9\nTT\n>L1\nCC"), ctx, named, "x_"));
  EXPECT_EQ(RowsOf(*named.DatasetAt(0)), (Rows{{"x_L1", "CC"}}));
  EXPECT_EQ(RowsOf(*named.DatasetAt(1)), (Rows{{"x_L2 x", "ACGT"}}));
  EXPECT_TRUE(svc.messages.notices.empty());
}
