// SPDX-License-Identifier: GPL-3.0-or-later
// Kind tables, codon arithmetic, the complement table, queries and copies of TSeq.
#include "model/tsequnit.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "model/ModelChecks.h"

TEST(RegionKinds, KindTablesAndCodonArithmetic) {
  EXPECT_STREQ(RegionKindName(kRegStartCodon), "start_codon");
  EXPECT_STREQ(RegionKindName(kRegIndel), "Indel or gap");
  // kRegMRna has file code 26 and is matched from the word "mRNA", yet its display name is
  // "Unknown", the same as for the out-of-range kinds 28 and -1.
  for (int k : {int{kRegMRna}, 28, -1}) EXPECT_STREQ(RegionKindName(k), "Unknown") << k;
  for (auto [kind, code] : std::vector<std::array<int, 2>>{
           {kRegStartCodon, 24}, {kRegStopCodon, 25}, {kRegSequence, 0}, {kRegMRna, 26}})
    EXPECT_EQ(RegionKindToFileCode(kind), code) << kind;
  // Every kind below kRegionKindCount must come back unchanged from its file code, except the one
  // kind skipped below.
  for (int k = 0; k < kRegionKindCount; ++k) {
    if (k == kRegSequence) continue;  // shares file code 0 with Unknown
    EXPECT_EQ(RegionKindFromFileCode(RegionKindToFileCode(k)), k) << k;
  }
  // Code 0 and codes outside the table, negative ones included, all read back as kRegUnknown.
  for (int code : {0, 99, -3}) EXPECT_EQ(RegionKindFromFileCode(code), kRegUnknown) << code;
  // Each word is checked against a plain number. "Start_Codon" differs only in case from the kind
  // name "start_codon" and still maps, while "variation" is expected to give 0.
  const std::pair<const char*, int> words[] = {
      {"Start_Codon", 24},  {"NCDS", 2},  {"TE", 16},      {"miscelaneous", 15},
      {"polymorphism", 13}, {"mRNA", 26}, {"variation", 0}};
  for (auto [word, kind] : words) EXPECT_EQ(RegionKindFromWord(word), kind) << word;
  for (int k : {kRegCds, kRegExon, kRegOrf}) EXPECT_TRUE(IsCodingKind(k)) << k;
  EXPECT_FALSE(IsCodingKind(kRegIntron));
  // 2 + 4 = 6 is a multiple of 3; 1 - 3 = -2 = 1 (mod 3); 2 + 100 = 102.
  for (auto [pos, steps, want] : std::vector<std::array<int, 3>>{
           {1, 1, 2}, {3, 1, 1}, {0, 0, 3}, {0, -1, 2}, {2, 4, 3}, {1, -3, 1}, {2, 100, 3}})
    EXPECT_EQ(CodonPosAfter(pos, steps), want) << pos << " + " << steps;
  for (auto [pos, steps, want] :
       std::vector<std::array<int, 3>>{{0, 0, 2}, {0, -1, 3}, {1, 1, 2}, {2, 2, 1}})
    EXPECT_EQ(CodonPosBefore(pos, steps), want) << pos << " - " << steps;
  // Case is kept, S, W, N, the gap, '?' and '*' complement to themselves, and the pairs K/M, R/Y,
  // B/V and D/H swap.
  std::string text = "ACGTKMRYSWN-acgtBVDHbvdhkmryswn?*";
  for (char& c : text) c = ComplementLetter(c);
  EXPECT_EQ(text, "TGCAMKYRSWN-tgcaVBHDvbhdmkyrswn?*");
}

