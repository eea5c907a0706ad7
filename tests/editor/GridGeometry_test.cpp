// SPDX-License-Identifier: GPL-3.0-or-later
// Grid pixel arithmetic: columns, boundaries, window, zoom, ruler, rows. Expected values are
// worked out by hand from the formulas the grid follows (shown next to each case).
#include "editor/GridGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

#include "editor/TraceGeometry.h"
#include "model/ModelChecks.h"

namespace {
LetterLayout Layout(double lw, int left, int first) {
  LetterLayout l;
  l.letterWidth = lw;
  l.left = left;
  l.letterMargin = 3;
  l.firstVisibleCol = first;
  return l;
}
}  // namespace

TEST(GridColumnX, ColumnsCellsRowsAndRulerMarks) {
  EXPECT_EQ(ColumnX(Layout(12, 130, 5), 5), 133);
  EXPECT_EQ(ColumnX(Layout(12, 130, 5), 7), 157);   // 133 + 2 * 12
  EXPECT_EQ(ColumnX(Layout(7.5, 130, 5), 8), 155);  // 133 + trunc(22.5)
  EXPECT_EQ(ColumnX(Layout(12, 130, 5), 3), 109);   // left of the window: 133 - 24
  // 1e-15 pixels per column: every column of a 5000-column alignment sits on the first pixel.
  EXPECT_EQ(ColumnX(Layout(1e-15, 130, 1), 5000), 133);
  // Wide zoom far away from the window: clamped, not wrapped into a negative number.
  EXPECT_GT(ColumnX(Layout(20, 130, 1), INT_MAX), 1000000);
  EXPECT_LT(ColumnX(Layout(20, 130, INT_MAX), 1), -1000000);
  for (auto [width, cell] : {std::pair{12.0, 12}, {2.5, 2}, {3.5, 4}, {0.3, 1}, {1e-15, 1}})
    EXPECT_EQ(LetterCellWidth(width), cell) << width;
  // Header 18 pixels, rows 23 pixels; y 133 would be row 6 of 5.
  for (auto [y, row] : {std::pair{5, 0}, {18, 1}, {40, 1}, {41, 2}, {133, -1}, {-1, -1}})
    EXPECT_EQ(RowAtY(y, 18, 23, 1, 5), row) << y;
  EXPECT_EQ(std::tuple(RowAtY(18, 18, 23, 3, 5), RowAtY(30, 18, 0, 1, 5)), std::tuple(3, -1));
  EXPECT_EQ(std::tuple(RowTop(3, 18, 23, 1), RowTop(3, 18, 23, 3), RowTop(2, 18, 23, 3)),
            std::tuple(64, 18, -1));
  // 100 / 10 = 10 is not below 10.
  for (auto [columns, step] : {std::pair{49, 10}, {99, 10}, {100, 20}, {250, 30}, {5000, 510}})
    EXPECT_EQ(RulerSpacing(columns), step) << columns;
  EXPECT_EQ(RulerColumns(Layout(12, 0, 1), 49, 8), (Ints{1, 10, 20, 30, 40}));
  // 56 columns at 1 pixel: spacing 10. "95" ends at 3 + 16 = 19, so 100 (x 8) and 110 (x 18)
  // are dropped; "120" (x 28) ends at 52, dropping 130 and 140; 150 sits at 58.
  EXPECT_EQ(RulerColumns(Layout(1, 0, 95), 150, 8), (Ints{95, 120, 150}));
  EXPECT_TRUE(RulerColumns(Layout(12, 0, 10), 5, 8).empty());
  for (auto [from, to, columns, window] : {std::tuple{10, 3, 100, ColumnWindow{3, 9}},
                                           {0, 1, 100, ColumnWindow{1, 1}},
                                           {-5, 40, 100, ColumnWindow{1, 39}},
                                           {50, 200, 120, ColumnWindow{50, 120}},
                                           {200, 300, 120, ColumnWindow{120, 120}},
                                           {1, 40, 0, ColumnWindow{1, 1}}})
    EXPECT_EQ(SetWindow(from, to, columns), window) << from << " " << to << " " << columns;
  // end requested = 1 + trunc(600 / 12) - 1 = 50, lowered by one when set.
  EXPECT_EQ(FitWindow(1, 600, 12, 1000), (ColumnWindow{1, 49}));
  EXPECT_EQ(FitWindow(101, 600, 12, 1000), (ColumnWindow{101, 149}));
  EXPECT_EQ(FitWindow(1, 600, 12, 30), (ColumnWindow{1, 30}));
  EXPECT_EQ(FitWindow(0, 600, 12, 1000), (ColumnWindow{1, 48}));
  EXPECT_EQ(FitWindow(1, 600, 1e-15, 5000), (ColumnWindow{1, 5000}));
  EXPECT_EQ(FitWindow(4000, 600, 1e-15, 5000), (ColumnWindow{4000, 5000}));
  EXPECT_EQ(ColumnsThatFit(600, 1e-15), 1073741824);
  EXPECT_EQ(ColumnsThatFit(600, 0), 0);
  EXPECT_DOUBLE_EQ(ZoomIn(12), 18);
  EXPECT_DOUBLE_EQ(ZoomIn(16), 20);  // 24 is above the maximum
  EXPECT_DOUBLE_EQ(ZoomOut(12), 8);
  EXPECT_DOUBLE_EQ(ZoomOut(12, 0), 6);  // no positive factor: halves
  EXPECT_DOUBLE_EQ(ZoomOut(12, -1), 6);
  EXPECT_DOUBLE_EQ(ZoomOut(1e-15), 1e-15);  // stays at the minimum
  EXPECT_DOUBLE_EQ(ZoomIn(-3), 1e-15);
  EXPECT_DOUBLE_EQ(ClampZoom(0), 1e-15);
  EXPECT_DOUBLE_EQ(FitZoom(610, 300, 12), 2.0);   // (610 - 10) / 300
  EXPECT_DOUBLE_EQ(FitZoom(1010, 10, 12), 20.0);  // 100 is above the maximum
  EXPECT_DOUBLE_EQ(FitZoom(5, 100, 12), 1e-15);   // negative width
  EXPECT_DOUBLE_EQ(FitZoom(610, 0, 12), 12.0);
  EXPECT_DOUBLE_EQ(FitZoom(610, -4, 30), 20.0);
  EXPECT_TRUE(IsOutlineMode(5, 7));
  EXPECT_FALSE(IsOutlineMode(7, 7) || IsOutlineMode(10, 7));
}

