// SPDX-License-Identifier: GPL-3.0-or-later
// Tail P-values and central intervals of simulated values, and the report block built from
// them, on small hand-counted sets.
#include "analysis/SimulatedPValues.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/RecordingServices.h"

namespace {

TEST(SimulatedPValues, TailsCountTiesOnBothSidesAndQuantilesInterpolate) {
  // P_lower = (1 + #{x <= obs}) / (R + 1), P_upper = (1 + #{x >= obs}) / (R + 1), two-sided
  // min(1, 2 min); quantile at h = (R - 1) p between order statistics (Hyndman-Fan type 7):
  // for 1..10, h = 0.225 -> 1.225 and h = 8.775 -> 9.775; for {2, 2, 2, 5}, h = 0.075 -> 2 and
  // h = 2.925 -> 2 + 0.925 x 3 = 4.775.
  const std::vector<double> oneToTen = {7, 3, 10, 1, 5, 9, 2, 8, 6, 4};
  const struct {
    std::vector<double> values;
    double observed, lower, twoSided, low95, high95;
  } cases[] = {
      {oneToTen, 3, 4.0 / 11, 8.0 / 11, 1.225, 9.775},    // 3 at or below, 8 at or above
      {oneToTen, 0.5, 1.0 / 11, 2.0 / 11, 1.225, 9.775},  // below every value
      {oneToTen, 10, 1.0, 4.0 / 11, 1.225, 9.775},        // the largest: 1 at or above
      {{2, 2, 2, 5}, 2, 4.0 / 5, 1.0, 2, 4.775},          // ties count on both sides; capped
      {{2, 2, 2, 5}, 6, 1.0, 2.0 / 5, 2, 4.775},          // above every value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.observed);
    std::vector<double> values = c.values;
    const SimulatedTail t = TailOfSimulated(values, c.observed);
    EXPECT_NEAR(t.pLower, c.lower, 1e-12);
    EXPECT_NEAR(t.pTwoSided, c.twoSided, 1e-12);
    EXPECT_NEAR(t.low95, c.low95, 1e-12);
    EXPECT_NEAR(t.high95, c.high95, 1e-12);
  }
  std::vector<double> none;
  EXPECT_TRUE(std::isnan(TailOfSimulated(none, 0).pLower));
  EXPECT_TRUE(std::isnan(SortedQuantile(none, 0.5)));
}

TEST(SimulatedPValues, BlockAsksOnlyForDefinedChoicesAndGivesFourColumnsEach) {
  NeutralSimRequest asked;
  SimulatedPValueOptions options;
  options.run = true;
  bool cancel = false;
  options.simulate = [&](const NeutralSimRequest& q, IProgress&) {
    asked = q;
    NeutralSimValues v;
    v.values[static_cast<std::size_t>(SimStat::TajimaD)] = {7, 3, 10, 1, 5, 9, 2, 8, 6, 4};
    v.undefined[static_cast<std::size_t>(SimStat::TajimaD)] = 2;
    v.completed = 12;
    v.cancelled = cancel;
    return v;
  };
  NeutralSimRequest request;
  request.n = 6;
  request.segregating = 3;
  request.seed = 42;
  ObservedStats observed{};
  observed[static_cast<std::size_t>(SimStat::TajimaD)] = 3.0;
  observed[static_cast<std::size_t>(SimStat::ZnS)] = std::optional<double>();  // chosen, undefined
  RecordingProgress progress;
  const SimulatedBlock b = SimulatedPValueBlock(request, observed, options, progress);
  EXPECT_TRUE(asked.wanted[static_cast<std::size_t>(SimStat::TajimaD)]);
  EXPECT_FALSE(asked.wanted[static_cast<std::size_t>(SimStat::ZnS)]);
  EXPECT_FALSE(asked.wanted[static_cast<std::size_t>(SimStat::FuLiDstar)]);
  EXPECT_NE(b.text.find("12 replicates of the standard neutral model (infinite sites), n = 6, "
                        "S = 3, rho = 0, seed 42\r\n"
                        "Tajima D: P(lower tail) = 0.3636, P(two-sided) = 0.7273, 95% interval "
                        "= 1.2250 to 9.7750 (2 replicates undefined, left out)\r\n"),
            std::string::npos)
      << b.text;
  EXPECT_EQ(b.text.find("Kelly ZnS"), std::string::npos) << b.text;
  ASSERT_EQ(b.stats.size(), 8u);
  const char* columns[] = {"P(Tajima_D)",       "P2(Tajima_D)",     "CI95lo(Tajima_D)",
                           "CI95hi(Tajima_D)",  "P(Kelly ZnS)",     "P2(Kelly ZnS)",
                           "CI95lo(Kelly ZnS)", "CI95hi(Kelly ZnS)"};
  for (std::size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(columns[k]);
    EXPECT_EQ(b.stats[k].first, columns[k]);
    EXPECT_EQ(std::isnan(b.stats[k].second), k >= 4);
  }
  EXPECT_NEAR(b.stats[0].second, 4.0 / 11, 1e-12);

  // A cancelled simulation says so and gives no value.
  cancel = true;
  const SimulatedBlock c = SimulatedPValueBlock(request, observed, options, progress);
  EXPECT_TRUE(c.cancelled);
  EXPECT_NE(c.text.find("The simulations were cancelled."), std::string::npos) << c.text;
  EXPECT_EQ(c.text.find("P(lower tail)"), std::string::npos) << c.text;
  for (const auto& [column, value] : c.stats) EXPECT_TRUE(std::isnan(value)) << column;

  // No simulated statistic chosen: no block, no columns, nothing simulated.
  asked = NeutralSimRequest{};
  const SimulatedBlock none = SimulatedPValueBlock(request, ObservedStats{}, options, progress);
  EXPECT_TRUE(none.text.empty() && none.stats.empty());
  EXPECT_EQ(asked.n, 0);
}

}  // namespace
