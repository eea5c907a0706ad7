// SPDX-License-Identifier: GPL-3.0-or-later
// G-test and chi-square tail (ALGLIB), and the text of a P-value.
#include "common/GoodnessOfFit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <libalglib/ap.h>
#include <libalglib/specialfunctions.h>

double ChiSquareUpperTail(double x, int df) {
  if (df < 1) return std::numeric_limits<double>::quiet_NaN();
  if (!(x > 0)) return 1.0;
  // With one degree of freedom X = Z^2, so P(X > x) = P(|Z| > sqrt(x)) = erfc(sqrt(x / 2))
  // exactly; that is some fifty times quicker than the incomplete gamma function, and the
  // pairwise LD file takes one per pair.
  if (df == 1) return std::erfc(std::sqrt(x / 2));
  // ALGLIB signals bad arguments by exceptions, which must not leave the core.
  try {
    const double p = alglib::chisquarecdistribution(static_cast<double>(df), x);
    return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : std::numeric_limits<double>::quiet_NaN();
  } catch (const alglib::ap_error&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

std::optional<GTestResult> GTestGoodnessOfFit(std::span<const double> observed,
                                              std::span<const double> expectedProportions) {
  if (observed.size() < 2 || observed.size() != expectedProportions.size()) return std::nullopt;
  double total = 0, proportionSum = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    if (!(observed[i] >= 0) || !(expectedProportions[i] > 0)) return std::nullopt;
    total += observed[i];
    proportionSum += expectedProportions[i];
  }
  if (!(total > 0) || std::abs(proportionSum - 1) > 1e-9) return std::nullopt;
  double sum = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    if (observed[i] > 0)
      sum += observed[i] * std::log(observed[i] / (total * expectedProportions[i]));
  }
  GTestResult result;
  result.g = 2 * sum;
  result.df = static_cast<int>(observed.size()) - 1;
  result.p = ChiSquareUpperTail(result.g, result.df);
  return result;
}

void AppendPValueCell(std::string& out, double p) {
  if (std::isnan(p)) return;
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, p, std::chars_format::general, 4);
  out.append(buf, res.ptr);
}

std::string FormatPValue(double p) {
  if (std::isnan(p)) return "NA";
  std::string out;
  AppendPValueCell(out, p);
  return out;
}