TEST(TSeqQueries, CountsTracesPeaksRegionLookupsLinesAndCodonPositions) {
  // With 1-based positions, -3..100 still counts all three gaps, 4..4 holds only 'C', and 7..10
  // lies past the last letter, so it counts none.
  const TSeq s("s", "A--C-G");
  // 2..5 = "--C-" when the ends come swapped.
  for (auto [from, to, want] :
       std::vector<std::array<int, 3>>{{1, 0, 3}, {5, 2, 3}, {-3, 100, 3}, {4, 4, 0}, {7, 10, 0}})
    EXPECT_EQ(s.CountGaps(from, to), want) << from << ".." << to;
  EXPECT_EQ(TSeq("e", "").CountGaps(1, 0), 0);
  // Only A, C, G and T of either case are counted, so N, the gap, R and U give 4 for the ten
  // letters.
  EXPECT_EQ(TSeq("s", "AcgTNn-RUu").CountBases(), 4);
  // HasTrace needs all four channels and at least one peak position: three channels are not
  // enough, and clearing the peaks makes it false again.
  TSeq h("s", "AC");
  h.traceA = h.traceT = h.traceG = {1, 2};
  h.peakPos = {0, 1};
  EXPECT_FALSE(h.HasTrace());
  h.traceC = {1, 2};
  EXPECT_TRUE(h.HasTrace());
  h.peakPos.clear();
  EXPECT_FALSE(h.HasTrace());
  TSeq h2("s", "ACG");
  h2.peakPos = {5, 12, 20};
  // Sample 12 hits peak 1 exactly, and 13 reports the next peak above, index 2. Sample 0 reports
  // peak 0 as not exact, and 21, past the last peak, gives -1. The exact flag is only checked when
  // a peak was found.
  for (auto [sample, index, exact] :
       std::vector<std::array<int, 3>>{{12, 1, 1}, {13, 2, 0}, {0, 0, 0}, {21, -1, 0}}) {
    EXPECT_EQ(h2.FindPeak(sample).index, index) << sample;
    if (index >= 0) {
      EXPECT_EQ(h2.FindPeak(sample).exact, exact == 1) << sample;
    }
  }
  TSeq q("s", std::string(50, 'A'));
  q.regions = {MakeRegion(4, 12, kRegCds, 2), MakeRegion(20, 30, kRegCds, 1, true),
               MakeRegion(40, 45, kRegIntron)};
  // Forward from 2 at letter 4 (letter 12 is 8 on); reverse from 1 at letter 30 (letter 20 is
  // 10 before the end); an intron gives 0, no region -1.
  for (auto [pos, want] : std::vector<std::array<int, 2>>{
           {4, 2}, {5, 3}, {6, 1}, {12, 1}, {30, 1}, {29, 2}, {28, 3}, {20, 2}, {42, 0}, {15, -1}})
    EXPECT_EQ(q.CodonPosAt(pos), want) << pos;
  q.regions.push_back(MakeRegion(10, 11, kRegNoncoding));  // the last containing region decides
  EXPECT_EQ(q.CodonPosAt(10), 0);
  EXPECT_EQ(q.CodonPosAt(9), 1);  // 2,3,1,2,3,1 from position 4
  TSeq q2("s", "AG");
  // For a kSeqSnp sequence, CodonPosAt gives the peak sample of the 1-based position instead:
  // position 2 reads peakPos[1] = 205, and position 3 has no peak, so it gives -1.
  q2.seqType = kSeqSnp;
  q2.peakPos = {100, 205};
  EXPECT_EQ(std::tuple(q2.CodonPosAt(2), q2.CodonPosAt(3)), std::tuple(205, -1));
  TSeq l("s", "ACGT");
  // Id 3 is held twice, at indexes 0 and 2, and the lookup returns 2, the later one. An id that no
  // region holds gives -1.
  for (int id : {3, 7, 3}) l.regions.push_back(MakeRegion(1, 2, kRegMisc, 0, false, id));
  EXPECT_EQ(std::tuple(l.RegionIndexById(3), l.RegionIndexById(7), l.RegionIndexById(8)),
            std::tuple(2, 1, -1));
  TSeq l2("s", "ACGTACGTAC");
  l2.columnShift = 2;
  l2.regions = {MakeRegion(1, 10, kRegMisc), MakeRegion(3, 5, kRegCds), MakeRegion(4, 6, kRegGene)};
  // Column 6 is position 4: the CDS replaces Misc, Gene does not; at position 6 Gene only fills
  // an empty result.
  for (auto [column, want] :
       std::vector<std::array<int, 2>>{{6, 1}, {3, 0}, {8, 0}, {2, -1}, {13, -1}})
    EXPECT_EQ(l2.RegionAtColumn(column), want) << column;
  // Indexes 0 and 3 are CDS and index 1 is an exon, while the Misc region at index 2 is never
  // returned. A region starting exactly at the given position counts neither as next nor as
  // previous: from 10 the next is index 1, and from 50 the previous is index 1, not 3.
  TSeq l3("s", std::string(60, 'A'));
  l3.regions = {MakeRegion(10, 20, kRegCds), MakeRegion(30, 40, kRegExon),
                MakeRegion(15, 16, kRegMisc), MakeRegion(50, 60, kRegCds)};
  EXPECT_EQ(std::tuple(l3.NextCodingRegion(10), l3.NextCodingRegion(1), l3.NextCodingRegion(55),
                       l3.PreviousCodingRegion(50), l3.PreviousCodingRegion(51),
                       l3.PreviousCodingRegion(10)),
            std::tuple(1, 0, -1, 1, 3, -1));
  // The line reads kind name, name, start, end, R or F for the strand, value and comment. The
  // value field is empty until regValue is set.
  TSeq ln("s", "ACGTACGTAC");
  TRegion lr = MakeRegion(3, 9, kRegCds, 1, true);
  lr.regName = "gag";
  lr.regComment = "x";
  ln.regions.push_back(lr);
  EXPECT_EQ(ln.RegionLine(0), "CDS,gag,3,9,R,,x");
  ln.regions[0].regValue = 4;
  ln.regions[0].regReverse = false;
  // Any index outside the region list, including -1, gives an empty line.
  EXPECT_EQ(std::tuple(ln.RegionLine(0), ln.RegionLine(1), ln.RegionLine(-1)),
            std::tuple("CDS,gag,3,9,F,4,x", "", ""));
}

