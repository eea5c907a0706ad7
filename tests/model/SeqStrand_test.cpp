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
  EXPECT_EQ(s.letters, orig.letters);
  EXPECT_EQ(s.traceA, orig.traceA);
  EXPECT_EQ(s.traceC, orig.traceC);
  EXPECT_EQ(s.peakPos, orig.peakPos);
  EXPECT_EQ(s.quality, orig.quality);
  EXPECT_EQ(s.polySitePos, orig.polySitePos);
  EXPECT_EQ(s.regions, orig.regions);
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
  EXPECT_TRUE(m.regions[0].regReverse);
  EXPECT_EQ(m.CodonPosAt(9), 2);  // old letter 2
  EXPECT_EQ(m.CodonPosAt(8), 3);  // old letter 3 (4..7 lie in the intron, which decides there)
  EXPECT_FALSE(m.regions[1].regReverse);
  // Twelve samples: peak p becomes 12 - p, in reversed order.
  EXPECT_EQ(m.peakPos, (Peaks{1, 3, 4, 5, 6, 7, 9, 10, 11, 12}));
  EXPECT_EQ(m.traceA.front(), 12);
  EXPECT_EQ(m.quality.front(), 19);
  EXPECT_EQ(m.poorQualityLeft, 3);   // 10 - 8 + 1
  EXPECT_EQ(m.poorQualityRight, 8);  // 10 - 3 + 1
  const TSeqRef& ref = m.contigRefs[0];
  EXPECT_EQ(ref.firstPos, 6);
  EXPECT_EQ(ref.lastPos, 9);
  EXPECT_EQ(ref.insertions[0], std::make_pair(7, 2));  // letters 3..4 -> 7..8
  EXPECT_EQ(ref.deletions[0], std::make_pair(5, 1));
  EXPECT_EQ(ref.differences[0].position, 7);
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
  EXPECT_EQ(cm.letters, "TGCAMKYRSWN-tgca");
  EXPECT_FALSE(cm.plusStrand);
  using Channel = std::vector<std::uint16_t>;
  EXPECT_EQ(cm.traceA, (Channel{7, 8, 0}));
  EXPECT_EQ(cm.traceT, (Channel{1, 2, 3}));
  EXPECT_EQ(cm.traceG, (Channel{0}));
  EXPECT_EQ(cm.traceC, (Channel{4}));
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
  EXPECT_EQ(rc.regions[0].regStart, 4);
  EXPECT_TRUE(rc.regions[0].regReverse);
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
  EXPECT_EQ(off.letters, "ACGTTGCAAC");
  EXPECT_FALSE(off.reversed);
  TSeq w2("snp", "AGT");
  w2.seqType = kSeqSnp;
  w2.peakPos = {100, 250, 300};  // genomic positions, not samples
  w2.Reverse();
  EXPECT_EQ(w2.peakPos, (Peaks{300, 250, 100}));
}
