// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "IoTestFiles.h"
#include "TextFormatSupport.h"
#include "io/FormatTables.h"
#include "io/IoDesk.h"
#include "io/ResultFormats.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

namespace {

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// One contig of A, C, a pad, G, T, A with two reads: r1 forward from column 1, r2 complemented
// and placed one base before the consensus (AF start 0); r3's PHD file does not fit its read.
const char* kAce =
    "AS 1 3\n\nCO Ctg 6 3 1 U\nAC*GTA\n\nBQ\n 10 20 30\n 40 50\n\n"
    "AF r1.ab1 U 1\nAF r2.ab1 C 0\nAF r3.ab1 U 2\n\n"
    "RD r1.ab1 6 0 0\nAC*GTA\n\nQA 2 5 1 6\n"
    "DS CHROMAT_FILE: r1.ab1 PHD_FILE: r1.ab1.phd.1 TIME: Tue Feb  3 2004\n\n"
    "RD r2.ab1 6 0 0\nTAC*GT\n\nQA 1 6 1 6\n"
    "DS CHROMAT_FILE: r2.ab1 PHD_FILE: r2.ab1.phd.1 TIME: Tue Feb  3 2004\n\n"
    "RD r3.ab1 4 0 0\nCGTA\n\nQA 1 4 1 4\n"
    "DS CHROMAT_FILE: r3.ab1 PHD_FILE: r3.ab1.phd.1 TIME: Tue Feb  3 2004\n";

std::string Phd(const std::string& name, const std::string& bases) {
  return "BEGIN_SEQUENCE " + name + "\n\nBEGIN_COMMENT\nEND_COMMENT\nBEGIN_DNA\n" + bases +
         "END_DNA\n\nEND_SEQUENCE\n";
}

}  // namespace

TEST(OpenAce, ContigsPadsQualitiesAndPhdTracesOfTheReads) {
  Desk d;
  TestFolder dir("ace_phd");
  const std::string path = dir.Write("a.ace", kAce);
  dir.Write("r1.ab1.phd.1", Phd("r1.ab1", "A 11 10\nC 12 20\nG 13 30\nT 14 40\nA 15 50\n"));
  // r2's read as sequenced (ACGTA), before the assembly complemented it to TACGT.
  dir.Write("r2.ab1.phd.1", Phd("r2.ab1", "A 1 10\nC 2 20\nG 3 30\nT 4 40\nA 5 50\n"));
  dir.Write("r3.ab1.phd.1", Phd("r3.ab1", "C 9 10\nG 9 20\nT 9 30\n"));  // one base short
  ASSERT_EQ(OpenAce(path, d.window, d.svc), 0);
  const TDataSeq& ds = *d.proj.DatasetAt(0);
  EXPECT_EQ(ds.dsName, "a.ace");
  ASSERT_EQ(ds.Count(), 4);
  const TSeq& ctg = *ds.SeqAt(1);
  EXPECT_EQ(ctg.letters, "AC*GTA");
  // The pad gets 0 and the five values go to A, C, G, T, A in order.
  EXPECT_EQ(ctg.quality, (std::vector<std::uint8_t>{10, 20, 0, 30, 40, 50}));
  // r2 starts one base before the consensus: the contig moves right by one.
  EXPECT_EQ(ctg.columnShift, 1);
  const TSeq& r1 = *ds.SeqAt(2);
  const TSeq& r2 = *ds.SeqAt(3);
  const TSeq& r3 = *ds.SeqAt(4);
  EXPECT_EQ((std::vector<int>{r1.columnShift, r2.columnShift, r3.columnShift}),
            (std::vector<int>{1, 0, 2}));
  EXPECT_TRUE(r2.reversed);
  EXPECT_FALSE(r2.plusStrand);
  EXPECT_EQ(std::tuple(r1.poorQualityLeft, r1.poorQualityRight), std::tuple(1, 4));
  // PHD values laid on the padded read: the pad takes quality 0 and a peak halfway on.
  EXPECT_EQ(r1.quality, (std::vector<std::uint8_t>{11, 12, 0, 13, 14, 15}));
  EXPECT_EQ(r1.peakPos, (std::vector<std::int32_t>{10, 20, 25, 30, 40, 50}));
  // r2's PHD reverse-complemented first (TACGT), then padded like TAC*GT.
  EXPECT_EQ(r2.quality, (std::vector<std::uint8_t>{5, 4, 3, 0, 2, 1}));
  EXPECT_EQ(r2.peakPos, (std::vector<std::int32_t>{50, 40, 30, 25, 20, 10}));
  // Three PHD bases for four read letters: nothing is copied and the mismatch is reported.
  EXPECT_TRUE(r3.quality.empty());
  EXPECT_TRUE(r3.peakPos.empty());
  ASSERT_EQ(d.svc.messages.errors.size(), 1u);
  EXPECT_TRUE(Contains(d.svc.messages.errors[0], "r3.ab1.phd.1"));
}

TEST(OpenAce, ReadFoundThroughAPhdNameWithItsExtensionsRemoved) {
  Desk d;
  TestFolder dir("ace_names");
  // The DS line follows another read's letters: r1.ab1 is found by name alone.
  const std::string path = dir.Write(
      "b.ace",
      "CO C 3 2 1 U\nACG\n\nAF r1.ab1 U 1\nAF r2 U 1\nRD r1.ab1 3 0 0\nACG\n\nQA 1 3 1 3\n"
      "RD r2 3 0 0\nACG\n\nQA 1 3 1 3\nDS CHROMAT_FILE: r1.ab1 PHD_FILE: r1.ab1.phd.1 TIME: x\n");
  dir.Write("r1.ab1.phd.1", Phd("r1.ab1", "A 7 1\nC 8 2\nG 9 3\n"));
  ASSERT_EQ(OpenAce(path, d.window, d.svc), 0);
  EXPECT_EQ(d.proj.DatasetAt(0)->SeqAt(2)->quality, (std::vector<std::uint8_t>{7, 8, 9}));
  EXPECT_TRUE(d.proj.DatasetAt(0)->SeqAt(3)->quality.empty());
  // A missing file gives the notice and no dataset.
  Desk none;
  EXPECT_EQ(OpenAce("no/such.ace", none.window, none.svc), -1);
  EXPECT_EQ(none.svc.messages.notices,
            std::vector<std::string>{"Can not open file \r\nno/such.ace"});
  EXPECT_EQ(none.proj.DatasetCount(), 0);
}

