// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "common/PlatformRandom.h"
#include "common/ReportText.h"

TEST(RoundHalfEven, RoundingFormattingAndTheLinearGenerator) {
  EXPECT_EQ(std::tuple(RoundHalfEven(2.5), RoundHalfEven(3.5), RoundHalfEven(-2.5)),
            std::tuple(2, 4, -2));
  EXPECT_EQ(RoundHalfEven(2.5000001), 3);
  EXPECT_EQ(RoundHalfEvenInt(1e300), 2147483647);
  EXPECT_EQ(RoundHalfEvenInt(std::nan("")), -2147483647 - 1);
  EXPECT_EQ(std::tuple(FormatFixed(1.0 / 3, 3), FormatFixed(2.0, 0), FormatFixed(-0.0001, 2)),
            std::tuple("0.333", "2", "0.00"));
  EXPECT_EQ(FormatFixed(-1.25, 1), "-1.2");  // the binary value is exactly -1.25: tie to even
  EXPECT_EQ(std::tuple(FormatFixed(std::nan(""), 3), FormatReal(0.1)), std::tuple("NA", "0.1"));
  std::vector<double> values = {0.0,    -0.0,    0.03125, -0.03125,     0.00005,  2.5,
                                1e-300, -1e-300, 0.99995, 1e15,         -4e14,    1e20,
                                12.5,   0.125,   -0.125,  std::nan(""), INFINITY, -INFINITY};
  // Halves of the last decimal, exact in binary (ties go to the even digit) and not.
  for (int k = 0; k < 2000; ++k) values.push_back((2 * k + 1) / 2048.0);
  for (int k = 0; k < 2000; ++k) values.push_back(-(2 * k + 1) * 0.00005);
  PlatformRandom rng(3);
  for (int k = 0; k < 20000; ++k) {
    const double u = (rng.Next() / 4294967296.0 - 0.5) * std::pow(10.0, rng.NextInt(16) - 8);
    values.push_back(u);
  }
  for (int decimals = 0; decimals <= 7; ++decimals)
    for (const double v : values) {
      std::string out = "x";
      AppendFixed(out, v, decimals);
      ASSERT_EQ(out, "x" + FormatFixed(v, decimals)) << v << " with " << decimals;
    }
  PlatformRandom r2(1);
  EXPECT_EQ(r2.Next(), 134775814u);
  EXPECT_EQ(r2.Next(), static_cast<std::uint32_t>(134775814ull * 134775813ull + 1));
  PlatformRandom a(42), b(42);
  for (int i = 0; i < 100; ++i) {
    const int x = a.NextInt(7);
    EXPECT_EQ(x, b.NextInt(7));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 7);
  }
  // Random(m) is the high half of state * m.
  PlatformRandom c(0);
  const std::uint32_t s = 1;  // 0 * 134775813 + 1
  EXPECT_EQ(c.NextInt(1000), static_cast<int>((std::uint64_t{s} * 1000) >> 32));
  EXPECT_EQ(PlatformRandom(5).NextInt(0), 0);
}

TEST(TableToCsv, CsvCellsEndWithACommaAndStatusNamesRowColumnAndValue) {
  EXPECT_EQ(TableToCsv({{"a", "b"}, {"c", "d"}}), "a,b,\r\nc,d,\r\n");
  EXPECT_EQ(TableToCsv({{"", "Pi"}, {"locus1", ""}}), ",Pi,\r\nlocus1,,\r\n");
  EXPECT_EQ(TableToCsv({}), "");
  EXPECT_EQ(TableToCsv({{"1,5", "say \"x\"", "two\nlines", "plain"}}),
            "\"1,5\",\"say \"\"x\"\"\",\"two\nlines\",plain,\r\n");
  const TableCells t{{"", "Pi", "Theta"}, {"locus1", "0.01", "0.02"}, {"locus2", "0.03"}};
  EXPECT_EQ(TableStatusText(t, 1, 2), "locus1 : Theta = 0.02");
  EXPECT_EQ(TableStatusText(t, 2, 1), "locus2 : Pi = 0.03");
  EXPECT_EQ(TableStatusText(t, 0, 0), " :  = ");
  EXPECT_EQ(TableStatusText(t, 2, 2), "");  // short row: no such cell
  EXPECT_EQ(TableStatusText(t, -1, 0), "");
  EXPECT_EQ(TableStatusText(t, 3, 0), "");
  EXPECT_EQ(WithCrLf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(WithCrLf("\n\n"), "\r\n\r\n");
  EXPECT_EQ(WithCrLf("\r\r\n"), "\r\n\r\n");
}