TEST(GridBoundaryAtX, ClicksMapToLettersByCellsOrByPeaks) {
  // b = round((x - 130 - 3 - 5) / 12) + 1 - shift
  const LetterLayout l = Layout(12, 130, 1);
  EXPECT_EQ(BoundaryAtX(l, 133, 0), 1);  // -5/12 -> 0
  EXPECT_EQ(BoundaryAtX(l, 181, 0), 5);  // 43/12 = 3.58 -> 4
  EXPECT_EQ(BoundaryAtX(l, 192, 0), 5);  // 54/12 = 4.5 -> 4 (half to even)
  EXPECT_EQ(BoundaryAtX(l, 193, 0), 6);  // 55/12 = 4.58 -> 5
  EXPECT_EQ(BoundaryAtX(l, 181, 2), 3);  // the row starts two columns later
  EXPECT_EQ(BoundaryAtX(Layout(12, 130, 11), 181, 0), 15);
  // (1000 - 138) / 1e-15 is about 8.6e17: far beyond int, clamped instead of undefined.
  const int b = BoundaryAtX(Layout(1e-15, 130, 1), 1000, 0);
  EXPECT_GT(b, 1000000);
  EXPECT_EQ(BoundaryAtX(Layout(0, 130, 1), 1000, 0), b);  // a zero zoom counts as the smallest
  // Peaks 5, 15, 25, 35 at 10 samples per cell sit at columns 0.5 .. 3.5, i.e. at pixels
  // 3 + (c - 1) * 12 = -3, 9, 21, 33.
  const std::vector<std::int32_t> peaks{5, 15, 25, 35};
  const LetterLayout l2 = Layout(12, 0, 1);
  EXPECT_EQ(BoundaryFromPeaks(l2, 30, 0, peaks, 10), 3);    // 25: -3, 9, 21 lie left of it
  EXPECT_EQ(BoundaryFromPeaks(l2, 14, 0, peaks, 10), 1);    // 9 is not left of 9
  EXPECT_EQ(BoundaryFromPeaks(l2, 5000, 0, peaks, 10), 4);  // past the last peak
  EXPECT_EQ(BoundaryFromPeaks(l2, 30, 1, peaks, 10), 2);    // shift moves peaks one cell right
  EXPECT_EQ(BoundaryFromPeaks(l2, 30, 0, {}, 10), 0);
  // At 1 sample per cell peak 5 sits at column 5: pixel 3 + 4 * 12 = 51.
  const std::vector<std::int32_t> peaks2{5, 15};
  EXPECT_EQ(BoundaryFromPeaks(l2, 60, 0, peaks2, 0), 1);
  EXPECT_EQ(BoundaryFromPeaks(l2, 60, 0, peaks2, -3), 1);
}

