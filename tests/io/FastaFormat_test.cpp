// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <tuple>

#include "IoCases.h"
#include "io/ByteSource.h"
#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/IoDesk.h"
#include "io/IoTestFiles.h"
#include "io/ReadFormats.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

// Blanks and '*' vanish, digits and tabs inside the letters stay; case is kept; records
// without letters, duplicates and text before the first record are kept.
TEST(OpenFasta, HeadersLettersAndFilesWithoutRecords) {
  ExpectCases(
      DatasetRows("/d/x.fas", [](const ByteSource& s, ReadContext& c,
                                 TDataSeq& d) { return OpenFasta(s, c, d); }),
      {{"whole trimmed header", ">  seq 1 desc ; \nac GT*\n12\tTT\n", "seq 1 desc=acGT12\tTT"},
       {"empty and duplicate", "2 4\r\n>a\n>a\nACGT\n", "a=|a=ACGT"},
       {"no record mark", "ACGT\n", "", false, kNoMessages, "This is not a Fasta file"}});
  RecordingServices svc;
  TDataSeq ds(svc);
  ReadContext ctx(svc, "x.fas");
  ctx.showProgress = true;
  std::string text;
  for (int i = 1; i <= 25; ++i) text += ">s" + std::to_string(i) + "\nA\n";
  ASSERT_TRUE(OpenFasta(MemorySource(text), ctx, ds));
  EXPECT_EQ(std::tuple(svc.progress.starts, svc.progress.ends), std::tuple(1, 1));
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
  a->AddRegion({.regStart = 4,
                .regEnd = 9,
                .regType = kRegCds,
                .regName = {},
                .regComment = {},
                .codonPos = 3});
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

// The FASTQ reader on Biopython's own FASTQ test files (tests/data/fastq), malformed and valid.
namespace {

std::string FastqData(const std::string& name) {
  return std::string(NODRIX_TEST_DATA) + "/fastq/" + name;
}

}  // namespace

// Biopython refuses every one of these files. The line is where the format's definition is
// first broken, found by hand in each file; a file that ends inside a record (the truncated
// ones) keeps the 4 whole records before it, as many as Biopython yields before its error.
TEST(OpenFastq, EveryMalformedBiopythonFileIsRefusedAtItsLine) {
  struct Case {
    const char* file;
    int line;
    int kept;  // -1: malformed, nothing read; else cut short with this many reads
  };
  const Case cases[] = {
      {"error_diff_ids.fastq", 11, -1},       // "+" title ..._124 for @..._123
      {"error_double_qual.fastq", 13, -1},    // a second "+" line after a whole quality
      {"error_double_seq.fastq", 21, -1},     // the title twice: 84 letters, then a "+" line
      {"error_long_qual.fastq", 16, -1},      // 26 quality characters for 25 letters
      {"error_no_qual.fastq", 5, -1},         // empty quality takes the next title
      {"error_qual_del.fastq", 16, -1},       // character 127
      {"error_qual_escape.fastq", 20, -1},    // character 27
      {"error_qual_null.fastq", 4, -1},       // character 0
      {"error_qual_space.fastq", 16, -1},     // a blank
      {"error_qual_tab.fastq", 20, -1},       // character 9
      {"error_qual_unit_sep.fastq", 12, -1},  // character 31
      {"error_qual_vtab.fastq", 4, -1},       // character 11
      {"error_short_qual.fastq", 13, -1},     // 24 characters, then the next title
      {"error_spaces.fastq", 2, -1},          // blanks in the letters
      {"error_tabs.fastq", 2, -1},            // tabs in the letters
      {"error_trunc_at_plus.fastq", 19, 4},   // an empty line after the last letters
      {"error_trunc_at_qual.fastq", 19, 4},   // the "+" line last
      {"error_trunc_at_seq.fastq", 18, 4},    // an empty line after the last title
      {"error_trunc_in_plus.fastq", 19, 4},   // "+SLXA-B3_649_FC", no line break
      {"error_trunc_in_qual.fastq", 20, 4},   // 24 of 25 quality characters
      {"error_trunc_in_seq.fastq", 18, 4},    // 14 letters, no line break
      {"error_trunc_in_title.fastq", 17, 4},  // "@SLXA-B3_649_FC8437_R1_1_1_", no line break
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = FastqData(c.file);
    FileSource src;
    ASSERT_TRUE(src.Open(path));
    RecordingServices svc;
    ReadContext ctx(svc, path);
    TDataSeq ds(svc);
    EXPECT_EQ(OpenFastq(src, ctx, ds), c.kept > 0);
    EXPECT_EQ(ds.Count(), std::max(c.kept, 0));
    EXPECT_EQ(svc.messages.CutShortCount(), c.kept > 0 ? 1 : 0);
    ASSERT_EQ(svc.messages.errors.size(), 1u);
    const std::string where = c.kept < 0
                                  ? path + ", line " + std::to_string(c.line) + ": "
                                  : path + " is cut short at line " + std::to_string(c.line) + ": ";
    EXPECT_TRUE(svc.messages.errors[0].starts_with(where)) << svc.messages.errors[0];
  }
}

// Reads, letters and the sum of all Phred values as Biopython 1.80 gives them
// (SeqIO.parse(f, "fastq"), letter_annotations["phred_quality"]): wrapped records, "@" and "+"
// starting quality lines, empty reads, CR LF line ends, the full range "!" to "~".
TEST(OpenFastq, ValidFilesGiveBiopythonsReadsAndQualities) {
  struct Case {
    std::string path;
    int reads, letters, qualitySum;
  };
  const Case cases[] = {
      {std::string(NODRIX_TEST_DATA) + "/example.fastq", 3, 75, 1830},
      {FastqData("example_dos.fastq"), 3, 75, 1830},
      {FastqData("tricky.fastq"), 4, 144, 4618},
      {FastqData("wrapping_original_sanger.fastq"), 3, 410, 10417},
      {FastqData("zero_length.fastq"), 5, 280, 8580},
      {FastqData("sanger_full_range_original_sanger.fastq"), 2, 188, 8742},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileSource src;
    ASSERT_TRUE(src.Open(c.path));
    RecordingServices svc;
    ReadContext ctx(svc, c.path);
    TDataSeq ds(svc);
    EXPECT_TRUE(OpenFastq(src, ctx, ds));
    EXPECT_TRUE(svc.messages.errors.empty());
    ASSERT_EQ(ds.Count(), c.reads);
    int letters = 0, sum = 0;
    for (int r = 1; r <= ds.Count(); ++r) {
      const TSeq& seq = *ds.SeqAt(r);
      ASSERT_EQ(seq.quality.get().size(), seq.letters.size()) << seq.seqName;
      letters += static_cast<int>(seq.letters.size());
      for (const std::uint8_t q : seq.quality.get()) sum += q;
    }
    EXPECT_EQ(std::tuple(letters, sum), std::tuple(c.letters, c.qualitySum));
  }
}

// Open code 34 reads the file into a dataset named after it and writes nothing beside it.
TEST(OpenDataFileFastq, ReadsInMemoryIntoADatasetAndWritesNoFile) {
  TestFolder dir("fastq_open");
  const std::string path =
      dir.Write("reads.fq", TestFolder::Read(std::string(NODRIX_TEST_DATA) + "/example.fastq"));
  Desk d;
  const OpenResult r = DispatchFile(path, kCodeFastq, {}, &d.window, d.svc);
  EXPECT_TRUE(r.handled);
  ASSERT_EQ(d.proj.DatasetCount(), 1);
  const TDataSeq& ds = *d.proj.DatasetAt(0);
  EXPECT_EQ(ds.dsName, "reads.fq");
  ASSERT_EQ(ds.Count(), 3);
  // Biopython: record 1 is EAS54_6_R1_2_1_413_324, quality ";;3;;;;;;;;;;;;7;;;;;;;88".
  EXPECT_EQ(ds.SeqAt(1)->seqName, "EAS54_6_R1_2_1_413_324");
  EXPECT_EQ(ds.SeqAt(1)->letters, "CCCTTCTTGTCTTCAGCGTTTCTCC");
  EXPECT_EQ(ds.SeqAt(1)->quality.get(),
            (std::vector<std::uint8_t>{26, 26, 18, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26,
                                       26, 26, 22, 26, 26, 26, 26, 26, 26, 26, 23, 23}));
  // A malformed file adds nothing.
  const std::string bad = dir.Write("bad.fq", TestFolder::Read(FastqData("error_no_qual.fastq")));
  EXPECT_EQ(DispatchFile(bad, kCodeFastq, {}, &d.window, d.svc).datasetsAdded, 0);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"bad.fq", "reads.fq"}));
}
