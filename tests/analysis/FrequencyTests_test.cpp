// SPDX-License-Identifier: GPL-3.0-or-later
// Fu's Fs, R2, Fay and Wu's H and Zeng's E against values worked out by hand or evaluated in
// exact fractions (Python: Stirling numbers of the first kind as integers, logarithms to 60
// digits with decimal; the spectrum variances in Fraction before the square root).
#include "analysis/FrequencyTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MutTables.h"

namespace {

constexpr int kAll = kSiteAll;
constexpr int kAllMut = kMutAll;

TEST(FuFs, MatchesTheEwensFormulaInExactArithmetic) {
  struct Case {
    int n, haplotypes;
    double pi, fs;
  };
  const Case cases[] = {
      // By hand: |s(4, k)| = 6, 11, 6, 1 and S_4(1) = 24, so S' = 7/24 and Fs = ln(7/17).
      {4, 3, 1.0, -0.88730319500090278},
      // Chen and Temme (2020) print -0.7374915 for this case from an asymptotic estimate.
      {100, 30, 12.345, -0.73641837712286504},
      {10, 6, 89.0 / 45.0, -1.8620853860541400},
      // n = 500, theta = 5.5: S' near 1, around the middle, near 0 and at K = n.
      {500, 2, 5.5, 28.542450387437996},
      {500, 10, 5.5, 10.728497642308650},
      {500, 23, 5.5, 1.0353015385210852},
      {500, 24, 5.5, 0.64769330217362621},
      {500, 60, 5.5, -25.167705056193092},
      {500, 500, 5.5, -1782.9890027221981},
      {500, 2, 1.0 / 3.0, 2.0651210628059034},
      {500, 499, 250, -317.19508003627499},
      // n = 30000 by closed forms (mpmath, 40 digits): P(K = 1) = (n - 1)! theta / S_n(theta)
      // and P(K >= n - 1) = (theta^n + C(n, 2) theta^(n-1)) / S_n(theta).
      {30000, 2, 0.5, 5.2701246115295046},
      {30000, 29999, 100, -141765.84502840370},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " k " << c.haplotypes << " pi " << c.pi);
    const std::optional<double> fs = FuFsFromCounts(c.n, c.haplotypes, c.pi);
    ASSERT_TRUE(fs.has_value());
    EXPECT_NEAR(*fs, c.fs, 1e-9 * std::max(1.0, std::fabs(c.fs)));
  }
}

TEST(FrequencyTests, UndefinedCasesHaveNoValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct FsCase {
    int n, haplotypes;
    double pi;
  };
  // One sequence; haplotypes outside 1..n; no diversity; S' = 1 (one haplotype).
  for (const FsCase& c : {FsCase{1, 1, 1}, FsCase{4, 0, 1}, FsCase{4, 5, 1}, FsCase{4, 2, 0},
                          FsCase{4, 2, -1}, FsCase{4, 2, nan}, FsCase{4, 1, 0.5}}) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.haplotypes << " " << c.pi);
    EXPECT_FALSE(FuFsFromCounts(c.n, c.haplotypes, c.pi).has_value());
  }
  EXPECT_FALSE(R2FromCounts({1, 0, 0}, 0.5, 0).has_value());
  EXPECT_FALSE(R2FromCounts({1}, 0.5, 1).has_value());
  // Fewer than four sequences, or no segregating site.
  EXPECT_FALSE(FayWuHFromSpectrum(3, {0, 1, 0, 0}).has_value());
  EXPECT_FALSE(ZengEFromSpectrum(3, {0, 1, 0, 0}).has_value());
  EXPECT_FALSE(FayWuHFromSpectrum(5, {0, 0, 0, 0, 0, 0}).has_value());
  EXPECT_FALSE(ZengEFromSpectrum(5, {}).has_value());
  const tmutholder none = TableOf({}, 5);
  EXPECT_FALSE(fuFs(none, 0, 0, Everyone(5), kAll, kAllMut).has_value());
  EXPECT_FALSE(ramosOnsinsR2(none, 0, 0, Everyone(5), kAll, kAllMut).has_value());
  EXPECT_FALSE(fayWuH(none, 0, 0, Everyone(5), kAll, kAllMut).has_value());
}

