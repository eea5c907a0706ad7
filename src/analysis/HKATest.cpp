// SPDX-License-Identifier: GPL-3.0-or-later
// HKA estimates and chi-square.
#include "analysis/HKATest.h"

#include <cmath>
#include <limits>

#include "common/GoodnessOfFit.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HKAResult NotComputed(std::string why) {
  HKAResult r;
  r.whyNot = std::move(why);
  r.T = r.chiSquare = r.p = kNaN;
  return r;
}

}  // namespace

HKAResult HKATest(const std::vector<HKALocus>& loci) {
  const std::size_t count = loci.size();
  if (count < 2) return NotComputed("the HKA test needs at least two loci with an outgroup");
  double sumS = 0, sumD = 0;
  std::vector<double> c1(count), c2(count);
  for (std::size_t i = 0; i < count; ++i) {
    const HKALocus& l = loci[i];
    if (l.n < 2) return NotComputed(l.name + " has fewer than two ingroup sequences");
    if (!(l.segregating >= 0) || !(l.divergence >= 0))
      return NotComputed(l.name + " has no counts");
    for (int j = 1; j < l.n; ++j) {
      c1[i] += 1.0 / j;
      c2[i] += 1.0 / (double(j) * j);
    }
    sumS += l.segregating;
    sumD += l.divergence;
  }
  if (sumS <= 0) return NotComputed("no locus has a segregating site");
  if (sumD <= 0) return NotComputed("no locus differs from the outgroup");
  // With theta_i = (S_i + D_i) / (C_i + u), u = T + 1, the sum over D says
  // h(u) = u * sum (S_i + D_i) / (C_i + u) - sum D = 0; h rises from -sum D at u = 0 towards
  // sum S, so the root is unique and bisection finds it.
  auto h = [&](double u) {
    double s = 0;
    for (std::size_t i = 0; i < count; ++i)
      s += (loci[i].segregating + loci[i].divergence) / (c1[i] + u);
    return u * s - sumD;
  };
  double lo = 0, hi = 1;
  while (h(hi) < 0 && hi < 1e300) hi *= 2;
  for (int k = 0; k < 2000 && hi - lo > 1e-15 * hi; ++k) {
    const double mid = lo + (hi - lo) / 2;
    (h(mid) < 0 ? lo : hi) = mid;
  }
  const double u = lo + (hi - lo) / 2;
  HKAResult r;
  r.T = u - 1;
  r.df = static_cast<int>(count) - 1;
  r.chiSquare = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double theta = (loci[i].segregating + loci[i].divergence) / (c1[i] + u);
    const double es = theta * c1[i], ed = theta * u;
    const double vs = es + theta * theta * c2[i], vd = ed + theta * theta;
    r.theta.push_back(theta);
    r.expectedS.push_back(es);
    r.expectedD.push_back(ed);
    if (vs > 0) r.chiSquare += (loci[i].segregating - es) * (loci[i].segregating - es) / vs;
    if (vd > 0) r.chiSquare += (loci[i].divergence - ed) * (loci[i].divergence - ed) / vd;
  }
  r.p = ChiSquareUpperTail(r.chiSquare, r.df);
  return r;
}

HKALocus HKALocusOf(const std::string& name, const tmutholder& ingroupTable,
                    const tmutholder& divergenceTable, const samptype& ingroup, int outgroupRow,
                    int siteFlags, int mutationFlags) {
  HKALocus l;
  l.name = name;
  l.n = ingroup.Count();
  l.segregating = ingroupTable.countSegregatingSites(0, 0, ingroup, siteFlags, mutationFlags);
  const std::vector<int> diff =
      divergenceTable.differencesFrom(outgroupRow, siteFlags, mutationFlags);
  double sum = 0;
  for (int k = 0; k < ingroup.Size() && k < static_cast<int>(diff.size()); ++k)
    if (ingroup.Test(k)) sum += diff[static_cast<std::size_t>(k)];
  l.divergence = l.n > 0 && !diff.empty() ? sum / l.n : 0;
  return l;
}
