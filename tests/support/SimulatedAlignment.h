// SPDX-License-Identifier: GPL-3.0-or-later
// Sequences evolved along a random tree with their true alignment known, and the sum-of-pairs
// score of an alignment against it. Shared by the alignment tests and benchmarks.
#pragma once
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct SimulationRates {
  double substitution = 0.01;  // per site and branch
  double indel = 0.001;        // events per site and branch, half insertions, half deletions
  double meanIndelLength = 2;  // geometric lengths 1, 2, ...
};

// Leaves of the tree: the letters of each and, for every letter, the ancestral letter it
// descends from (its true column). Two letters are truly aligned when their origins agree.
struct SimulatedAlignment {
  std::vector<std::string> letters;
  std::vector<std::vector<int>> origins;
};

// count sequences from a random root of `length` letters, down a random (coalescent) binary
// tree; every branch applies `rates` once. The same seed gives the same data.
inline SimulatedAlignment Simulate(unsigned seed, int count, int length,
                                   const SimulationRates& rates = {}) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::geometric_distribution<int> extra(1.0 / rates.meanIndelLength);
  int nextOrigin = 0;
  struct Site {
    char letter;
    int origin;
  };
  const auto randomLetter = [&] { return "ACGT"[rng() % 4]; };
  const auto evolve = [&](const std::vector<Site>& parent) {
    std::vector<Site> child;
    child.reserve(parent.size() + parent.size() / 20);
    for (std::size_t i = 0; i < parent.size(); ++i) {
      Site site = parent[i];
      if (unit(rng) < rates.substitution) {
        const std::size_t was = std::string_view("ACGT").find(site.letter);
        site.letter = "ACGT"[(was + 1 + rng() % 3) % 4];  // one of the three others
      }
      if (unit(rng) < rates.indel) {
        const int run = 1 + extra(rng);
        if (rng() % 2 == 0) {
          i += static_cast<std::size_t>(run) - 1;  // this letter and run - 1 after it are lost
          continue;
        }
        child.push_back(site);
        for (int k = 0; k < run; ++k) child.push_back({randomLetter(), nextOrigin++});
        continue;
      }
      child.push_back(site);
    }
    return child;
  };
  std::vector<Site> root(static_cast<std::size_t>(length));
  for (Site& s : root) s = {randomLetter(), nextOrigin++};
  // Coalescent topology read from the root down: splitting a random lineage until there are
  // `count` of them is the same as joining random pairs from the leaves up.
  std::vector<std::vector<Site>> lineages{std::move(root)};
  while (static_cast<int>(lineages.size()) < count) {
    const std::size_t k = rng() % lineages.size();
    std::vector<Site> parent = std::move(lineages[k]);
    lineages[k] = evolve(parent);
    lineages.push_back(evolve(parent));
  }
  SimulatedAlignment out;
  for (const auto& lineage : lineages) {
    std::string s;
    std::vector<int> o;
    for (const Site& site : lineage) {
      s.push_back(site.letter);
      o.push_back(site.origin);
    }
    out.letters.push_back(std::move(s));
    out.origins.push_back(std::move(o));
  }
  return out;
}

// Sum-of-pairs score: the share of truly aligned letter pairs that `aligned` (rows in the
// simulation's order, '-' for gaps, every row as long as the first) puts in one column.
// 1 when there is no truly aligned pair.
inline double SumOfPairsScore(const SimulatedAlignment& truth,
                              const std::vector<std::string>& aligned) {
  const std::size_t n = truth.letters.size();
  std::vector<std::vector<int>> columns(n);  // each letter's column in `aligned`
  for (std::size_t r = 0; r < n && r < aligned.size(); ++r)
    for (std::size_t c = 0; c < aligned[r].size(); ++c)
      if (aligned[r][c] != '-') columns[r].push_back(static_cast<int>(c));
  long long pairs = 0, recovered = 0;
  for (std::size_t a = 0; a < n; ++a) {
    std::unordered_map<int, int> where;  // origin -> letter index in a
    for (std::size_t i = 0; i < truth.origins[a].size(); ++i)
      where.emplace(truth.origins[a][i], static_cast<int>(i));
    for (std::size_t b = a + 1; b < n; ++b) {
      for (std::size_t j = 0; j < truth.origins[b].size(); ++j) {
        const auto it = where.find(truth.origins[b][j]);
        if (it == where.end()) continue;
        ++pairs;
        const auto i = static_cast<std::size_t>(it->second);
        if (i < columns[a].size() && j < columns[b].size() && columns[a][i] == columns[b][j])
          ++recovered;
      }
    }
  }
  return pairs == 0 ? 1.0 : static_cast<double>(recovered) / static_cast<double>(pairs);
}
