// SPDX-License-Identifier: GPL-3.0-or-later
// Plot viewer geometry: number orders, ranges, axes, Y ticks of tiny and huge ranges, CSV.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "common/ColorScheme.h"
#include "common/PlotGeometry.h"

namespace {

tser Series(std::initializer_list<std::pair<double, double>> xy) {
  tser s;
  s.name = "s";
  for (auto [x, y] : xy) {
    TSerPoint p;
    p.x = x;
    p.y = y;
    p.yMin = y;
    p.yMax = y;
    s.points.push_back(p);
  }
  return s;
}

TEST(PlotGeometry, OrdersRangesAxesTicksAndCsv) {
  const PlotRanges none = ComputeRanges({}, false);
  EXPECT_EQ(std::tuple(none.xMin, none.xMax, none.yMin, none.yMax), std::tuple(0, 1, 0, 1));
  const PlotRanges one = ComputeRanges({Series({{0, 3}})}, false);
  EXPECT_EQ(std::tuple(one.xMin, one.xMax, one.yMin, one.yMax), std::tuple(0, 1, 0, 3));
  tser hidden = Series({{100, 100}});
  hidden.visible = false;
  tser whiskers = Series({{1, 2}, {3, 4}});
  whiskers.points[1].yMax = 7;
  whiskers.points[0].yMin = -1;
  const PlotRanges w = ComputeRanges({whiskers, hidden}, true);
  EXPECT_EQ(std::tuple(w.xMin, w.xMax, w.yMin, w.yMax), std::tuple(1, 3, -1, 7));
  EXPECT_EQ(ComputeRanges({whiskers}, false).yMin, 2);
  EXPECT_EQ(std::tuple(DecimalOrder(0), DecimalOrder(1), DecimalOrder(-5), DecimalOrder(10)),
            std::tuple(1, 0, 1, 2));
  EXPECT_EQ(std::tuple(DecimalOrder(99), DecimalOrder(100), DecimalOrder(0.5), DecimalOrder(0.05)),
            std::tuple(2, 3, -1, -2));
  EXPECT_EQ(std::tuple(PlotNumberText(0.05), PlotNumberText(12.5)), std::tuple("0.05", "12.50"));
  PlotFrame f;
  f.width = 200;
  f.height = 100;
  f.margin = 30;
  f.r = ComputeRanges({Series({{-10, -2}, {10, 2}})}, false);
  EXPECT_EQ(f.XAxisRow(), 50);  // y = 0 halfway up
  EXPECT_EQ(std::tuple(f.YAxisColumn(), f.Column(10), f.Column(-10), f.Row(2), f.Row(-2)),
            std::tuple(100, 170, 30, 30, 70));
  f.r = ComputeRanges({Series({{1, 1}, {2, 3}})}, false);
  EXPECT_EQ(f.XAxisRow(), 70);  // y-min above 0: the axis at the bottom margin
  EXPECT_EQ(f.YAxisColumn(), 30);
  PlotFrame g;
  g.width = 300;
  g.height = 560;
  g.margin = 30;
  g.r = ComputeRanges({Series({{1, 0}, {2, 0.05}})}, false);
  const auto ticks = ComputeYTicks(g, 12);
  ASSERT_EQ(ticks.size(), 6u);
  EXPECT_EQ(std::tuple(ticks[0].text, ticks[1].text, ticks[5].text, ticks[0].row, ticks[5].row),
            std::tuple("0.00", "0.01", "0.05", 530, 30));
  PlotFrame hf;
  hf.width = 300;
  hf.height = 460;
  hf.margin = 30;
  hf.r = ComputeRanges({Series({{1, 0}, {2, 5e8}})}, false);
  const auto hticks = ComputeYTicks(hf, 12);
  ASSERT_EQ(hticks.size(), 6u);
  for (std::size_t k = 0; k < hticks.size(); ++k) EXPECT_DOUBLE_EQ(hticks[k].value, 1e8 * k);
  EXPECT_EQ(hticks[1].row, 350);
  // 10^9 and beyond: bounded work, labels at the ends.
  hf.r = ComputeRanges({Series({{1, 0}, {2, 1e9}})}, false);
  const auto big = ComputeYTicks(hf, 12);
  ASSERT_FALSE(big.empty());
  EXPECT_DOUBLE_EQ(big.back().value, 1e9);
  hf.r = ComputeRanges({Series({{1, -3e15}, {2, 4e15}})}, false);
  EXPECT_LE(ComputeYTicks(hf, 12).size(), 40u);
  // Labels keep one text height apart: a 40 pixel high plot of 0..10 has room for few.
  hf.height = 100;
  hf.r = ComputeRanges({Series({{1, 0}, {2, 10}})}, false);
  const auto tight = ComputeYTicks(hf, 12);
  for (std::size_t k = 1; k < tight.size(); ++k) EXPECT_LE(tight[k].row, tight[k - 1].row - 12);
  tser s = Series({{1, 0.5}, {12, 2}});
  s.points[0].label = "a";
  EXPECT_EQ(SeriesToCsv(s),
            "Label,X-pos,Y-pos,Y-Max,Y-min\r\na,1, 0.5, 0.5, 0.5\r\n,12.00, 2.0, 2.0, 2.0\r\n");
}

}  // namespace

TEST(DefaultColorScheme, DefaultsAndTheMainMenuOffersSixteenColourSlots) {
  const ColorScheme s = DefaultColorScheme();
  // A green, T red, G black, C blue, other letters maroon, exons purple, SNPs yellow.
  EXPECT_EQ(std::vector<int>({s[kLetterAColor], s[kLetterTColor], s[kLetterGColor],
                              s[kLetterCColor], s[kOtherLetterColor], s[kBackgroundColor],
                              s[kExonColor], s[kSnpColor], s[kIndelColor]}),
            (std::vector<int>{0x008000, 0xFF0000, 0x000000, 0x0000FF, 0x800000, 0xFFFFFF, 0x800080,
                              0xFFFF00, 0x808080}));
  EXPECT_EQ(std::vector<int>(&s[kFirstMetricSlot], &s[kFirstMetricSlot] + 8),
            (std::vector<int>{5, 5, 7, 7, 5, 5, 5, 3}));
  const int c = RgbColor(12, 34, 56);
  EXPECT_EQ(std::vector<int>({RedOf(c), GreenOf(c), BlueOf(c)}), (std::vector<int>{12, 34, 56}));
  std::set<int> slots;
  for (const auto& item : MainColorMenuItems()) {
    EXPECT_LT(item.slot, kFirstMetricSlot) << item.caption;
    slots.insert(item.slot);
  }
  EXPECT_EQ(slots.size(), 16u);
  EXPECT_EQ(slots.count(kSelectedSeqColor), 0u);  // only the editor window offers it
}