TEST(FayWuHAndZengE, MatchTheFormulasOfZengEtAl) {
  struct Case {
    int n;
    std::vector<int> spectrum;
    double h, e;
  };
  // n = 4, one singleton, by hand: theta_pi - theta_L = 1/2 - 1/3, Var = (1/9) (6/11);
  // theta_L - theta_W = 1/3 - 6/11, Var = (2/3 - 6/11) (6/11); S = 1 drops the theta^2 terms.
  // The variance coefficients were checked in exact fractions against Fu's (1995) covariances
  // of the spectrum.
  const Case cases[] = {
      {4,
       {0, 1, 0, 0},
       (1.0 / 6.0) / std::sqrt(2.0 / 33.0),
       (-7.0 / 33.0) / std::sqrt(8.0 / 121.0)},
      {10, {0, 2, 1, 1, 0, 1, 0, 0, 0, 1}, -0.4903473414703884, 0.2795813400767999},
      // Derived variants at high frequency: H strongly negative, E positive.
      {10, {0, 0, 0, 0, 0, 0, 0, 0, 2, 3}, -5.461580944604537, 4.456637829716502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_NEAR(FayWuHFromSpectrum(c.n, c.spectrum).value_or(99), c.h, 1e-12);
    EXPECT_NEAR(ZengEFromSpectrum(c.n, c.spectrum).value_or(99), c.e, 1e-12);
  }
  // The divergence table of TenSequences has the n = 10 spectrum above; a fixed difference,
  // a mutation the outgroup cannot orient and an excluded one are left out.
  tmutholder t = TenSequences(true);
  t.mutations.push_back(TableOf({{70, FirstCarriers(4, 10), true}}, 10).mutations[0]);
  t.mutations.back().isFixed = true;
  t.mutations.push_back(TableOf({{80, FirstCarriers(9, 10), false}}, 10).mutations[0]);
  t.mutations.push_back(TableOf({{90, FirstCarriers(8, 10), true, false, true}}, 10).mutations[0]);
  EXPECT_NEAR(fayWuH(t, 0, 0, Everyone(10), kAll, kAllMut).value_or(99), -0.4903473414703884,
              1e-12);
  EXPECT_NEAR(zengE(t, 0, 0, Everyone(10), kAll, kAllMut).value_or(99), 0.2795813400767999, 1e-12);
  EXPECT_EQ(OrientedSpectrumOf(t, 0, 0, Everyone(10), kAll, kAllMut).ambiguousOutgroup, 2);
}

TEST(FuFsAndR2, OnAMutationTableTakeItsHaplotypesSingletonsAndSpan) {
  const tmutholder unoriented = TenSequences(false), oriented = TenSequences(true);
  const samptype all = Everyone(10);
  // Six haplotypes and pi = 89/45; positions 10..20 hold three haplotypes and pi = 2/5.
  EXPECT_NEAR(fuFs(unoriented, 0, 0, all, kAll, kAllMut).value_or(99), -1.8620853860541400, 1e-9);
  EXPECT_NEAR(fuFs(unoriented, 10, 20, all, kAll, kAllMut).value_or(99), -1.1639441102063862, 1e-9);
  // R2 = sqrt(sum (U_i - k/2)^2 / n) / S with k = 89/45, S = 6. Unoriented, the 9-carrier
  // mutation is a singleton of s10: U = 1, 1, 0 x 7, 1; oriented it is not: U = 1, 1, 0 x 8.
  // Without s1 (n = 9): U = 2 (s2), 0 x 7, 1 (s10), k = 29/18, S = 5.
  samptype withoutFirst = all;
  withoutFirst.Set(0, false);
  struct Case {
    const tmutholder* table;
    const samptype* mask;
    double r2;
  };
  for (const Case& c :
       {Case{&unoriented, &all, 0.13789769771208493}, Case{&oriented, &all, 0.14741717816119532},
        Case{&unoriented, &withoutFirst, 0.16339379077614158}}) {
    SCOPED_TRACE(c.r2);
    EXPECT_NEAR(ramosOnsinsR2(*c.table, 0, 0, *c.mask, kAll, kAllMut).value_or(99), c.r2, 1e-12);
  }
}

}  // namespace
