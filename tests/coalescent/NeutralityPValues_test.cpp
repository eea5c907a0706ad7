// SPDX-License-Identifier: GPL-3.0-or-later
// The neutrality report's simulated P-values: Tajima's D of the replicates against Tajima's
// (1989) beta distribution, seeded runs that repeat, and the report's block with its progress
// and cancel.
#include "coalescent/NeutralityPValues.h"

#include <gtest/gtest.h>
#include <libalglib/specialfunctions.h>

#include <algorithm>
#include <cmath>

#include "analysis/NeutralityAnalysis.h"
#include "analysis/ScanFixture.h"
#include "support/RecordingServices.h"

namespace {

// Tajima (1989), eqs. 38-40 and 43-45: D between D_min = (2/n - 1/a1) / sqrt(e2) and D_max =
// (n / (2 (n - 1)) - 1/a1) / sqrt(e2) (n even; (n + 1) / (2n) for n odd) taken as a beta
// distribution with mean 0 and variance 1, so (D - D_min) / (D_max - D_min) ~ Beta(beta, alpha)
// with alpha = -(1 + D_min D_max) D_max / (D_max - D_min), beta = (1 + D_min D_max) D_min /
// (D_max - D_min). P(D <= d) by ALGLIB's incomplete beta function.
double TajimaBetaCdf(int n, double d) {
  double a1 = 0, a2 = 0;
  for (int i = 1; i < n; ++i) {
    a1 += 1.0 / i;
    a2 += 1.0 / (static_cast<double>(i) * i);
  }
  const double nd = n;
  const double b2 = 2 * (nd * nd + nd + 3) / (9 * nd * (nd - 1));
  const double c2 = b2 - (nd + 2) / (a1 * nd) + a2 / (a1 * a1);
  const double e2 = c2 / (a1 * a1 + a2);
  const double dMin = (2 / nd - 1 / a1) / std::sqrt(e2);
  const double top = n % 2 == 0 ? nd / (2 * (nd - 1)) : (nd + 1) / (2 * nd);
  const double dMax = (top - 1 / a1) / std::sqrt(e2);
  const double alpha = -(1 + dMin * dMax) * dMax / (dMax - dMin);
  const double beta = (1 + dMin * dMax) * dMin / (dMax - dMin);
  return alglib::incompletebeta(beta, alpha, (d - dMin) / (dMax - dMin));
}

NeutralSimRequest Request(int n, int S, int replicates, std::uint64_t seed) {
  NeutralSimRequest q;
  q.n = n;
  q.segregating = S;
  q.replicates = replicates;
  q.seed = seed;
  q.label = "test";
  return q;
}

TEST(NeutralityPValues, TajimaDLowerTailFollowsTajimasBeta) {
  // The beta is an approximation, not D's law. Held at S = 20 the S mutations fall on each
  // genealogy by branch length, as ms -s places them; a model of that method put P(D <= d)
  // within 0.02 of the beta at d = -1.8, -1.5, -1.0 for n = 10 and 50, and scrm 1.7.4 with
  // theta = 20 / a1 within 0.017 for n = 10, 30, 50 (0.07 nearer the centre, so only the lower
  // tail is compared). 4,000 replicates add up to 3 x sqrt(0.17 x 0.83 / 4000) = 0.018 of
  // Monte Carlo error: tolerance 0.045. Mutations thrown node by node with Poisson counts until
  // S is reached land 0.05 to 0.06 above the beta at n = 50, d = -1.
  const struct {
    int n;
    bool onTheta;
  } cases[] = {{10, false}, {50, false}, {30, true}};
  NullProgress progress;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n << (c.onTheta ? " on theta" : " on S"));
    NeutralSimRequest q = Request(c.n, 20, 4000, 2024);
    q.conditionOnTheta = c.onTheta;
    q.wanted[static_cast<std::size_t>(SimStat::TajimaD)] = true;
    NeutralSimValues v = SimulateNeutralSample(q, progress);
    ASSERT_EQ(v.completed, 4000) << v.error;
    auto& d = v.values[static_cast<std::size_t>(SimStat::TajimaD)];
    // Held at S = 20 every replicate has a D; on theta only those without a segregating site
    // (P(S = 0) = prod i / (i + theta), 3e-8 for n = 30) lack one.
    EXPECT_EQ(
        static_cast<long long>(d.size()) + v.undefined[static_cast<std::size_t>(SimStat::TajimaD)],
        4000);
    EXPECT_GE(d.size(), 3990u);
    for (const double at : {-1.8, -1.5, -1.0}) {
      SCOPED_TRACE(at);
      EXPECT_NEAR(TailOfSimulated(d, at).pLower, TajimaBetaCdf(c.n, at), 0.045);
    }
  }
}

TEST(NeutralityPValues, SameSeedRepeatsExactlyAndAnotherDoesNot) {
  NullProgress progress;
  NeutralSimRequest q = Request(12, 10, 200, 77);
  q.rho = 5;
  q.wanted.fill(true);
  const NeutralSimValues a = SimulateNeutralSample(q, progress);
  const NeutralSimValues b = SimulateNeutralSample(q, progress);
  q.seed = 78;
  const NeutralSimValues c = SimulateNeutralSample(q, progress);
  for (int k = 0; k < kSimStatCount; ++k) {
    SCOPED_TRACE(SimStatCaption(static_cast<SimStat>(k)));
    const auto i = static_cast<std::size_t>(k);
    EXPECT_EQ(static_cast<long long>(a.values[i].size()) + a.undefined[i], 200);
    EXPECT_EQ(a.values[i], b.values[i]);
    EXPECT_NE(a.values[i], c.values[i]);
  }
}

