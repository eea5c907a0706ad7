// SPDX-License-Identifier: GPL-3.0-or-later
// Codon units: positions on both strands, synonymous and replacement classes, the synonymous
// positions of a unit, complex codons, codons with several differences and cut codons. The
// amino acids are those of the standard code; fractions are counted by hand from it.
#include <gtest/gtest.h>

#include <tuple>

#include "ScanFixture.h"
#include "model/GenCodUnit.h"
#include "model/ModelChecks.h"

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
  EXPECT_EQ(std::tuple(t.codonCount, t.firstPosCount, t.secondPosCount, t.thirdPosCount,
                       t.noncodingPositions),
            std::tuple(2, 2, 2, 2, 0));
  // Third positions: ATG 0/3 synonymous, ATA 2/3 (ATG Met, ATC and ATT Ile): mean over the
  // four codons 1/6; AAA and AAG 1/3 each. First positions: none synonymous; second: 0.
  EXPECT_NEAR(t.synPositions, 1.0 / 6 + 1.0 / 3, 1e-12);
  EXPECT_NEAR(t.nonsynPositions, 6 - 0.5, 1e-12);
  EXPECT_EQ(std::tuple(t.positionsCounted, t.sitesOfClass(kSiteCoding), t.sitesOfClass(kSiteThird)),
            std::tuple(6, 6, 2));
  for (auto [sites, muts, count] : {std::tuple{kSiteAll, kMutSynonymous, 1},
                                    {kSiteAll, kMutNonsilent, 1},
                                    {kSiteAll, kMutSilent, 1},
                                    {kSiteNoncoding, kMutAll, 0},
                                    {kSiteThird, kMutAll, 2},
                                    {kSiteFirst, kMutAll, 0}})
    EXPECT_EQ(t.countMutations(0, 0, Everyone(4), sites, muts), count) << sites << " " << muts;
}

TEST(UpdateMutsCodons, ForwardStrandClassesAndPositions) {
  CodingScan f(kCodons);
  const tmutholder& t = f.Table();
  ASSERT_EQ(t.mutations.size(), 2u);
  EXPECT_EQ(Briefs(t), (Names{"3 G>A 3", "6 A>G 2"}));
  const tmutation& rep = t.mutations[0];
  EXPECT_EQ(std::tuple(rep.posInCodon, rep.siteClass, rep.mutationClass, rep.isSilent,
                       rep.synFraction, rep.isTransition, rep.derivedCodon, rep.ancestralCodon),
            std::tuple(3, 6, kMutClassReplacement, false, 0.0, true, "ATA", "ATG"));
  EXPECT_EQ(std::tuple(t.mutations[1].mutationClass, t.mutations[1].isSilent),
            std::tuple(kMutClassSynonymous, true));
  ExpectUnitCounts(t);
}

TEST(UpdateMutsCodons, ReverseStrandReadsRightToLeftComplemented) {
  std::vector<std::string> rows;
  for (const std::string& r : kCodons) rows.push_back(RevComp(r));
  CodingScan f(rows, true);  // e.g. TTTCAT: codon ATG in columns 6..4, AAA in 3..1
  const tmutholder& t = f.Table();
  ASSERT_EQ(t.mutations.size(), 2u);
  // Third codon positions lie at the left of each codon: columns 1 (AAA/AAG) and 4 (ATG/ATA).
  EXPECT_EQ(Briefs(t), (Names{"1 A>G 2", "4 G>A 3"}));
  EXPECT_EQ(std::tuple(t.mutations[0].mutationClass, t.mutations[1].mutationClass,
                       t.mutations[1].posInCodon),
            std::tuple(kMutClassSynonymous, kMutClassReplacement, 3));
  ExpectUnitCounts(t);
}

TEST(UpdateMutsCodons, IgnoringRegionsGivesSingleSites) {
  ScanFixture f(kCodons);
  f.AllCds(false);
  ASSERT_TRUE(f.Scan(Options(0, 0, false)));
  const tmutholder& t = f.Table();
  ASSERT_EQ(t.mutations.size(), 2u);
  EXPECT_EQ(std::tuple(t.mutations[0].mutationClass, t.codonCount, t.noncodingPositions),
            std::tuple(kMutClassNoncoding, 0, 6));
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
  EXPECT_EQ(std::tuple(t.codonCount, t.noncodingPositions, t.positionsAnalysed()),
            std::tuple(3, 3, 12));
  EXPECT_EQ(Briefs(t), (Names{"7 T>A 3", "9 A>G 2", "12 T>C 3"}));
  EXPECT_EQ(std::tuple(t.mutations[0].mutationClass, t.mutations[1].posInCodon,
                       t.mutations[1].mutationClass),
            std::tuple(kMutClassNoncoding, 3, kMutClassSynonymous));
}