// Trace view arithmetic; expected values worked out by hand from the stated formulas.
TEST(TraceFirstSample, KeepsThePeakInsideTheBoxSignalScalesFromTheBottom) {
  // (500 - 100) * 1 + 45 > 300: first = 500 - round(255) = 245.
  EXPECT_EQ(FirstSampleForPeak(500, 100, 300, 1.0), 245);
  // At 2 pixels per sample: 300 - round(255 / 2 = 127.5 -> 128) = 172.
  EXPECT_EQ(FirstSampleForPeak(300, 100, 300, 2.0), 172);
  // Less than 9 samples after the first: peak - 9.
  EXPECT_EQ(FirstSampleForPeak(105, 100, 300, 1.0), 96);
  // Already visible: unchanged.
  EXPECT_EQ(FirstSampleForPeak(200, 100, 300, 1.0), 100);
  // Never below 0.
  EXPECT_EQ(FirstSampleForPeak(5, 100, 300, 1.0), 0);
  // A zero scale counts as one pixel per sample instead of dividing by zero.
  EXPECT_EQ(FirstSampleForPeak(500, 100, 300, 0.0), 245);
  EXPECT_EQ(std::tuple(SignalY(1000, 0.05, 0, 100), SignalY(4000, 0.05, 0, 100),
                       SignalY(0, 0.05, 10, 100)),
            std::tuple(50, 0, 100));
  // A collapsed box (width 0) divides by nothing.
  for (auto [x, width, letters, letter] : {std::tuple{50, 100, 300, 150},
                                           {0, 100, 300, 1},
                                           {100, 100, 300, 300},
                                           {500, 100, 300, 300},
                                           {50, 0, 300, 1},
                                           {50, 100, 0, 0}})
    EXPECT_EQ(LetterAtOverviewX(x, width, letters), letter) << x << " " << width << " " << letters;
  TraceWindow w;
  w.firstSample = 100;
  w.scale = 2.0;
  w.margin = 3;
  // (203 - 3) / 2 = 100 samples wide: 100 .. 201, one more each side where the channel has it.
  const SampleRange r = VisibleSamples(w, 203, 1000);
  EXPECT_EQ(std::tuple(r.first, r.last, VisibleSamples(w, 203, 150).last),
            std::tuple(99, 201, 149));
  w.firstSample = 0;
  EXPECT_EQ(VisibleSamples(w, 203, 1000).first, 0);
  EXPECT_LT(VisibleSamples(w, 203, 0).last, VisibleSamples(w, 203, 0).first);
  TraceWindow v;
  v.firstSample = 0;
  v.scale = 2.0;
  v.margin = 3;
  const std::vector<std::int32_t> peaks{10, 22, 35, 47};
  EXPECT_EQ(LetterAtTraceX(3, v, peaks), 1);               // sample 0
  EXPECT_EQ(LetterAtTraceX(3 + 2 * 22, v, peaks), 2);      // exactly on peak 22
  EXPECT_EQ(LetterAtTraceX(3 + 2 * 22 + 1, v, peaks), 3);  // sample 22.5
  v.firstSample = 20;
  EXPECT_EQ(LetterAtTraceX(3 + 2 * 10, v, peaks), 3);  // sample 30
  TraceWindow v2;
  v2.firstSample = 0;
  v2.scale = 1.0;
  EXPECT_EQ(LetterAtTraceX(5000, v2, {10, 22, 35, 47}), 4);
  EXPECT_EQ(LetterAtTraceX(50, v2, {}), 0);
  v2.scale = 0;  // counts as 1
  EXPECT_EQ(LetterAtTraceX(3 + 30, v2, {10, 22, 35, 47}), 3);
}