TEST(TSeqCopies, CloneAssignToAndSubSequenceCopyDeeplyKeepingColumns) {
  TSeq s("orig", "ACGT");
  s.organism = "Drosophila";
  s.columnShift = 3;
  s.quality = {10, 20, 30, 40};
  s.peakPos = {1, 2, 3, 4};
  s.traceA = {9};
  s.polySitePos = {5, 6, 7, 8};
  s.reversed = s.selected = true;
  s.AddRegion(MakeRegion(1, 2, kRegCds, 2));
  s.contigRefs.push_back(TSeqRef{});
  const auto c = s.Clone();
  EXPECT_EQ(c->letters, "ACGT");
  EXPECT_EQ(c->organism, "Drosophila");
  EXPECT_EQ(c->columnShift, 3);
  EXPECT_EQ(c->contigRefs.size(), 1u);
  EXPECT_TRUE(c->quality == s.quality && c->peakPos == s.peakPos && c->traceA == s.traceA &&
              c->polySitePos == s.polySitePos && c->regions == s.regions);
  EXPECT_TRUE(c->reversed && c->selected);
  // The copy's ids are its own: adding to it does not reuse an id.
  EXPECT_EQ(c->AddRegion(MakeRegion(3, 4, kRegMisc)), 2);
  // A plain copy must not share organism or quality with its source, and changes to the copy leave
  // m as it was.
  TSeq m("orig", "ACGT");
  m.organism = "Mus";
  m.quality = {1, 2};
  TSeq mc = m;
  mc.organism += " musculus";
  mc.quality[0] = 9;
  EXPECT_EQ(m.organism, "Mus");
  EXPECT_EQ(m.quality[0], 1);
  EXPECT_EQ("M. " + mc.organism, "M. Mus musculus");
  // Emptying a list releases its storage, so Held() reports nullptr.
  mc.quality.resize(0);
  mc.organism = "";
  EXPECT_EQ(mc.quality.Held(), nullptr);
  EXPECT_TRUE(mc.organism.empty());
  // Writing through an absent list touches nothing.
  for (auto& p : mc.peakPos) p = 1;
  EXPECT_EQ(mc.peakPos.Held(), nullptr);
  // Assigning from a sequence with an absent list leaves the target's list absent too.
  m = mc;
  EXPECT_EQ(m.quality.Held(), nullptr);
  EXPECT_EQ(m.organism, mc.organism);
  TSeq as("src", "ACGTAC");
  as.seqId = 9;
  as.columnShift = 2;
  as.plusStrand = false;
  as.quality = {1, 2, 3, 4, 5, 6};
  as.traceG = {4, 4};
  TRegion ar = MakeRegion(2, 5, kRegCds, 3, false, 12);
  ar.regMark = 7;
  as.regions.push_back(ar);
  TSeq at("dst", "GG");
  at.columnShift = 8;
  at.organism = "kept";
  at.AddRegion(MakeRegion(1, 1, kRegMisc));
  // A null target is refused.
  EXPECT_FALSE(as.AssignTo(nullptr));
  ASSERT_TRUE(as.AssignTo(&at));
  // AssignTo overwrites letters, name, id, column shift, strand, regions, quality and traces. It
  // keeps the target's organism and drops the target's own Misc region.
  EXPECT_EQ(std::tuple(at.letters, at.lettersLength, at.seqName, at.seqId),
            std::tuple("ACGTAC", 6, "src", 9));
  EXPECT_EQ(at.columnShift, 2);
  EXPECT_EQ(at.plusStrand, false);
  EXPECT_EQ(at.organism, "kept");
  ar.regMark = 0;  // the copy's mark is cleared
  EXPECT_EQ(at.regions, std::vector<TRegion>{ar});
  EXPECT_TRUE(at.quality == as.quality && at.traceG == as.traceG);
  TSeq au("s", "ACGTACGT");
  au.AddRegion(MakeRegion(3, 6, kRegCds, 1));
  au.AddRegion(MakeRegion(1, 2, kRegMisc));
  au.quality = {1, 2, 3, 4, 5, 6, 7, 8};
  // Four letters from position 3 give "GTAC". Column shift 0 + (3 - 1) = 2 keeps G in column 3.
  // The CDS 3..6 becomes 1..4, and the Misc region at 1..2 lies outside the piece and is left out.
  // Quality keeps values 3 to 6.
  const auto sub = au.SubSequence(3, 4, false);
  // G stays in column 3.
  EXPECT_EQ(std::tuple(sub->letters, sub->lettersLength, sub->columnShift),
            std::tuple("GTAC", 4, 2));
  EXPECT_EQ(std::tuple(SpansOf(*sub), sub->regions[0].codonPos), std::tuple(Spans{{1, 4}}, 1));
  EXPECT_EQ(sub->quality, (Quals{3, 4, 5, 6}));
  EXPECT_EQ(au.letters, "ACGTACGT");
  // A copy of a disabled sequence is cut all the same and stays disabled.
  au.enabled = false;
  const auto off = au.SubSequence(3, 4, false);
  EXPECT_EQ(std::tuple(off->letters, off->enabled), std::tuple("GTAC", false));
}
