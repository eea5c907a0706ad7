// SPDX-License-Identifier: GPL-3.0-or-later
// Window statistics with missing data and known invariant positions (values worked out by
// hand), and the windows' bounds.
#include "analysis/WindowScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Every position of the chromosome is a called reference base.
struct AllKnown : IKnownSites {
  long long CountKnown(long long from, long long to) override { return to - from + 1; }
  bool IsKnown(long long) override { return true; }
};

struct Site {
  long long pos;
  std::vector<std::int16_t> alleles;
};

std::vector<WindowRow> Scan(const std::vector<Site>& sites, const WindowScanOptions& opt,
                            IKnownSites* known, long long first, long long last,
                            std::vector<std::string>* names = nullptr) {
  std::vector<WindowRow> rows;
  // Haplotypes 0-2 are group A, 3-4 group B.
  WindowScanner scan({0, 0, 0, 1, 1}, {"A", "B"}, opt, known,
                     [&rows](const WindowRow& r) { rows.push_back(r); });
  if (names != nullptr) *names = scan.ColumnNames();
  scan.BeginChromosome("chr1", first, last);
  for (const Site& s : sites) scan.AddSite(s.pos, s.alleles.data());
  scan.EndChromosome();
  return rows;
}

const std::vector<Site> kSites = {
    {2, {0, 1, -1, 1, 1}},  // A: one pair called, differs; B: same
    {5, {0, 0, 0, 0, 1}},   // A: same; B: differs
    {15, {1, 1, 1, 0, 0}},  // fixed difference
};

TEST(WindowScanner, PixySumsWithMissingDataAndKnownInvariantSites) {
  WindowScanOptions opt;
  opt.window = opt.step = 10;
  opt.tajimaD = false;
  opt.hd = opt.fst = opt.dxy = opt.da = true;
  struct Case {
    bool known;
    std::map<std::string, double> window1, window2;
    long long sites1;
  };
  const Case cases[] = {
      // Known: 8 and 9 invariant positions add A 3, B 1 and AB 6 comparisons each.
      {true,
       {{"pi_A", 1.0 / 28},
        {"pi_B", 1.0 / 10},
        {"theta_A", 0.1},
        {"theta_B", 0.1},
        {"Hd_A", 0},
        {"Hd_B", 1},
        {"Dxy_A_B", 5.0 / 58},
        {"Da_A_B", 0.0183497537},
        {"Fst_A_B", 0.2128571429}},
       {{"pi_A", 0},
        {"pi_B", 0},
        {"theta_A", 0},
        {"Dxy_A_B", 0.1},
        {"Da_A_B", 0.1},
        {"Fst_A_B", 1},
        {"Hd_B", 0}},
       10},
      // Records only: per variant site.
      {false,
       {{"pi_A", 0.25},
        {"pi_B", 0.5},
        {"theta_A", 0.5},
        {"theta_B", 0.5},
        {"Dxy_A_B", 0.5},
        {"Da_A_B", 0.125},
        {"Fst_A_B", 0.25}},
       {{"pi_A", 0}, {"Dxy_A_B", 1}, {"Fst_A_B", 1}, {"theta_B", 0}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.known);
    AllKnown known;
    std::vector<std::string> names;
    const auto rows = Scan(kSites, opt, c.known ? &known : nullptr, 1, 20, &names);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sites, c.sites1);
    EXPECT_EQ(rows[0].segregating, 2);
    EXPECT_EQ(rows[1].segregating, 1);
    for (int w = 0; w < 2; ++w)
      for (const auto& [name, value] : w == 0 ? c.window1 : c.window2) {
        SCOPED_TRACE(name);
        const auto at = std::find(names.begin(), names.end(), name) - names.begin();
        ASSERT_LT(at, static_cast<long>(names.size()));
        EXPECT_NEAR(rows[static_cast<std::size_t>(w)].values[static_cast<std::size_t>(at)], value,
                    1e-9);
      }
  }
}

// Tajima's D with missing genotypes, one group of five haplotypes, by hand from Tajima (1989):
// a missing call at an invariant site leaves n = 5; one haplotype missing at every segregating
// site gives n = 4; a sample size that varies between segregating sites leaves D undefined.
TEST(WindowScanner, TajimaDUsesTheCalledSampleSizeOrNone) {
  WindowScanOptions opt;
  opt.window = opt.step = 10;
  opt.pi = opt.theta = false;
  std::vector<WindowRow> rows;
  WindowScanner scan({0, 0, 0, 0, 0}, {""}, opt, nullptr,
                     [&rows](const WindowRow& r) { rows.push_back(r); });
  const std::vector<Site> sites = {
      {2, {0, 1, 0, 0, 0}},   {4, {0, 0, 1, 1, 0}},   {6, {0, 0, 0, 0, -1}},  // k 0.4 + 0.6
      {12, {0, 1, 0, 0, -1}}, {14, {0, 0, 1, 1, 0}},                          // n 4, then 5
      {22, {0, 1, 0, 0, -1}}, {24, {1, 1, 0, 0, -1}},                         // k 1/2 + 2/3
  };
  scan.BeginChromosome("chr1", 1, 30);
  for (const Site& s : sites) scan.AddSite(s.pos, s.alleles.data());
  scan.EndChromosome();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NEAR(rows[0].values[0], 0.2431394849, 1e-9);
  EXPECT_TRUE(std::isnan(rows[1].values[0])) << rows[1].values[0];
  EXPECT_NEAR(rows[2].values[0], 0.5915801399, 1e-9);
}

TEST(WindowScanner, WindowsStopAtTheOneThatReachesTheEnd) {
  WindowScanOptions opt;
  opt.window = 10;
  opt.step = 5;
  struct Case {
    long long last;
    std::vector<std::vector<long long>> rows;  // start, end, sites, segregating
  };
  const Case cases[] = {
      {23, {{1, 10, 2, 2}, {6, 15, 1, 1}, {11, 20, 1, 1}, {16, 23, 0, 0}}},
      {0, {{1, 10, 2, 2}, {6, 15, 1, 1}}},  // ends at the last record, 15
      {100,
       {{1, 10, 2, 2},
        {6, 15, 1, 1},
        {11, 20, 1, 1},
        {16, 25, 0, 0},
        {21, 30, 0, 0},
        {26, 35, 0, 0},
        {31, 40, 0, 0},
        {36, 45, 0, 0},
        {41, 50, 0, 0},
        {46, 55, 0, 0},
        {51, 60, 0, 0},
        {56, 65, 0, 0},
        {61, 70, 0, 0},
        {66, 75, 0, 0},
        {71, 80, 0, 0},
        {76, 85, 0, 0},
        {81, 90, 0, 0},
        {86, 95, 0, 0},
        {91, 100, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    const auto rows = Scan(kSites, opt, nullptr, 1, c.last);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(
          (std::vector<long long>{rows[i].start, rows[i].end, rows[i].sites, rows[i].segregating}),
          c.rows[i]);
      EXPECT_EQ(std::isnan(rows[i].values[0]), rows[i].sites == 0);  // pi_A undefined
    }
  }
}

}  // namespace
