// SPDX-License-Identifier: GPL-3.0-or-later
// McDonald-Kreitman test: Fisher's exact P, the G-test, NI and alpha of the paper's Adh table
// and of small tables worked by hand, and the sites of a coding alignment counted by hand.
#include "analysis/McDonaldKreitman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "ScanFixture.h"

namespace {

TEST(McDonaldKreitmanTest, AdhTableOfThePaper) {
  // McDonald and Kreitman (1991), Adh of D. melanogaster, simulans and yakuba: Dn 7, Ds 17,
  // Pn 2, Ps 42. The paper's P = 0.006 is its G-test with Williams' correction: G = 7.43.
  // Fisher's exact test of the same table: the tables with a = 7..9 (a = Dn, margins 24, 44,
  // 9, 59; N = 68) are the ones no more probable than the observed one,
  // sum C(9,a) C(59,24-a) / C(68,24) = 0.0073272 (the paper's table has no other as extreme).
  const MKResult r = McDonaldKreitmanTest({7, 17, 2, 42});
  EXPECT_NEAR(r.fisherP, 0.0073272, 5e-7);
  EXPECT_NEAR(r.g, 7.4327, 5e-4);
  EXPECT_NEAR(r.gP, 0.006, 5e-4);
  // NI = (2/42) / (7/17) = 34/294; alpha = 1 - (17 * 2) / (7 * 42) = 260/294.
  EXPECT_NEAR(r.ni, 34.0 / 294, 1e-12);
  EXPECT_NEAR(r.alpha, 260.0 / 294, 1e-12);
}

TEST(McDonaldKreitmanTest, SmallTablesAndUndefinedValues) {
  // Fisher by hand: [3 1; 1 3] has margins 4, 4, 4, 4 of N = 8; P(a) = C(4,a) C(4,4-a) / 70:
  // 1, 16, 36, 16, 1 for a = 0..4, so P = (1 + 16 + 16 + 1) / 70. [2 2; 2 2] is the most
  // probable table: P = 1. [10 0; 0 10]: 2 / C(20,10) = 2 / 184756.
  struct Case {
    MKCounts c;
    double p, ni, alpha;
  };
  const double na = std::nan("");
  const Case cases[] = {
      {{3, 1, 1, 3}, 34.0 / 70, 1.0 / 9, 8.0 / 9},
      {{2, 2, 2, 2}, 1, 1, 0},
      {{10, 0, 0, 10}, 2.0 / 184756, na, 1},
      // No synonymous polymorphism: NI and alpha divide by Ps. Margins 6, 7, 2 of N = 9:
      // C(7,a) C(2,6-a) = 35, 42, 7 for a = 4..6 of C(9,6) = 84; P = (35 + 7) / 84.
      {{4, 2, 3, 0}, 42.0 / 84, na, na},
      // No fixed replacement: NI divides by Dn/Ds = 0, alpha by Dn. Margins 5, 2, 8 of
      // N = 10: C(2,a) C(8,5-a) = 56, 140, 56 for a = 0..2 of 252; P = 112 / 252.
      {{0, 5, 2, 3}, 112.0 / 252, na, na},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.c.dn << " " << k.c.ds << " " << k.c.pn << " " << k.c.ps);
    const MKResult r = McDonaldKreitmanTest(k.c);
    EXPECT_NEAR(r.fisherP, k.p, 1e-9);
    for (const auto& [got, want] : {std::pair(r.ni, k.ni), std::pair(r.alpha, k.alpha)}) {
      EXPECT_EQ(std::isnan(got), std::isnan(want));
      if (!std::isnan(want)) {
        EXPECT_NEAR(got, want, 1e-12);
      }
    }
  }
  EXPECT_TRUE(std::isnan(McDonaldKreitmanTest({}).fisherP));
  EXPECT_TRUE(std::isnan(FisherExactTwoSided(-1, 2, 3, 4)));
}

TEST(CountMKSites, CodingAlignmentCountedByHand) {
  // Five codons, one CDS; groups X = s1..s3, Y = s4..s6, s7 the outgroup.
  //  col 3  ATG/ATA (Met/Ile): X G, Y A             fixed X-Y, replacement
  //  col 6  AAA/AAG (Lys):     X A, Y G             fixed X-Y, synonymous
  //  col 7  CTG/ATG (Leu/Met): s4 only               polymorphic in Y, replacement
  //  col 9  CTG/CTA (Leu):     s2 and s5             polymorphic in X and Y: one site
  //  col 12 GCA/GCG (Ala):     s1; outgroup GCT      polymorphic in X; against the outgroup
  //                                                  (which orients no change of a codon
  //                                                  only it has) polymorphic and
  //                                                  fixed (no letter shared)
  //  col 15 TTT (Phe), outgroup TTA (Leu)           fixed against the outgroup, replacement
  ScanFixture f({"ATGAAACTGGCGTTT", "ATGAAACTAGCATTT", "ATGAAACTGGCATTT", "ATAAAGATGGCATTT",
                 "ATAAAGCTAGCATTT", "ATAAAGCTGGCATTT", "ATGAAACTGGCTTTA"});
  f.AllCds(false);
  f.Assign(7, kOutgroupKey);
  ASSERT_TRUE(f.Scan(Options(0)));
  samptype x(7), y(7), ingroup(7), outgroup(7);
  for (int k = 0; k < 3; ++k) x.Set(k), y.Set(k + 3);
  for (int k = 0; k < 6; ++k) ingroup.Set(k);
  outgroup.Set(6);
  auto tuple = [](const MKCounts& c) { return std::tuple(c.dn, c.ds, c.pn, c.ps); };
  EXPECT_EQ(tuple(CountMKSites(f.Table(), 0, 0, x, y)), std::tuple(1, 1, 1, 2));
  // Against the outgroup, cols 3, 6, 7, 9 and 12 vary in the ingroup; 12 and 15 are fixed.
  EXPECT_EQ(tuple(CountMKSites(f.Divergence(), 0, 0, ingroup, outgroup)), std::tuple(1, 1, 2, 3));
  // Columns 1..6 only: the two fixed sites.
  EXPECT_EQ(tuple(CountMKSites(f.Table(), 1, 6, x, y)), std::tuple(1, 1, 0, 0));
  // A sequence in both sides counts in x: s4 joins X, so cols 3 and 6 vary within X and share
  // a letter with Y; polymorphic are cols 3, 7 (replacement) and 6, 9, 12.
  samptype overlap = x;
  overlap.Set(3);
  EXPECT_EQ(tuple(CountMKSites(f.Table(), 0, 0, overlap, y)), std::tuple(0, 0, 2, 3));
}

}  // namespace