TEST(NeutralityPValues, OrientedStatisticsCentreOnZeroUnderNeutrality) {
  // theta_pi, theta_L and theta_W all estimate theta under the standard neutral model, so H and
  // E (Zeng et al. 2006) centre on 0 with a variance near 1: the mean of 1,000 replicates lies
  // within 0.15 (about 5 standard errors). Carriers taken for the ancestral state would put
  // theta_L near (n a_n - n + 1) / (n - 1) = 2.7 theta for n = 20 and the means far off.
  NullProgress progress;
  NeutralSimRequest q = Request(20, 20, 1000, 31);
  q.conditionOnTheta = true;
  q.wanted[static_cast<std::size_t>(SimStat::FayWuH)] = true;
  q.wanted[static_cast<std::size_t>(SimStat::ZengE)] = true;
  const NeutralSimValues v = SimulateNeutralSample(q, progress);
  for (const SimStat s : {SimStat::FayWuH, SimStat::ZengE}) {
    SCOPED_TRACE(SimStatCaption(s));
    const auto& values = v.values[static_cast<std::size_t>(s)];
    ASSERT_GE(values.size(), 990u);
    double mean = 0;
    for (const double x : values) mean += x / static_cast<double>(values.size());
    EXPECT_NEAR(mean, 0, 0.15);
  }
  // H and E of a sample whose outgroup orients only some mutations take as many of each
  // replicate's: none leaves them undefined everywhere, a number above any replicate's changes
  // nothing.
  for (const int oriented : {0, 1000}) {
    SCOPED_TRACE(oriented);
    q.oriented = oriented;
    const NeutralSimValues w = SimulateNeutralSample(q, progress);
    for (const SimStat s : {SimStat::FayWuH, SimStat::ZengE}) {
      const auto i = static_cast<std::size_t>(s);
      if (oriented == 0)
        EXPECT_TRUE(w.values[i].empty() && w.undefined[i] == 1000);
      else
        EXPECT_EQ(w.values[i], v.values[i]);
    }
  }
}

// Sample s1..s6 (s7 the outgroup): S = 3; pop1 = s1..s3 with one segregating site.
struct PValueProject : ScanFixture {
  PValueProject()
      : ScanFixture({"AAAAAAAAAA", "AAAAAAAAAA", "TAAAAAAAAA", "TAAAACAAAA", "TAAAACAAAG",
                     "AAAAAAAAAG", "AAAAAAAAAA"}) {
    ds->dsName = "Locus";
    const int pop1 = AddGroup("pop1");
    for (int r = 1; r <= 3; ++r) Assign(r, pop1);
    Assign(7, kOutgroupKey);
    InitAnalysisSelection(proj);
  }
};

TEST(NeutralityPValues, ReportBlockPerGroupWithProgressAndCancel) {
  PValueProject p;
  FrameOptions fo;
  fo.tableToWin = true;
  fo.popOut = true;
  NeutralityRunOptions no;
  no.pvalues.run = true;
  no.pvalues.replicates = 300;
  no.pvalues.seed = 9;
  no.pvalues.simulate = CoalescentNeutralSimulator();
  const AnalysisOutput out = RunNeutrality(p.proj, fo, no, p.svc);
  ASSERT_TRUE(out.error.empty()) << out.error;
  EXPECT_FALSE(out.cancelled);
  // The outgroup is no part of the simulated sample; pop1's D is undefined (c1 = 0 for n = 3
  // and S = 1), so nothing is simulated for it.
  EXPECT_TRUE(Has(out.report,
                  "P-values from coalescent simulations:\r\n300 replicates of the standard neutral "
                  "model (infinite sites), n = 6, S = 3, rho = 0, seed 9\r\nTajima D: P(lower "
                  "tail) = "))
      << out.report;
  EXPECT_TRUE(Has(out.report, "No chosen statistic is defined for this sample.")) << out.report;
  bool simulating = false;
  for (const std::string& s : p.svc.progress.statuses)
    simulating = simulating || s == "Simulating Locus";
  EXPECT_TRUE(simulating);
  ASSERT_FALSE(out.table.empty());
  const auto& header = out.table[0];
  EXPECT_NE(std::find(header.begin(), header.end(), "CI95hi(Tajima_D)"), header.end());
  // A group without simulations still fills its columns (empty), so rows stay aligned.
  ASSERT_GE(out.popTable.size(), 2u);
  for (const auto& row : out.popTable) EXPECT_EQ(row.size(), out.popTable[0].size());

  PValueProject q;
  q.svc.progress.cancelAtStepReport = 2;
  const AnalysisOutput cut = RunNeutrality(q.proj, fo, no, q.svc);
  EXPECT_TRUE(cut.cancelled);
  EXPECT_TRUE(cut.error.empty()) << cut.error;
  EXPECT_TRUE(Has(cut.report, "The simulations were cancelled.")) << cut.report;
  EXPECT_FALSE(Has(cut.report, "P(lower tail)")) << cut.report;
}

}  // namespace
