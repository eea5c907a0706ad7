// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the pairwise LD outputs, distance bins, the assembly scan and its split.
#include "analysis/LDOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MutTables.h"
#include "ScanFixture.h"

namespace {

// Eight sequences. Column 5 holds two SNPs; the SNP at 130 has one carrier and the one at 140
// all but one: both fail the pairwise filter (2 <= carriers <= 6).
tmutholder EightSequences() {
  return TableOf({{3, "11110000"},
                  {5, "11000000"},
                  {5, "00001100"},
                  {120, "11111100"},
                  {130, "10000000"},
                  {140, "11111110"}},
                 8);
}

LDPairChoices WindowOf(int distance) {
  LDPairChoices c;
  c.maxDistance = distance;
  c.averageR2 = true;
  return c;
}

TEST(LDSequentialOutput, WindowPairsDistanceBinsAndWholeLengthChosenValues) {
  const tmutholder t = EightSequences();
  DprimeCache cache;
  const LDSequentialText out = LDSequentialOutput(t, Everyone(8), "ds", 150, WindowOf(100), &cache);
  // (3, 5a): pA 1/2, pB 1/4, pAB 1/4: D 1/8 = Dmax, R 1/8 / sqrt(3/64), chi 8 R^2 = 8/3.
  // (3, 5b): disjoint: D -1/8 = -min(1/8, 3/8). (5a, 5b): D -1/16, R -1/3, chi 8/9.
  // P with 1 df is erfc(sqrt(chi / 2)) (python3 math.erfc): 0.10247 and 0.34578.
  EXPECT_EQ(out.pairs,
            "Dataset,SNP1 position,SNP2 position, SNP1 freq, SNP2 freq,D,Dprim,R,chi^2,"
            "chi^2 df,P(chi^2)\r\n"
            "ds, 3, 5, 4, 2, 0.1250, 1.0000, 0.5774, 2.6667, 1, 0.1025\r\n"
            "ds, 3, 5, 4, 2, -0.1250, -1.0000, -0.5774, 2.6667, 1, 0.1025\r\n"
            "ds, 5, 5, 2, 2, -0.0625, -1.0000, -0.3333, 0.8889, 1, 0.3458\r\n");
  // Two bins (150 / 100 + 1); bin 0 holds r^2 1/3, 1/3, 1/9 (mean 7/27); bin 1 is empty.
  EXPECT_EQ(out.hist, "bins:, 1, 101, \r\nds, 0.26, NA, \r\n");
  double x = 0;
  ASSERT_TRUE(cache.Find(2, 1, x));
  EXPECT_DOUBLE_EQ(x, -1.0);
  EXPECT_EQ(cache.Size(), 3u);
  DprimeCache fresh;
  LDPairChoices c;
  c.D = c.chiSquare = false;
  const LDSequentialText whole = LDSequentialOutput(t, Everyone(8), "ds", 150, c, &fresh);
  // Six pairs of the four SNPs; (3, 120): D = 1/2 - 3/8 = Dmax 1/8, R = 1/8 / sqrt(3/64).
  EXPECT_EQ(whole.pairs,
            "Dataset,SNP1 position,SNP2 position, SNP1 freq, SNP2 freq,Dprim,R\r\n"
            "ds, 3, 5, 4, 2, 1.0000, 0.5774\r\n"
            "ds, 3, 5, 4, 2, -1.0000, -0.5774\r\n"
            "ds, 3, 120, 4, 6, 1.0000, 0.5774\r\n"
            "ds, 5, 5, 2, 2, -1.0000, -0.3333\r\n"
            "ds, 5, 120, 2, 6, 1.0000, 0.3333\r\n"
            "ds, 5, 120, 2, 6, 1.0000, 0.3333\r\n");
  EXPECT_TRUE(whole.hist.empty());
}

TEST(LDCrossTable, DBelowDprimeAboveAndRowsEndBeyondTheWindow) {
  const tmutholder t = EightSequences();
  DprimeCache cache;
  const std::string d = LDCrossTable(t, Everyone(8), "ds", 150, WindowOf(100), true, &cache);
  EXPECT_EQ(d,
            "ds, Xtab-LD-output: SNP positions are in the top row and left column. D-values are "
            "below diagonal (bottom left). D'-values are above diagonal (top right).\r\n"
            "SNPs:,3,5,5,120\r\n"
            "3,NA, 1.0000, -1.0000\r\n"
            "5, 0.1250,NA, -1.0000\r\n"
            "5, -0.1250, -0.0625,NA\r\n"
            "120, , , ,NA\r\n"
            "\r\n");
  LDPairChoices c = WindowOf(100);
  c.R = false;
  const std::string r = LDCrossTable(t, Everyone(8), "ds", 150, c, false, &cache);
  EXPECT_EQ(r,
            "ds, Xtab-LD-output: SNP positions are in the top row and left column. Chi^2-values "
            "are above diagonal (top right).\r\n"
            "SNPs:,3,5,5,120\r\n"
            "3,NA, 2.6667, 2.6667\r\n"
            "5, ,NA, 0.8889\r\n"
            "5, , ,NA\r\n"
            "120, , , ,NA\r\n"
            "\r\n"
            "ds, Xtab-LD-output: SNP positions are in the top row and left column. P-values of "
            "Chi^2 (1 degree of freedom) are above diagonal (top right).\r\n"
            "SNPs:,3,5,5,120\r\n"
            "3,NA, 0.1025, 0.1025\r\n"
            "5, ,NA, 0.3458\r\n"
            "5, , ,NA\r\n"
            "120, , , ,NA\r\n"
            "\r\n");
  // Without the chi-square there is no table of its P.
  c.chiSquare = false;
  c.R = true;
  EXPECT_FALSE(Has(LDCrossTable(t, Everyone(8), "ds", 150, c, false, &cache), "P-values"));
}

TEST(LDSequentialOutput, ChiSquareDegreesOfFreedomAndPOfAPair) {
  // P = erfc(sqrt(chi / 2)) for 1 df (python3 math.erfc), four significant digits.
  const struct {
    std::string a, b;
    int hiddenFirst;  // sequences 1.. left out of the mask
    const char* cells;
  } rows[] = {
      {"11110000", "11110000", 0, "8.0000, 1, 0.004678\r\n"},  // r = 1: chi = n = 8
      {"11110000", "11001100", 0, "0.0000, 1, 1\r\n"},         // D = 0: chi = 0
      // n = 40, r = 1: chi = 40, P = 2.5396e-10, which fixed decimals would write as 0.
      {FirstCarriers(20, 40), FirstCarriers(20, 40), 0, "40.0000, 1, 2.54e-10\r\n"},
      // Within the mask the second site has no carrier: no values, no df and no P.
      {"11110000", "11000000", 2, "0.0000, , \r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cells);
    const int n = static_cast<int>(row.a.size());
    const tmutholder t = TableOf({{1, row.a}, {2, row.b}}, n);
    samptype mask = Everyone(n);
    for (int k = 0; k < row.hiddenFirst; ++k) mask.Set(k, false);
    LDPairChoices c;
    c.D = c.Dprime = c.R = false;
    const std::string pairs = LDSequentialOutput(t, mask, "ds", 2, c, nullptr).pairs;
    EXPECT_TRUE(pairs.ends_with(std::string(", ") + row.cells)) << pairs;
  }
}

// Twelve SNPs ten columns apart in six sequences.
tmutholder TwelveSnps() {
  const char* rows[] = {"110000", "111000", "011100", "001110", "000111", "100011",
                        "110001", "111000", "011000", "001100", "000110", "110000"};
  std::vector<MutSpec> specs;
  for (int k = 0; k < 12; ++k) specs.push_back({10 * (k + 1), rows[k]});
  return TableOf(specs, 6);
}

TEST(AssemblyLDScan, WindowsOfTwoBlocksTheCacheIsUsedFewSnpsAndDefaults) {
  const tmutholder t = TwelveSnps();
  DprimeCache cache;
  cache.Put(0, 5, 0.5);  // as if written by the pairwise output
  const AssemblyScanText out = AssemblyLDScan(t, Everyone(6), "ds", 5, 1, 2, true, cache);
  // 12 SNPs, blocks of 5, step 1: windows at 0, 1, 2 (w + 10 <= 12).
  ASSERT_EQ(out.windows.size(), 3u);
  EXPECT_EQ(std::tuple(out.windows[0].leftJunction, out.windows[0].rightJunction),
            std::tuple(50, 60));
  EXPECT_EQ(std::tuple(out.windows[2].leftJunction, out.windows[2].rightJunction),
            std::tuple(70, 80));
  double expected = 0.5;
  for (int l = 0; l < 5; ++l)
    for (int r = 5; r < 10; ++r)
      if (l != 0 || r != 5) expected += std::abs(pairDprime(t, l, r, Everyone(6)));
  EXPECT_NEAR(out.windows[0].sum, expected, 1e-12);
  EXPECT_EQ(out.detail.substr(0, out.detail.find("\r\n") + 2),
            "Dataset,SNP1 position,SNP2 position, SNP1 freq, SNP2 freq,Dprim\r\n");
  EXPECT_TRUE(Has(out.detail, "ds, 10, 60, 2, 3, 0.5000\r\n"));
  EXPECT_EQ(std::count(out.detail.begin(), out.detail.end(), '\n'), 1 + 3 * 25);
  EXPECT_EQ(out.scanFile.substr(0, out.scanFile.find("\r\n")),
            "Dataset,SNP1 position,SNP2 position,D'");
  EXPECT_EQ(std::count(out.scanFile.begin(), out.scanFile.end(), '\n'), 4);
  EXPECT_TRUE(Has(out.scanFile, "ds, 50, 60, "));
  DprimeCache fresh;
  // Blocks of 10 (b = 0 becomes 10): one window, the right block cut at SNP 12.
  AssemblyScanText ten = AssemblyLDScan(t, Everyone(6), "ds", 0, 0, 2, false, fresh);
  ASSERT_EQ(ten.windows.size(), 1u);
  EXPECT_EQ(ten.windows[0].leftJunction, 100);
  EXPECT_EQ(std::count(ten.detail.begin(), ten.detail.end(), '\n'), 1 + 10 * 2);
  // No SNP: only the header lines.
  const AssemblyScanText none =
      AssemblyLDScan(TableOf({}, 6), Everyone(6), "ds", 5, 1, 2, false, fresh);
  EXPECT_TRUE(none.windows.empty());
  EXPECT_EQ(none.scanFile, "Dataset,SNP1 position,SNP2 position,D'\r\n");
}

TEST(FindGapRun, RunOfUnknownLettersBetweenJunctions) {
  ScanFixture f({"ACGTACNNNNACGTACGTAC", "ACGTAC----ACGTACGTAC", "ACGTACNRN?ACGTACGTAC"});
  int left = 5, right = 15;
  ASSERT_TRUE(FindGapRun(*f.ds, left, right));
  EXPECT_EQ(std::tuple(left, right), std::tuple(7, 11));
  // A disabled sequence does not break a gap column.
  ScanFixture g({"ACGTACNNNNACGTACGTAC", "ACGTACGTACACGTACGTAC"});
  g.Row(2).enabled = false;
  left = 1, right = 20;
  EXPECT_TRUE(FindGapRun(*g.ds, left, right));
  g.Row(2).enabled = true;
  left = 1, right = 20;
  EXPECT_FALSE(FindGapRun(*g.ds, left, right));
  // Only the first sequence is searched for the run's start.
  ScanFixture h({"ACGTACGTACACGTACGTAC", "ACGTACNNNNACGTACGTAC"});
  left = 1, right = 20;
  EXPECT_FALSE(FindGapRun(*h.ds, left, right));
  // A run that reaches right counts and leaves right alone.
  left = 5, right = 9;
  EXPECT_TRUE(FindGapRun(*f.ds, left, right));
  EXPECT_EQ(std::tuple(left, right), std::tuple(7, 9));
}

TEST(AssemblySplit, CutsOnlyAtLowWindowsOverAGapRun) {
  ScanFixture f({"ACGTACNNNNACGTACGTAC", "ACGTAC----ACGTACGTAC"});
  // Window 3 is low and spans the N run; window 1 is low too but has no run between 2 and 4.
  const std::vector<AsmWindow> windows = {{3, 1, 3},    {0.2, 2, 4}, {3, 3, 5},
                                          {0.1, 5, 15}, {3, 12, 14}, {3, 14, 16}};
  const std::vector<AsmSegment> s = AssemblySplit(*f.ds, windows, 1.0, 20);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(std::tuple(s[0].first, s[0].last, s[1].first, s[1].last), std::tuple(1, 7, 11, 20));
  // One window: mean and sd are 0, nothing lies below.
  EXPECT_EQ(AssemblySplit(*f.ds, {{0.1, 5, 15}}, 1.0, 20).size(), 1u);
}

}  // namespace