// contig1.ace: two contigs and 16 reads (counted from its CO and AF lines); BL060c3-LR5.g.ab1
// starts 14 bases before Contig1 (AF -14) and BL060-LR3R.b.ab1 is placed twice in Contig2.
TEST(OpenAce, RealAssemblyLinesReadsUpWithTheirConsensus) {
  Desk d;
  ASSERT_TRUE(OpenDataFile(Data("contig1.ace"), kCodeAce, false, &d.window, d.svc));
  ASSERT_EQ(d.proj.DatasetCount(), 1);
  const TDataSeq& ds = *d.proj.DatasetAt(0);
  ASSERT_EQ(ds.Count(), 18);
  for (int r = 1; r <= ds.Count(); ++r) EXPECT_GE(ds.SeqAt(r)->columnShift, 0) << ds.NameAt(r);
  EXPECT_EQ(std::tuple(ds.SeqAt(1)->seqName, ds.SeqAt(4)->seqName, ds.SeqAt(4)->Length()),
            std::tuple("Contig1", "Contig2", 3296));
  // The read placed twice: the first RD fills the first placement, the second the second.
  const auto shift = [&](int row) { return ds.SeqAt(row)->columnShift; };
  EXPECT_EQ((std::vector<int>{shift(1), shift(2), shift(3), shift(10), shift(12)}),
            (std::vector<int>{15, 0, 15, 1567, 1600}));
  EXPECT_EQ(std::tuple(ds.SeqAt(10)->Length(), ds.SeqAt(12)->Length()), std::tuple(874, 857));
  // Inside each Contig1 read's aligned range (its QA line) the letters are the consensus
  // letters of their columns except at these read positions, found by reading the file by
  // hand: LR5.g 70 t/A, 77 t/C, 98 */T, 106 g/*; LR0R.b 766 a/G, 780 n/G, 817 */A.
  struct Read {
    int row, alignFrom, alignTo;
    std::set<int> differences;
  };
  const TSeq& consensus = *ds.SeqAt(1);
  for (const Read& read : {Read{2, 22, 856, {70, 77, 98, 106}}, Read{3, 1, 856, {766, 780, 817}}}) {
    const TSeq& seq = *ds.SeqAt(read.row);
    SCOPED_TRACE(seq.seqName);
    std::set<int> found;
    for (int p = read.alignFrom; p <= read.alignTo; ++p) {
      const int c = seq.columnShift + p - consensus.columnShift;  // consensus position
      if (c < 1 || c > consensus.Length()) continue;
      if (Upper(seq.letters[p - 1]) != Upper(consensus.letters[c - 1])) found.insert(p);
    }
    EXPECT_EQ(found, read.differences);
  }
  // The DS lines name PHD files that are not there: one message for all 13. The 80 masked
  // bases phrap wrote as 'x' (counted with grep -o x) are read as N, told once.
  ASSERT_EQ(d.svc.messages.errors.size(), 2u);
  EXPECT_TRUE(Contains(d.svc.messages.errors[0], "13 PHD files"));
  EXPECT_EQ(d.svc.messages.errors[1],
            Data("contig1.ace") + ": 80 characters that are not sequence letters were read as N");
}

// A contig of 4 letters and a read of 3 (line 6 places it): a start may lie as far as 4 + 3
// columns on either side; beyond, or beyond what a number can hold, the file is refused.
TEST(OpenAce, AReadPlacedFarOutsideItsContigRefusesTheFile) {
  struct Case {
    const char* start;
    int contigShift, readShift;  // -1: refused
  };
  TestFolder dir("ace_offsets");
  for (const Case& c : {Case{"7", 0, 6}, Case{"-7", 8, 0}, Case{"8", -1, -1}, Case{"-8", -1, -1},
                        Case{"-2147483648", -1, -1}, Case{"2147483647", -1, -1},
                        Case{"99999999999", -1, -1}, Case{"-99999999999999999999", -1, -1}}) {
    SCOPED_TRACE(c.start);
    Desk d;
    const std::string path =
        dir.Write("o.ace", std::string("AS 1 1\n\nCO c 4 1 1 U\nACGT\n\nAF r U ") + c.start +
                               "\n\nRD r 3 0 0\nACG\n\nQA 1 3 1 3\n");
    const int index = OpenAce(path, d.window, d.svc);
    if (c.contigShift < 0) {
      EXPECT_EQ(std::tuple(index, d.proj.DatasetCount()), std::tuple(-1, 0));
      ASSERT_EQ(d.svc.messages.errors.size(), 1u);
      EXPECT_TRUE(d.svc.messages.errors[0].starts_with(path + ", line 6: "))
          << d.svc.messages.errors[0];
      continue;
    }
    ASSERT_EQ(index, 0);
    EXPECT_EQ(RowsOf(*d.proj.DatasetAt(0)), (Rows{{"c", std::string(c.contigShift, '-') + "ACGT"},
                                                  {"r", std::string(c.readShift, '-') + "ACG"}}));
    EXPECT_TRUE(d.svc.messages.errors.empty());
  }
}
