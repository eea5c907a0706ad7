// SPDX-License-Identifier: GPL-3.0-or-later
// The G-test of goodness of fit and the chi-square upper tail it is judged by.
#pragma once
#include <optional>
#include <span>
#include <string>

// P(X > x) for a chi-square variable with df >= 1 degrees of freedom; 1 for x <= 0.
// From ALGLIB's chi-square distribution (erfc for df = 1); NaN for df < 1.
double ChiSquareUpperTail(double x, int df);

struct GTestResult {
  double g = 0;
  double p = 0;
  int df = 0;
};

// G = 2 * sum(O * ln(O / E)) with E = N * proportion; df = categories - 1.
// None when fewer than two categories, a count is negative, a proportion is not positive,
// the proportions do not sum to 1, or all counts are 0.
std::optional<GTestResult> GTestGoodnessOfFit(std::span<const double> observed,
                                              std::span<const double> expectedProportions);

// A P-value to four significant digits ("0.3173", "7.744e-06"): over many pairs or sequences
// the small values are the ones read, and fixed decimals would write them all as 0.
// "NA" for NaN (a test that was not computed).
std::string FormatPValue(double p);
// Appends FormatPValue(p), or nothing for NaN (an empty cell of a table).
void AppendPValueCell(std::string& out, double p);
