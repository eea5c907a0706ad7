// SPDX-License-Identifier: GPL-3.0-or-later
// P-values and central 95 % intervals of the neutrality statistics from coalescent simulations
// of each sample's own size and diversity. The analyses do not simulate: the caller installs a
// simulator (the coalescent engine's) in the options, and this part asks it for the simulated
// values of a sample and reads them against the observed ones.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct IProgress;

// The statistics a run can test, in report order.
enum class SimStat : int { TajimaD, FuLiDstar, FuLiFstar, FuFs, R2, FayWuH, ZengE, ZnS };
inline constexpr int kSimStatCount = 8;

// The report's caption and the table's column name of each statistic.
const char* SimStatCaption(SimStat s);
const char* SimStatColumn(SimStat s);

// One sample to simulate: the standard neutral model (one population of constant size, no
// selection, infinite sites) for n sequences, holding S segregating sites fixed or, with
// conditionOnTheta, theta = S / a(n) (Watterson's estimate of the sample), with recombination
// rho (4 N r over the whole region).
struct NeutralSimRequest {
  int n = 0;
  int segregating = 0;
  // Segregating mutations the outgroup orients, which H and E are computed on; -1: all of
  // them. Each replicate's H and E then take that many of its mutations, drawn at random, as
  // the sample's lost the others' orientation.
  int oriented = -1;
  bool conditionOnTheta = false;
  double rho = 0;
  int replicates = 10000;
  std::uint64_t seed = 0;
  std::array<bool, kSimStatCount> wanted{};  // by SimStat
  std::string label;                         // the sample's name, for the progress line
};

struct NeutralSimValues {
  std::array<std::vector<double>, kSimStatCount> values;  // the defined values of each statistic
  std::array<long long, kSimStatCount> undefined{};       // replicates where it was not defined
  int completed = 0;
  bool cancelled = false;
  std::string error;  // the model was refused; nothing was simulated
};

using NeutralSimulator = std::function<NeutralSimValues(const NeutralSimRequest&, IProgress&)>;

struct SimulatedPValueOptions {
  bool run = false;
  int replicates = 10000;
  bool conditionOnTheta = false;
  double rho = 0;
  std::optional<std::uint64_t> seed;  // absent: drawn from the clock, and reported
  NeutralSimulator simulate;          // without it nothing is simulated
};

// P_lower = (1 + #{sim <= obs}) / (R + 1), P_upper = (1 + #{sim >= obs}) / (R + 1), two-sided
// = min(1, 2 min(P_lower, P_upper)), R the number of simulated values; the interval is the
// 2.5 % and 97.5 % quantiles of the simulated values, interpolated between order statistics
// (Hyndman and Fan 1996, definition 7). All NaN without simulated values. values is sorted.
struct SimulatedTail {
  double pLower, pUpper, pTwoSided, low95, high95;
};
SimulatedTail TailOfSimulated(std::vector<double>& values, double observed);

// The p quantile (0..1) of sorted values, definition 7 of Hyndman and Fan; NaN when empty.
double SortedQuantile(const std::vector<double>& sorted, double p);

// The report block and table values of one sample. observed holds the chosen statistics
// (absent: not chosen); a chosen statistic whose value is undefined is nullopt inside. The
// table gets four columns per chosen statistic, NaN where there is nothing to give. Nothing
// at all when none is chosen.
struct SimulatedBlock {
  std::string text;  // lines ended by CR LF
  std::vector<std::pair<std::string, double>> stats;
  bool cancelled = false;
};
using ObservedStats = std::array<std::optional<std::optional<double>>, kSimStatCount>;
SimulatedBlock SimulatedPValueBlock(const NeutralSimRequest& request, const ObservedStats& observed,
                                    const SimulatedPValueOptions& options, IProgress& progress);
