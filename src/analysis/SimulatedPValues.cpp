// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated P-values and intervals: the tail counts, the quantiles and the report block.
#include "analysis/SimulatedPValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/MutHold.h"
#include "common/NumberFormat.h"

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct StatNames {
  const char* caption;
  const char* column;
};
// The captions and columns of the report's own lines for the same statistics.
constexpr StatNames kNames[kSimStatCount] = {
    {"Tajima D", "Tajima_D"},
    {"Fu and Li D*", "Fu and Li D*"},
    {"Fu and Li F*", "Fu and Li F*"},
    {"Fu Fs", "Fu_Fs"},
    {"Ramos-Onsins and Rozas R2", "R2"},
    {"Fay and Wu H (normalized)", "FayWu_H"},
    {"Zeng E", "Zeng_E"},
    {"Kelly ZnS", "Kelly ZnS"},
};
}  // namespace

const char* SimStatCaption(SimStat s) {
  return kNames[static_cast<int>(s)].caption;
}
const char* SimStatColumn(SimStat s) {
  return kNames[static_cast<int>(s)].column;
}

double SortedQuantile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return kNaN;
  const double h = (static_cast<double>(sorted.size()) - 1) * p;
  const auto below = static_cast<std::size_t>(std::floor(h));
  if (below + 1 >= sorted.size()) return sorted.back();
  return sorted[below] + (h - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

SimulatedTail TailOfSimulated(std::vector<double>& values, double observed) {
  if (values.empty()) return {kNaN, kNaN, kNaN, kNaN, kNaN};
  std::sort(values.begin(), values.end());
  const auto atMost = std::upper_bound(values.begin(), values.end(), observed) - values.begin();
  const auto atLeast = values.end() - std::lower_bound(values.begin(), values.end(), observed);
  const double r1 = static_cast<double>(values.size()) + 1;
  SimulatedTail t{};
  t.pLower = (1 + static_cast<double>(atMost)) / r1;
  t.pUpper = (1 + static_cast<double>(atLeast)) / r1;
  t.pTwoSided = std::min(1.0, 2 * std::min(t.pLower, t.pUpper));
  t.low95 = SortedQuantile(values, 0.025);
  t.high95 = SortedQuantile(values, 0.975);
  return t;
}

SimulatedBlock SimulatedPValueBlock(const NeutralSimRequest& base, const ObservedStats& observed,
                                    const SimulatedPValueOptions& options, IProgress& progress) {
  SimulatedBlock out;
  // Tests that are never simulated (Wall's B and Q, D with the outgroup) leave no block.
  if (std::none_of(observed.begin(), observed.end(), [](const auto& o) { return o.has_value(); }))
    return out;
  NeutralSimRequest request = base;
  bool any = false;
  for (int s = 0; s < kSimStatCount; ++s) {
    const auto& o = observed[static_cast<std::size_t>(s)];
    request.wanted[static_cast<std::size_t>(s)] = o.has_value() && o->has_value();
    any = any || request.wanted[static_cast<std::size_t>(s)];
  }
  NeutralSimValues sim;
  if (any && options.simulate)
    sim = options.simulate(request, progress);
  else if (any)
    sim.error = "no simulation engine";
  out.cancelled = sim.cancelled;

  std::array<SimulatedTail, kSimStatCount> tails{};
  tails.fill({kNaN, kNaN, kNaN, kNaN, kNaN});
  const bool simulated = any && !sim.cancelled && sim.error.empty() && sim.completed > 0;
  out.text = std::string("P-values from coalescent simulations:") + kCrLf;
  if (sim.cancelled) {
    out.text += std::string("The simulations were cancelled.") + kCrLf;
  } else if (!sim.error.empty()) {
    out.text += "Not simulated: " + sim.error + kCrLf;
  } else if (!any) {
    out.text += std::string("No chosen statistic is defined for this sample.") + kCrLf;
  } else {
    const double theta = request.segregating / tmutholder::a(request.n);
    out.text += std::to_string(sim.completed) +
                " replicates of the standard neutral model (infinite sites), n = " +
                std::to_string(request.n) + ", ";
    out.text += request.conditionOnTheta
                    ? "theta = " + FormatFixed(theta, 4) +
                          " (Watterson's, from S = " + std::to_string(request.segregating) + ")"
                    : "S = " + std::to_string(request.segregating);
    out.text +=
        ", rho = " + FormatReal(request.rho) + ", seed " + std::to_string(request.seed) + kCrLf;
    const bool orientedOnly = (request.wanted[static_cast<std::size_t>(SimStat::FayWuH)] ||
                               request.wanted[static_cast<std::size_t>(SimStat::ZengE)]) &&
                              request.oriented >= 0 && request.oriented < request.segregating;
    if (orientedOnly)
      out.text += "Fay and Wu H and Zeng E take " + std::to_string(request.oriented) +
                  " mutations of each replicate, drawn at random, as many as the outgroup "
                  "orients in the sample" +
                  kCrLf;
  }
  for (int s = 0; s < kSimStatCount; ++s) {
    const auto i = static_cast<std::size_t>(s);
    if (!observed[i].has_value()) continue;
    const auto stat = static_cast<SimStat>(s);
    if (simulated && request.wanted[i]) {
      SimulatedTail& t = tails[i];
      t = TailOfSimulated(sim.values[i], **observed[i]);
      std::string line = std::string(SimStatCaption(stat)) + ": ";
      if (std::isnan(t.pLower))
        line += "not defined in any replicate";
      else
        line += "P(lower tail) = " + FormatFixed(t.pLower, 4) +
                ", P(two-sided) = " + FormatFixed(t.pTwoSided, 4) +
                ", 95% interval = " + FormatFixed(t.low95, 4) + " to " + FormatFixed(t.high95, 4);
      if (sim.undefined[i] > 0 && !std::isnan(t.pLower))
        line += " (" + std::to_string(sim.undefined[i]) + " replicates undefined, left out)";
      out.text += line + kCrLf;
    }
    const std::string column = SimStatColumn(stat);
    const SimulatedTail& t = tails[i];
    out.stats.emplace_back("P(" + column + ")", t.pLower);
    out.stats.emplace_back("P2(" + column + ")", t.pTwoSided);
    out.stats.emplace_back("CI95lo(" + column + ")", t.low95);
    out.stats.emplace_back("CI95hi(" + column + ")", t.high95);
  }
  return out;
}
