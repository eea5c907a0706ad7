// SPDX-License-Identifier: GPL-3.0-or-later
// HKA test: a two-locus case worked by hand from the equations of Hudson, Kreitman and Aguade
// (1987), the estimates of three loci of different sample sizes against those equations, and
// the cases the test cannot be computed for.
#include "analysis/HKATest.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ScanFixture.h"

namespace {

double C(int n) {
  double s = 0;
  for (int j = 1; j < n; ++j) s += 1.0 / j;
  return s;
}

TEST(HKATest, TwoLociWorkedByHand) {
  // n = 5 at both loci: C = 25/12, C2 = 205/144. S = 10, 5; D = 20, 40.
  // sum theta = 15 / C = 7.2; T + 1 = 60 / 7.2 = 25/3; theta_i = (S_i + D_i) / (C + 25/3)
  // = 30 / 10.41667 = 2.88 and 45 / 10.41667 = 4.32. E(S) = 6, 9; E(D) = 24, 36;
  // Var(S) = 6 + 2.88^2 C2 = 17.808, 9 + 4.32^2 C2 = 35.568; Var(D) = 24 + 8.2944, 36 + 18.6624.
  // X^2 = 16/17.808 + 16/35.568 + 16/32.2944 + 16/54.6624 = 2.136463; 1 degree of freedom:
  // P = erfc(sqrt(X^2 / 2)) = 0.143833.
  const HKAResult r = HKATest({{"A", 5, 10, 20}, {"B", 5, 5, 40}});
  ASSERT_TRUE(r.whyNot.empty()) << r.whyNot;
  EXPECT_NEAR(r.T, 22.0 / 3, 1e-9);
  ASSERT_EQ(r.theta.size(), 2u);
  EXPECT_NEAR(r.theta[0], 2.88, 1e-9);
  EXPECT_NEAR(r.theta[1], 4.32, 1e-9);
  EXPECT_NEAR(r.expectedS[1], 9, 1e-9);
  EXPECT_NEAR(r.expectedD[0], 24, 1e-9);
  EXPECT_NEAR(r.chiSquare, 2.136463, 1e-6);
  EXPECT_EQ(r.df, 1);
  EXPECT_NEAR(r.p, 0.143833, 1e-6);
}

TEST(HKATest, EstimatesSolveThePapersEquationsForUnequalSamples) {
  const std::vector<HKALocus> loci = {{"A", 4, 3, 12.5}, {"B", 10, 20, 30}, {"C", 6, 2, 25}};
  const HKAResult r = HKATest(loci);
  ASSERT_TRUE(r.whyNot.empty()) << r.whyNot;
  double sumTheta = 0, sumThetaC = 0;
  for (std::size_t i = 0; i < loci.size(); ++i) {
    SCOPED_TRACE(loci[i].name);
    const double theta = r.theta[i];
    EXPECT_NEAR(loci[i].segregating + loci[i].divergence, theta * (C(loci[i].n) + r.T + 1), 1e-9);
    sumTheta += theta;
    sumThetaC += theta * C(loci[i].n);
  }
  EXPECT_NEAR(sumThetaC, 25, 1e-9);
  EXPECT_NEAR((r.T + 1) * sumTheta, 67.5, 1e-9);
  // Two degrees of freedom: the chi-square tail is exp(-X^2 / 2).
  EXPECT_EQ(r.df, 2);
  EXPECT_NEAR(r.p, std::exp(-r.chiSquare / 2), 1e-9);
}

TEST(HKATest, NotComputedWithoutTwoUsableLociOrVariation) {
  const std::vector<std::vector<HKALocus>> cases = {
      {{"A", 5, 10, 20}},
      {{"A", 5, 10, 20}, {"B", 1, 0, 3}},
      {{"A", 5, 0, 20}, {"B", 5, 0, 3}},
      {{"A", 5, 4, 0}, {"B", 5, 2, 0}},
  };
  for (const auto& loci : cases) {
    SCOPED_TRACE(loci.size());
    const HKAResult r = HKATest(loci);
    EXPECT_FALSE(r.whyNot.empty());
    EXPECT_TRUE(std::isnan(r.chiSquare) && std::isnan(r.p));
  }
}

TEST(HKALocusOf, SegregatingSitesAndMeanDivergenceOfAScannedDataset) {
  // Ingroup s1..s4, outgroup s5. Segregating in the ingroup: cols 2 and 4. Differences from
  // the outgroup: s1 cols 1, 5 (2); s2 cols 1, 2, 5 (3); s3 cols 1, 4, 5 (3); s4 cols 1, 2,
  // 4, 5 (4): D = 12 / 4 = 3.
  ScanFixture f({"AAAAA", "ACAAA", "AAATA", "ACATA", "GAAAC"});
  f.Assign(5, kOutgroupKey);
  ASSERT_TRUE(f.Scan(Options(0)));
  samptype ingroup(5);
  for (int k = 0; k < 4; ++k) ingroup.Set(k);
  const HKALocus l = HKALocusOf("L", f.Table(), f.Divergence(), ingroup, 4, kSiteAll, kMutAll);
  EXPECT_EQ(l.n, 4);
  EXPECT_DOUBLE_EQ(l.segregating, 2);
  EXPECT_DOUBLE_EQ(l.divergence, 3);
}

}  // namespace
