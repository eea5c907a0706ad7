// SPDX-License-Identifier: GPL-3.0-or-later
// Reversal and complementation of TSeq with traces, regions, selection and contig references.
#include <gtest/gtest.h>

#include <tuple>

#include "model/ModelChecks.h"
#include "model/tsequnit.h"

namespace {

TSeq RichRead() {
  TSeq s("read", "ACGTTGCAAC");
  s.traceA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  s.traceT = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  s.traceG = {0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9};
  s.traceC = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8};
  s.peakPos = {0, 1, 2, 3, 5, 6, 7, 8, 9, 11};
  s.quality = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  s.polySitePos = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  s.poorQualityLeft = 3;
  s.poorQualityRight = 8;
  s.selStart = 2;
  s.selLength = 3;
  s.AddRegion(MakeRegion(2, 7, kRegCds, 2));
  s.AddRegion(MakeRegion(4, 10, kRegIntron, 0, true));
  TSeqRef ref;
  ref.firstPos = 2;
  ref.lastPos = 5;
  ref.insertions = {{3, 2}};
  ref.deletions = {{6, 1}};
  ref.differences = {{4, 'G', 1}};
  s.AddContigRef(ref);
  return s;
}

}  // namespace

TEST(TSeqReverse, MirrorsComplementsAndTwiceRestoresAll) {
  const TSeq orig = RichRead();
  TSeq s = orig;
  s.Reverse();
  EXPECT_NE(s.letters, orig.letters);
  s.Reverse();
  EXPECT_TRUE(s.letters == orig.letters && s.traceA == orig.traceA && s.traceC == orig.traceC &&
              s.peakPos == orig.peakPos && s.quality == orig.quality &&
              s.polySitePos == orig.polySitePos && s.regions == orig.regions);
  EXPECT_EQ(std::tie(s.poorQualityLeft, s.poorQualityRight, s.selStart, s.selLength, s.reversed),
            std::tie(orig.poorQualityLeft, orig.poorQualityRight, orig.selStart, orig.selLength,
                     orig.reversed));
  EXPECT_EQ(s.contigRefs, orig.contigRefs);
  TSeq m = RichRead();
  m.Reverse();
  EXPECT_EQ(m.letters, "CAACGTTGCA");
  EXPECT_TRUE(m.reversed && m.plusStrand);
  // CDS 2..7 -> 4..9 on the other strand; its codon position still belongs to the letter that
  // is read first, so the codon position of every letter is kept.
  EXPECT_EQ(SpansOf(m), (Spans{{4, 9}, {1, 7}}));
  EXPECT_TRUE(m.regions[0].regReverse && !m.regions[1].regReverse);
  // Old letters 2 and 3 (4..7 lie in the intron, which decides there).
  EXPECT_EQ(std::tuple(m.CodonPosAt(9), m.CodonPosAt(8)), std::tuple(2, 3));
  // Twelve samples: peak p becomes 12 - p, in reversed order.
  EXPECT_EQ(m.peakPos, (Peaks{1, 3, 4, 5, 6, 7, 9, 10, 11, 12}));
  // Poor quality 3..8 is 10 - 8 + 1 .. 10 - 3 + 1.
  EXPECT_EQ(std::tuple(m.traceA.front(), m.quality.front(), m.poorQualityLeft, m.poorQualityRight),
            std::tuple(12, 19, 3, 8));
  const TSeqRef& ref = m.contigRefs[0];
  // Inserted letters 3..4 lie at 7..8.
  EXPECT_EQ(std::tuple(ref.firstPos, ref.lastPos, ref.insertions[0], ref.deletions[0],
                       ref.differences[0].position),
            std::tuple(6, 9, std::pair(7, 2), std::pair(5, 1), 7));
  TSeq cm("s", "ACGTKMRYSWN-acgt");
  cm.traceA = {1, 2, 3};
  cm.traceT = {7, 8};
  cm.traceG = {4};
  cm.traceC = {};
  TSeqRef diff;
  diff.differences = {{4, 'G', 0}};
  cm.AddContigRef(diff);
  cm.AddRegion(MakeRegion(1, 3, kRegCds, 1));
  cm.enabled = false;  // complement acts on every sequence
  cm.Complement();
  EXPECT_EQ(std::tuple(cm.letters, cm.plusStrand), std::tuple("TGCAMKYRSWN-tgca", false));
  using Channel = std::vector<std::uint16_t>;
  EXPECT_EQ(std::vector<Channel>({cm.traceA, cm.traceT, cm.traceG, cm.traceC}),
            (std::vector<Channel>{{7, 8, 0}, {1, 2, 3}, {0}, {4}}));
  EXPECT_EQ(cm.contigRefs[0].differences[0].letter, 'C');
  EXPECT_FALSE(cm.regions[0].regReverse);
  cm.Complement(false);
  EXPECT_EQ(cm.contigRefs[0].differences[0].letter, 'C');
  EXPECT_EQ(cm.letters, "ACGTKMRYSWN-acgt");
  TSeq rc("s", "AACGTk");
  rc.AddRegion(MakeRegion(1, 3, kRegCds, 1));
  rc.ReverseComplement();
  EXPECT_EQ(rc.letters, "mACGTT");
  EXPECT_TRUE(rc.reversed && !rc.plusStrand);
  EXPECT_TRUE(rc.regions[0].regStart == 4 && rc.regions[0].regReverse);
  TSeq rc2 = RichRead();
  rc2.enabled = false;
  rc2.ReverseComplement();
  EXPECT_EQ(rc2.letters, "ACGTTGCAAC");
  EXPECT_TRUE(rc2.plusStrand && !rc2.reversed);
  EXPECT_EQ(rc2.traceA, RichRead().traceA);
}

TEST(TSeqReverse, MirrorsTheBlockKeepsUnsetValuesAndSkipsDisabledRows) {
  TSeq s("s", "AACGT");
  s.selStart = 1;
  s.selLength = 2;  // letters 1..2 become 4..5
  s.Reverse();
  EXPECT_EQ(std::make_pair(s.selStart, s.selLength), std::make_pair(4, 2));
  s.selLength = 0;
  s.selStart = 2;  // a lone cursor position
  s.Reverse();
  EXPECT_EQ(s.selStart, 4);
  TSeq s2("s", "ACGTACGTAC");
  s2.Reverse();
  const auto poor = [&] { return std::make_pair(s2.poorQualityLeft, s2.poorQualityRight); };
  EXPECT_EQ(poor(), std::make_pair(-1, -1));
  s2.poorQualityLeft = 2;
  s2.Reverse();
  EXPECT_EQ(poor(), std::make_pair(-1, 9));
  s2.Reverse();
  EXPECT_EQ(poor(), std::make_pair(2, -1));
  TSeq w = RichRead();
  w.Reverse(false);
  EXPECT_EQ(w.contigRefs[0].firstPos, 2);
  TSeq off = RichRead();
  off.enabled = false;
  off.Reverse();
  EXPECT_EQ(std::tuple(off.letters, off.reversed), std::tuple("ACGTTGCAAC", false));
  TSeq w2("snp", "AGT");
  w2.seqType = kSeqSnp;
  w2.peakPos = {100, 250, 300};  // genomic positions, not samples
  w2.Reverse();
  EXPECT_EQ(w2.peakPos, (Peaks{300, 250, 100}));
}
