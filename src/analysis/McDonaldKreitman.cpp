// SPDX-License-Identifier: GPL-3.0-or-later
// McDonald-Kreitman counts and tests.
#include "analysis/McDonaldKreitman.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/GoodnessOfFit.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double LnChoose(int n, int k) {
  return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
}

double Ratio(double num, double den) {
  return den != 0 ? num / den : kNaN;
}

// G = 2 sum O ln(O/E) over the four cells, divided by Williams' q for a 2 x 2 table (Sokal and
// Rohlf, Biometry, box 17.6).
double WilliamsG(const MKCounts& c) {
  const double cells[4] = {double(c.dn), double(c.ds), double(c.pn), double(c.ps)};
  const double r1 = cells[0] + cells[1], r2 = cells[2] + cells[3];
  const double c1 = cells[0] + cells[2], c2 = cells[1] + cells[3];
  const double n = r1 + r2;
  if (r1 == 0 || r2 == 0 || c1 == 0 || c2 == 0) return kNaN;
  const double rows[4] = {r1, r1, r2, r2}, cols[4] = {c1, c2, c1, c2};
  double g = 0;
  for (int k = 0; k < 4; ++k)
    if (cells[k] > 0) g += cells[k] * std::log(cells[k] * n / (rows[k] * cols[k]));
  g *= 2;
  const double q = 1 + (n / r1 + n / r2 - 1) * (n / c1 + n / c2 - 1) / (6 * n);
  return g / q;
}

}  // namespace

double FisherExactTwoSided(int a, int b, int c, int d) {
  if (a < 0 || b < 0 || c < 0 || d < 0) return kNaN;
  const int r1 = a + b, c1 = a + c, c2 = b + d, n = a + b + c + d;
  if (n == 0) return 1;
  // Hypergeometric probabilities in logarithms: the factorials of large tables overflow.
  const double lnTotal = LnChoose(n, r1);
  auto lnP = [&](int x) { return LnChoose(c1, x) + LnChoose(c2, r1 - x) - lnTotal; };
  const double observed = lnP(a);
  const double limit = observed + std::log1p(1e-7);
  double p = 0;
  for (int x = std::max(0, r1 - c2); x <= std::min(r1, c1); ++x) {
    const double l = lnP(x);
    if (l <= limit) p += std::exp(l);
  }
  return std::min(p, 1.0);
}

MKResult McDonaldKreitmanTest(const MKCounts& c) {
  MKResult r;
  r.counts = c;
  const int total = c.dn + c.ds + c.pn + c.ps;
  r.fisherP = total > 0 ? FisherExactTwoSided(c.dn, c.ds, c.pn, c.ps) : kNaN;
  r.g = WilliamsG(c);
  r.gP = std::isnan(r.g) ? kNaN : ChiSquareUpperTail(r.g, 1);
  r.ni = Ratio(Ratio(c.pn, c.ps), Ratio(c.dn, c.ds));
  r.alpha = c.dn != 0 && c.ps != 0 ? 1 - double(c.ds) * c.pn / (double(c.dn) * c.ps) : kNaN;
  return r;
}

MKCounts CountMKSites(const tmutholder& t, int from, int to, const samptype& x, const samptype& y) {
  MKCounts c;
  if (x.Size() != t.SequenceCount() || y.Size() != x.Size()) return c;
  samptype ownY = y;
  for (int w = 0; w < x.WordCount(); ++w) ownY.Words()[w] &= ~x.Words()[w];
  if (!x.Any() || !ownY.Any()) return c;
  std::size_t first = 0, last = 0;
  t.Span(from, to, first, last);
  std::vector<const tmutation*> column;
  auto judge = [&] {
    if (column.empty()) return;
    // Letters present on each side: the ancestral one where some sequence carries none of the
    // changes, and each change some sequence of the side carries.
    samptype restX = x, restY = ownY;
    int lettersX = 0, lettersY = 0;
    bool shared = false, replacement = false;
    for (const tmutation* m : column) {
      const bool inX = m->CountAnd(x) > 0, inY = m->CountAnd(ownY) > 0;
      lettersX += inX;
      lettersY += inY;
      shared = shared || (inX && inY);
      replacement = replacement || m->mutationClass == kMutClassReplacement;
      for (int w = 0; w < x.WordCount(); ++w) {
        restX.Words()[w] &= ~m->Words()[w];
        restY.Words()[w] &= ~m->Words()[w];
      }
    }
    const bool ancestralX = restX.Any(), ancestralY = restY.Any();
    lettersX += ancestralX;
    lettersY += ancestralY;
    shared = shared || (ancestralX && ancestralY);
    if (lettersX > 1 || lettersY > 1) ++(replacement ? c.pn : c.ps);
    if (!shared) ++(replacement ? c.dn : c.ds);
    column.clear();
  };
  for (std::size_t i = first; i < last; ++i) {
    const tmutation& m = t.mutations[i];
    // Changes left out for an unclear orientation (isExcluded) still count: the test does not
    // orient them.
    if (!(m.mutationClass == kMutClassReplacement || m.mutationClass == kMutClassSynonymous))
      continue;
    if (!column.empty() && column.front()->position != m.position) judge();
    column.push_back(&m);
  }
  judge();
  return c;
}
