// SPDX-License-Identifier: GPL-3.0-or-later
// Window statistics with missing data and known invariant positions (values worked out by
// hand), and the windows' bounds.
#include "analysis/WindowScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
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
  const char* columns[] = {"pi_A", "pi_B",    "theta_A", "theta_B", "Hd_A",
                           "Hd_B", "Dxy_A_B", "Da_A_B",  "Fst_A_B"};
  const double x = NAN;  // not checked
  struct Case {
    bool known;
    std::size_t window;
    long long sites;   // of the first window
    double values[9];  // in the order of columns
  };
  const Case cases[] = {
      // Known: 8 and 9 invariant positions add A 3, B 1 and AB 6 comparisons each.
      {true, 0, 10, {1.0 / 28, 0.1, 0.1, 0.1, 0, 1, 5.0 / 58, 0.0183497537, 0.2128571429}},
      {true, 1, 10, {0, 0, 0, x, x, 0, 0.1, 0.1, 1}},
      // Records only: per variant site.
      {false, 0, 2, {0.25, 0.5, 0.5, 0.5, x, x, 0.5, 0.125, 0.25}},
      {false, 1, 2, {0, x, x, 0, x, x, 1, x, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.known) + " window " + std::to_string(c.window));
    AllKnown known;
    std::vector<std::string> names;
    const auto rows = Scan(kSites, opt, c.known ? &known : nullptr, 1, 20, &names);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::tuple(rows[0].sites, rows[0].segregating, rows[1].segregating),
              std::tuple(c.sites, 2, 1));
    for (std::size_t k = 0; k < std::size(columns); ++k) {
      if (std::isnan(c.values[k])) continue;
      SCOPED_TRACE(columns[k]);
      const auto at = std::find(names.begin(), names.end(), columns[k]) - names.begin();
      ASSERT_LT(at, static_cast<long>(names.size()));
      EXPECT_NEAR(rows[c.window].values[static_cast<std::size_t>(at)], c.values[k], 1e-9);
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
  Case toHundred{100, {{1, 10, 2, 2}, {6, 15, 1, 1}, {11, 20, 1, 1}}};
  for (long long start = 16; start <= 91; start += 5)  // 16..25 to 91..100, all empty
    toHundred.rows.push_back({start, start + 9, 0, 0});
  const Case cases[] = {
      {23, {{1, 10, 2, 2}, {6, 15, 1, 1}, {11, 20, 1, 1}, {16, 23, 0, 0}}},
      {0, {{1, 10, 2, 2}, {6, 15, 1, 1}}},  // ends at the last record, 15
      toHundred,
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