TEST(UpdateMutsCodons, RegionEndCuttingACodonDropsIt) {
  // The second codon (columns 4..6) differs at column 4 but the CDS ends at column 5.
  ScanFixture f({"ATGAAAC", "ATAGAAC"});
  f.AllCds(false);
  for (int r = 1; r <= 2; ++r) f.Row(r).regions[0].regEnd = 5;
  ASSERT_TRUE(f.Scan(Options(0)));
  const tmutholder& t = f.Table();
  EXPECT_EQ(std::tuple(t.codonCount, Briefs(t)), std::tuple(1, Names{"3 G>A 2"}));
  // Columns 6 and 7 have no annotation: single sites, monomorphic.
  EXPECT_EQ(std::tuple(t.noncodingPositions, t.siteAnalysed[3]), std::tuple(2, false));
}

TEST(UpdateMutsCodons, AGapDropsTheCodonUnlessGapsCountAndAMissingLetterJoinsTheCodonItMayBe) {
  CodingScan f({"ATGAAA", "ATG---", "ATAAAA"});
  EXPECT_EQ(f.Table().codonCount, 1);
  // A gap matches any codon: one distinct codon AAA.
  CodingScan g({"ATGAAA", "ATG---", "ATAAAA"}, false, 1);
  EXPECT_EQ(std::tuple(g.Table().codonCount, g.Table().mutations.size()), std::tuple(2, 1u));
  // NNN comes first, yet ATG and ATA are still two codons: one replacement.
  CodingScan f2({"NNN", "ATG", "ATA", "ATG"});
  ASSERT_EQ(f2.Table().mutations.size(), 1u);
  EXPECT_EQ(CarrierRows(f2.Table().mutations[0]), (Ints{3}));
}

TEST(UpdateMutsCodons, SynonymousFractionAveragesCodonsWhereDefinedAndFourCodonsAreTooComplex) {
  // NNN has no fraction. CTA (Leu): first position ATA Ile, GTA Val, TTA Leu -> 1/3; third
  // position CTC, CTG, CTT all Leu -> 1. A mean that took NNN's -1 in would give 0 or less.
  CodingScan f({"NNN", "CTA"});
  const tmutholder& t = f.Table();
  EXPECT_EQ(std::tuple(t.codonCount, t.positionsCounted), std::tuple(1, 3));
  EXPECT_NEAR(t.synPositions, 1.0 / 3 + 1.0, 1e-12);
  EXPECT_NEAR(t.nonsynPositions, 3 - 4.0 / 3, 1e-12);
  CodingScan f2({"CTT", "CTC", "CTA", "CTG"});
  EXPECT_EQ(f2.Table().message,
            "\r\nWarning: too complex codon (4 haplotypes) at position 1 was excluded from "
            "analysis.");
  EXPECT_EQ(std::tuple(f2.Table().codonCount, f2.Table().mutations.size()), std::tuple(0, 0ul));
}

TEST(UpdateMutsCodons,
     ChainCarriersFollowTheLetterAndTwoDifferencesTakeSingleStepsFromTheFirstCodon) {
  // AAA (Lys) -> AAC (Asn) -> GAC (Asp): GAC rows also carry C at the third position.
  CodingScan f({"AAA", "AAA", "AAC", "GAC"});
  const tmutholder& t = f.Table();
  EXPECT_EQ(Briefs(t), (Names{"1 A>G 4", "3 A>C 3,4"}));
  // AAA and GAC differ at two sites.
  EXPECT_EQ(t.countDifferences(0, 3, 0, 0, kSiteAll, kMutAll), 2);
  // CTA (Leu) x3 and TTG (Leu): TTA and CTG are both Leu, so two synonymous changes.
  CodingScan f2({"CTA", "CTA", "TTG", "CTA"});
  const tmutholder& t2 = f2.Table();
  EXPECT_EQ(std::tuple(t2.message, Briefs(t2)), std::tuple("", Names{"1 C>T 3", "3 A>G 3"}));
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
      EXPECT_EQ(std::tuple(CarrierRows(m), m.derivedLetter), std::tuple(std::vector<int>{3}, 'C'));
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
  // The rarer outgroup codon is ancestral.
  EXPECT_EQ(Briefs(t), (Names{"12 G>A 3,4,5"}));
  EXPECT_EQ(std::tuple(t.mutations[0].isFixed, t.mutations[0].outgroupIndex,
                       t.mutations[0].outgroupLetter),
            std::tuple(false, 1, 'G'));
}

}  // namespace
