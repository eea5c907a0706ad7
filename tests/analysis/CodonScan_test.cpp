// SPDX-License-Identifier: GPL-3.0-or-later
// Codon units: positions on both strands, synonymous and replacement classes, the synonymous
// positions of a unit, complex codons, codons with several differences and cut codons. The
// amino acids are those of the standard code; fractions are counted by hand from it.
#include <gtest/gtest.h>

#include "ScanFixture.h"
#include "model/GenCodUnit.h"

namespace {

std::string RevComp(const std::string& s) {
  std::string r(s.rbegin(), s.rend());
  for (char& c : r) c = ComplementLetter(c);
  return r;
}

// ATG AAA with a replacement (ATG Met -> ATA Ile) in s3 and a synonymous change
// (AAA Lys -> AAG Lys) in s2.
const std::vector<std::string> kCodons = {"ATGAAA", "ATGAAG", "ATAAAA", "ATGAAA"};

// Rows that are one CDS each, scanned.
struct CodingScan : ScanFixture {
  explicit CodingScan(const std::vector<std::string>& rows, bool reverse = false, int mode = 0)
      : ScanFixture(rows) {
    AllCds(reverse);
    EXPECT_TRUE(Scan(Options(mode)));
  }
};

void ExpectUnitCounts(const tmutholder& t) {
  EXPECT_EQ(t.codonCount, 2);
  EXPECT_EQ(t.firstPosCount, 2);
  EXPECT_EQ(t.secondPosCount, 2);
  EXPECT_EQ(t.thirdPosCount, 2);
  EXPECT_EQ(t.noncodingPositions, 0);
  // Third positions: ATG 0/3 synonymous, ATA 2/3 (ATG Met, ATC and ATT Ile): mean over the
  // four codons 1/6; AAA and AAG 1/3 each. First positions: none synonymous; second: 0.
  EXPECT_NEAR(t.synPositions, 1.0 / 6 + 1.0 / 3, 1e-12);
  EXPECT_NEAR(t.nonsynPositions, 6 - 0.5, 1e-12);
  EXPECT_EQ(t.positionsCounted, 6);
  EXPECT_EQ(t.sitesOfClass(kSiteCoding), 6);
  EXPECT_EQ(t.sitesOfClass(kSiteThird), 2);
  const samptype all = Everyone(4);
  EXPECT_EQ(t.countMutations(0, 0, all, kSiteAll, kMutSynonymous), 1);
  EXPECT_EQ(t.countMutations(0, 0, all, kSiteAll, kMutNonsilent), 1);
  EXPECT_EQ(t.countMutations(0, 0, all, kSiteAll, kMutSilent), 1);
  EXPECT_EQ(t.countMutations(0, 0, all, kSiteNoncoding, kMutAll), 0);
  EXPECT_EQ(t.countMutations(0, 0, all, kSiteThird, kMutAll), 2);
  EXPECT_EQ(t.countMutations(0, 0, all, kSiteFirst, kMutAll), 0);
}

TEST(UpdateMutsCodons, ForwardStrandClassesAndPositions) {
  CodingScan f(kCodons);
  const tmutholder& t = f.Table();
  ASSERT_EQ(t.mutations.size(), 2u);
  EXPECT_EQ(Briefs(t), (std::vector<std::string>{"3 G>A 3", "6 A>G 2"}));
  const tmutation& rep = t.mutations[0];
  EXPECT_EQ(rep.posInCodon, 3);
  EXPECT_EQ(rep.siteClass, 6);
  EXPECT_EQ(rep.mutationClass, kMutClassReplacement);
  EXPECT_FALSE(rep.isSilent);
  EXPECT_EQ(rep.synFraction, 0);
  EXPECT_TRUE(rep.isTransition);
  EXPECT_EQ(rep.derivedCodon, "ATA");
  EXPECT_EQ(rep.ancestralCodon, "ATG");
  EXPECT_EQ(t.mutations[1].mutationClass, kMutClassSynonymous);
  EXPECT_TRUE(t.mutations[1].isSilent);
  ExpectUnitCounts(t);
}

TEST(UpdateMutsCodons, ReverseStrandReadsRightToLeftComplemented) {
  std::vector<std::string> rows;
  for (const std::string& r : kCodons) rows.push_back(RevComp(r));
  CodingScan f(rows, true);  // e.g. TTTCAT: codon ATG in columns 6..4, AAA in 3..1
  const tmutholder& t = f.Table();
  ASSERT_EQ(t.mutations.size(), 2u);
  // Third codon positions lie at the left of each codon: columns 1 (AAA/AAG) and 4 (ATG/ATA).
  EXPECT_EQ(t.mutations[0].position, 1);
  EXPECT_EQ(t.mutations[0].mutationClass, kMutClassSynonymous);
  EXPECT_EQ(t.mutations[0].derivedLetter, 'G');
  EXPECT_EQ(CarrierRows(t.mutations[0]), (std::vector<int>{2}));
  EXPECT_EQ(t.mutations[1].position, 4);
  EXPECT_EQ(t.mutations[1].mutationClass, kMutClassReplacement);
  EXPECT_EQ(t.mutations[1].posInCodon, 3);
  EXPECT_EQ(CarrierRows(t.mutations[1]), (std::vector<int>{3}));
  ExpectUnitCounts(t);
}

TEST(UpdateMutsCodons, IgnoringRegionsGivesSingleSites) {
  ScanFixture f(kCodons);
  f.AllCds(false);
  ASSERT_TRUE(f.Scan(Options(0, 0, false)));
  const tmutholder& t = f.Table();
  ASSERT_EQ(t.mutations.size(), 2u);
  EXPECT_EQ(t.mutations[0].mutationClass, kMutClassNoncoding);
  EXPECT_EQ(t.codonCount, 0);
  EXPECT_EQ(t.noncodingPositions, 6);
}

TEST(UpdateMutsCodons, CodonJoinedAcrossAnIntron) {
  // Exon 1 columns 1..5 (ATG AA), intron 6..8, exon 2 columns 9..12 starting at codon
  // position 3: codons ATG, AA+A (Lys), TTT (Phe). s2: AAG (Lys) at column 9; s3: intron
  // change at column 7 and TTC (Phe) at column 12.
  ScanFixture f({"ATGAAGTCATTT", "ATGAAGTCGTTT", "ATGAAGACATTC"});
  for (int r = 1; r <= 3; ++r) {
    f.Row(r).AddSimpleRegion(1, 5, "", "CDS", kRegCds, 1);
    f.Row(r).AddSimpleRegion(6, 8, "", "intron", kRegIntron, 0);
    f.Row(r).AddSimpleRegion(9, 12, "", "CDS", kRegCds, 3);
  }
  ASSERT_TRUE(f.Scan(Options(0)));
  const tmutholder& t = f.Table();
  EXPECT_EQ(t.codonCount, 3);
  EXPECT_EQ(t.noncodingPositions, 3);
  EXPECT_EQ(Briefs(t), (std::vector<std::string>{"7 T>A 3", "9 A>G 2", "12 T>C 3"}));
  EXPECT_EQ(t.mutations[0].mutationClass, kMutClassNoncoding);
  EXPECT_EQ(t.mutations[1].posInCodon, 3);
  EXPECT_EQ(t.mutations[1].mutationClass, kMutClassSynonymous);
  EXPECT_EQ(t.positionsAnalysed(), 12);
}

TEST(UpdateMutsCodons, RegionEndCuttingACodonDropsIt) {
  // The second codon (columns 4..6) differs at column 4 but the CDS ends at column 5.
  ScanFixture f({"ATGAAAC", "ATAGAAC"});
  f.AllCds(false);
  for (int r = 1; r <= 2; ++r) f.Row(r).regions[0].regEnd = 5;
  ASSERT_TRUE(f.Scan(Options(0)));
  const tmutholder& t = f.Table();
  EXPECT_EQ(t.codonCount, 1);
  ASSERT_EQ(t.mutations.size(), 1u);
  EXPECT_EQ(t.mutations[0].position, 3);
  // Columns 6 and 7 have no annotation: single sites, monomorphic.
  EXPECT_EQ(t.noncodingPositions, 2);
  EXPECT_FALSE(t.siteAnalysed[3]);
}

TEST(UpdateMutsCodons, AGapDropsTheCodonUnlessGapsCountAndAMissingLetterJoinsTheCodonItMayBe) {
  CodingScan f({"ATGAAA", "ATG---", "ATAAAA"});
  EXPECT_EQ(f.Table().codonCount, 1);
  // A gap matches any codon: one distinct codon AAA.
  CodingScan g({"ATGAAA", "ATG---", "ATAAAA"}, false, 1);
  EXPECT_EQ(g.Table().codonCount, 2);
  EXPECT_EQ(g.Table().mutations.size(), 1u);
  // NNN comes first, yet ATG and ATA are still two codons: one replacement.
  CodingScan f2({"NNN", "ATG", "ATA", "ATG"});
  ASSERT_EQ(f2.Table().mutations.size(), 1u);
  EXPECT_EQ(CarrierRows(f2.Table().mutations[0]), (std::vector<int>{3}));
}

TEST(UpdateMutsCodons, SynonymousFractionAveragesCodonsWhereDefinedAndFourCodonsAreTooComplex) {
  // NNN has no fraction. CTA (Leu): first position ATA Ile, GTA Val, TTA Leu -> 1/3; third
  // position CTC, CTG, CTT all Leu -> 1. A mean that took NNN's -1 in would give 0 or less.
  CodingScan f({"NNN", "CTA"});
  const tmutholder& t = f.Table();
  EXPECT_EQ(t.codonCount, 1);
  EXPECT_NEAR(t.synPositions, 1.0 / 3 + 1.0, 1e-12);
  EXPECT_NEAR(t.nonsynPositions, 3 - 4.0 / 3, 1e-12);
  EXPECT_EQ(t.positionsCounted, 3);
  CodingScan f2({"CTT", "CTC", "CTA", "CTG"});
  EXPECT_EQ(f2.Table().message,
            "\r\nWarning: too complex codon (4 haplotypes) at position 1 was excluded from "
            "analysis.");
  EXPECT_EQ(f2.Table().codonCount, 0);
  EXPECT_TRUE(f2.Table().mutations.empty());
}

TEST(UpdateMutsCodons,
     ChainCarriersFollowTheLetterAndTwoDifferencesTakeSingleStepsFromTheFirstCodon) {
  // AAA (Lys) -> AAC (Asn) -> GAC (Asp): GAC rows also carry C at the third position.
  CodingScan f({"AAA", "AAA", "AAC", "GAC"});
  const tmutholder& t = f.Table();
  EXPECT_EQ(Briefs(t), (std::vector<std::string>{"1 A>G 4", "3 A>C 3,4"}));
  // AAA and GAC differ at two sites.
  EXPECT_EQ(t.countDifferences(0, 3, 0, 0, kSiteAll, kMutAll), 2);
  // CTA (Leu) x3 and TTG (Leu): TTA and CTG are both Leu, so two synonymous changes.
  CodingScan f2({"CTA", "CTA", "TTG", "CTA"});
  const tmutholder& t2 = f2.Table();
  EXPECT_EQ(t2.message, "");
  EXPECT_EQ(Briefs(t2), (std::vector<std::string>{"1 C>T 3", "3 A>G 3"}));
  for (const tmutation& m : t2.mutations) EXPECT_EQ(m.mutationClass, kMutClassSynonymous);
  EXPECT_EQ(t2.codonCount, 1);
}

TEST(UpdateMutsCodons, ThreeDifferencesRunABoundedReproducibleRandomSearch) {
  auto run = [](std::uint32_t seed) {
    ScanFixture f({"AAA", "AAA", "CCC"});
    f.AllCds(false);
    f.rng.Seed(seed);
    EXPECT_TRUE(f.Scan(Options(0)));
    const tmutholder& t = f.Table();
    for (const tmutation& m : t.mutations) {
      EXPECT_EQ(CarrierRows(m), (std::vector<int>{3}));
      EXPECT_EQ(m.derivedLetter, 'C');
    }
    return std::make_pair(t.message, t.mutations.size());
  };
  const auto first = run(7);
  EXPECT_EQ(first, run(7));  // one generator, seeded once: the same seed gives the same answer
  const std::string prefix =
      "\r\nWarning: multiple mutations in the codon starting at position 1\r\nPlease doublecheck "
      "manually: ";
  ASSERT_EQ(first.first.substr(0, prefix.size()), prefix);
  // Reaching CCC from AAA takes a change at each of the three positions.
  if (first.second > 0) {
    EXPECT_EQ(first.second, 3u);
  }
}

TEST(AnalyseCodon, OutgroupCodonLeadsTheChain) {
  RecordingServices svc;
  tmutholder t;
  CodonUnit unit{{10, 11, 12}, CodonClassesOf({"ATG", "ATG", "ATA", "ATA", "ATA"}), 1, "ATG"};
  PlatformRandom rng(1);
  ASSERT_TRUE(AnalyseCodon(t, unit, svc.genCode, CodonScanChoices{}, rng));
  ASSERT_EQ(t.mutations.size(), 1u);
  EXPECT_EQ(t.mutations[0].ancestralLetter, 'G');  // the rarer outgroup codon is ancestral
  EXPECT_EQ(t.mutations[0].position, 12);
  EXPECT_EQ(CarrierRows(t.mutations[0]), (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(t.mutations[0].isFixed == false);
  EXPECT_EQ(t.mutations[0].outgroupIndex, 1);
  EXPECT_EQ(t.mutations[0].outgroupLetter, 'G');
}

}  // namespace
