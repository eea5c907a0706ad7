// SPDX-License-Identifier: GPL-3.0-or-later
// The FASTQ reader on Biopython's own FASTQ test files (tests/data/fastq), malformed and valid.
#include <gtest/gtest.h>

#include <filesystem>

#include "io/ByteSource.h"
#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/IoDesk.h"
#include "io/IoTestFiles.h"
#include "io/ReadFormats.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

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
    EXPECT_EQ(letters, c.letters);
    EXPECT_EQ(sum, c.qualitySum);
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
