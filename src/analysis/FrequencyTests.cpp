// SPDX-License-Identifier: GPL-3.0-or-later
// Fu's Fs, Ramos-Onsins and Rozas' R2, Fay and Wu's H normalized and Zeng's E.
#include "analysis/FrequencyTests.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Fu, Y.-X. (1997) Statistical tests of neutrality of mutations against population growth,
// hitchhiking and background selection. Genetics 147:915-925.
//
// Under the Ewens sampling formula P(K = k) = |s(n, k)| theta^k / S_n(theta), S_n(theta) =
// theta (theta + 1) ... (theta + n - 1). The same law is that of a sum of independent
// Bernoulli variables with P(1) = theta / (theta + i), i = 0..n-1, whose distribution a stable
// recurrence of convex combinations gives. Its values span far more than a double's range
// for a large n, so the recurrence runs at the tilted theta* whose mean number of haplotypes
// is the observed one; there the terms near the observed count are of order one, and
//   P_theta(K = k) = P_theta*(K = k) (theta / theta*)^k S_n(theta*) / S_n(theta)
// turns them back, in logarithms. Of the two tails the one away from theta's mean is summed
// (its terms fall off from the observed count on) and the other is its complement, so that
// ln(S' / (1 - S')) keeps its precision when S' is near 0 or near 1.

double MeanHaplotypes(int n, double theta) {
  double mean = 0;
  for (int i = 0; i < n; ++i) mean += theta / (theta + i);
  return mean;
}

// ln(S_n(a) / S_n(b)).
double LogRisingRatio(int n, double a, double b) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += std::log1p((a - b) / (b + i));
  return sum;
}

// The theta whose mean number of haplotypes is k, 1 < k < n (the mean grows with theta).
double TiltFor(int n, int k) {
  double lo = -60, hi = 60;  // ln theta; k = n - 1 needs about n^2 / 2
  for (int step = 0; step < 80 && hi - lo > 1e-12; ++step) {
    const double mid = (lo + hi) / 2;
    (MeanHaplotypes(n, std::exp(mid)) < k ? lo : hi) = mid;
  }
  return std::exp((lo + hi) / 2);
}

struct Tail {
  double logValue = 0;  // ln of the tail's probability
  bool upper = true;    // P(K >= k) when true, P(K < k) otherwise
};

Tail SmallerTail(int n, int k, double theta) {
  if (k == n) {  // P(K = n) = prod theta / (theta + i)
    double logP = 0;
    for (int i = 1; i < n; ++i) logP -= std::log1p(i / theta);
    return {logP, true};
  }
  const double tilt = TiltFor(n, k);
  Tail t;
  t.upper = tilt >= theta;
  // q[j]: P(K = j) at the tilt, over the band lo..hi around the running mean; what lies
  // outside the band is below e^-200 of the terms kept.
  std::vector<double> q(static_cast<std::size_t>(n) + 2, 0.0);
  q[0] = 1;
  int lo = 0, hi = 0;
  double mean = 0, variance = 0;
  for (int i = 0; i < n; ++i) {
    const double p = tilt / (tilt + i), notP = i / (tilt + i);
    const auto top = static_cast<std::size_t>(hi);
    q[top + 1] = q[top] * p;
    for (std::size_t j = top; j > static_cast<std::size_t>(lo); --j)
      q[j] = q[j] * notP + q[j - 1] * p;
    q[static_cast<std::size_t>(lo)] *= notP;
    ++hi;
    mean += p;
    variance += p * notP;
    const double width = 20 * std::sqrt(variance) + 40;
    lo = std::max(lo, static_cast<int>(std::floor(mean - width)));
    hi = std::min(hi, static_cast<int>(std::ceil(mean + width)));
  }
  const double logRatio = std::log(theta / tilt);
  double sum = 0;
  if (t.upper) {
    for (int j = std::max(k, lo); j <= hi; ++j)
      sum += q[static_cast<std::size_t>(j)] * std::exp((j - k) * logRatio);
  } else {
    for (int j = std::min(k - 1, hi); j >= lo; --j)
      sum += q[static_cast<std::size_t>(j)] * std::exp((j - k) * logRatio);
  }
  t.logValue = std::log(sum) + k * logRatio + LogRisingRatio(n, tilt, theta);
  return t;
}

bool Counted(const tmutation& m, int siteFlags, int mutationFlags) {
  return !m.isFixed && PassesSiteFilter(m, siteFlags) && PassesMutationFilter(m, mutationFlags);
}

// The one sequence of the mask in (carriers true) or out of m; -1 when there is none.
int OnlyOne(const tmutation& m, const samptype& mask, bool carriers) {
  for (int w = 0; w < mask.WordCount(); ++w) {
    const std::uint64_t bits = (carriers ? m.Words()[w] : ~m.Words()[w]) & mask.Words()[w];
    if (bits != 0) return w * 64 + std::countr_zero(bits);
  }
  return -1;
}

// The harmonic sums a_n and b_n over 1..n-1 (b_{n+1} adds 1/n^2).
struct Harmonic {
  double a = 0, b = 0;
  explicit Harmonic(int n) {
    for (int i = 1; i < n; ++i) {
      a += 1.0 / i;
      b += 1.0 / (static_cast<double>(i) * i);
    }
  }
};

struct SpectrumSums {
  double S = 0, thetaPi = 0, thetaL = 0;
};

std::optional<SpectrumSums> SumsOf(int n, const std::vector<int>& derived) {
  if (n < 4) return std::nullopt;
  SpectrumSums s;
  const double nd = n;
  for (int i = 1; i < n && i < static_cast<int>(derived.size()); ++i) {
    const double xi = derived[static_cast<std::size_t>(i)];
    s.S += xi;
    s.thetaPi += 2.0 * i * (nd - i) * xi / (nd * (nd - 1));
    s.thetaL += i * xi / (nd - 1);
  }
  if (s.S <= 0) return std::nullopt;
  return s;
}

std::optional<double> Normalized(double difference, double linear, double quadratic,
                                 const Harmonic& h, double S) {
  // theta by Watterson's estimate, theta^2 by S (S - 1) / (a_n^2 + b_n).
  const double variance = linear * S / h.a + quadratic * S * (S - 1) / (h.a * h.a + h.b);
  if (!(variance > 0) || !std::isfinite(variance)) return std::nullopt;
  const double v = difference / std::sqrt(variance);
  return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

bool Fits(const tmutholder& t, const samptype& mask) {
  return !t.mutations.empty() && mask.Size() == t.SequenceCount();
}

}  // namespace

std::optional<double> FuFsFromCounts(int n, int haplotypes, double pi) {
  if (n < 2 || haplotypes < 1 || haplotypes > n || !(pi > 0) || !std::isfinite(pi))
    return std::nullopt;
  if (haplotypes == 1) return std::nullopt;  // S' = 1
  const Tail t = SmallerTail(n, haplotypes, pi);
  const double tail = std::exp(t.logValue);
  if (!(tail < 1) || !std::isfinite(t.logValue)) return std::nullopt;
  // ln(S') - ln(1 - S'), each from the tail that holds it precisely.
  const double fs = t.upper ? t.logValue - std::log1p(-tail) : std::log1p(-tail) - t.logValue;
  return std::isfinite(fs) ? std::optional<double>(fs) : std::nullopt;
}

// Ramos-Onsins, S. E. and Rozas, J. (2002) Statistical properties of new neutrality tests
// against population growth. Mol. Biol. Evol. 19:2092-2100.
std::optional<double> R2FromCounts(const std::vector<int>& singletonsPerSequence, double k, int S) {
  const auto n = singletonsPerSequence.size();
  if (S <= 0 || n < 2) return std::nullopt;
  double sum = 0;
  for (const int u : singletonsPerSequence) sum += (u - k / 2) * (u - k / 2);
  const double r2 = std::sqrt(sum / static_cast<double>(n)) / S;
  return std::isfinite(r2) ? std::optional<double>(r2) : std::nullopt;
}

// Fay, J. C. and Wu, C.-I. (2000) Hitchhiking under positive Darwinian selection. Genetics
// 155:1405-1413; normalized by Zeng, K., Fu, Y.-X., Shi, S. and Wu, C.-I. (2006) Statistical
// tests for detecting positive selection by utilizing high-frequency variants. Genetics
// 174:1431-1439: H = (theta_pi - theta_L) / sqrt(Var(theta_pi - theta_L)), which is Fay and
// Wu's theta_pi - theta_H over its standard deviation.
std::optional<double> FayWuHFromSpectrum(int n, const std::vector<int>& derivedCounts) {
  const std::optional<SpectrumSums> s = SumsOf(n, derivedCounts);
  if (!s) return std::nullopt;
  const double nd = n;
  const Harmonic h(n);
  const double bn1 = h.b + 1.0 / (nd * nd);
  const double linear = (nd - 2) / (6 * (nd - 1));
  const double quadratic =
      (18 * nd * nd * (3 * nd + 2) * bn1 - (88 * nd * nd * nd + 9 * nd * nd - 13 * nd + 6)) /
      (9 * nd * (nd - 1) * (nd - 1));
  return Normalized(s->thetaPi - s->thetaL, linear, quadratic, h, s->S);
}

// Zeng et al. (2006): E = (theta_L - theta_W) / sqrt(Var(theta_L - theta_W)).
std::optional<double> ZengEFromSpectrum(int n, const std::vector<int>& derivedCounts) {
  const std::optional<SpectrumSums> s = SumsOf(n, derivedCounts);
  if (!s) return std::nullopt;
  const double nd = n;
  const Harmonic h(n);
  const double r = nd / (nd - 1);
  const double linear = nd / (2 * (nd - 1)) - 1 / h.a;
  const double quadratic = h.b / (h.a * h.a) + 2 * r * r * h.b -
                           2 * (nd * h.b - nd + 1) / ((nd - 1) * h.a) - (3 * nd + 1) / (nd - 1);
  return Normalized(s->thetaL - s->S / h.a, linear, quadratic, h, s->S);
}

std::optional<double> fuFs(const tmutholder& t, int from, int to, const samptype& mask,
                           int siteFlags, int mutationFlags) {
  if (!Fits(t, mask)) return std::nullopt;
  return FuFsFromCounts(mask.Count(), t.countHaplotypes(mask, from, to, siteFlags, mutationFlags),
                        t.meanPairwiseDifferences(mask, from, to, siteFlags, mutationFlags));
}

std::vector<int> SingletonsPerSequence(const tmutholder& t, int from, int to, const samptype& mask,
                                       int siteFlags, int mutationFlags) {
  if (!Fits(t, mask)) return {};
  const int n = mask.Count();
  std::vector<int> rank(static_cast<std::size_t>(mask.Size()), -1);
  for (int s = 0, r = 0; s < mask.Size(); ++s)
    if (mask.Test(s)) rank[static_cast<std::size_t>(s)] = r++;
  std::vector<int> u(static_cast<std::size_t>(n), 0);
  std::size_t first = 0, last = 0;
  t.Span(from, to, first, last);
  for (std::size_t i = first; i < last; ++i) {
    const tmutation& m = t.mutations[i];
    if (m.isExcluded || !Counted(m, siteFlags, mutationFlags)) continue;
    const int k = m.CountAnd(mask);
    int holder = -1;
    if (k == 1)
      holder = OnlyOne(m, mask, true);
    else if (m.outgroupIndex < 0 && k == n - 1 && k > 0)
      holder = OnlyOne(m, mask, false);
    if (holder >= 0) ++u[static_cast<std::size_t>(rank[static_cast<std::size_t>(holder)])];
  }
  return u;
}

std::optional<double> ramosOnsinsR2(const tmutholder& t, int from, int to, const samptype& mask,
                                    int siteFlags, int mutationFlags) {
  if (!Fits(t, mask)) return std::nullopt;
  return R2FromCounts(SingletonsPerSequence(t, from, to, mask, siteFlags, mutationFlags),
                      t.meanPairwiseDifferences(mask, from, to, siteFlags, mutationFlags),
                      t.countSegregatingSites(from, to, mask, siteFlags, mutationFlags));
}

OrientedSpectrum OrientedSpectrumOf(const tmutholder& divergence, int from, int to,
                                    const samptype& mask, int siteFlags, int mutationFlags) {
  OrientedSpectrum o;
  if (!Fits(divergence, mask)) return o;
  const int n = mask.Count();
  o.derivedCounts.assign(static_cast<std::size_t>(n) + 1, 0);
  std::size_t first = 0, last = 0;
  divergence.Span(from, to, first, last);
  for (std::size_t i = first; i < last; ++i) {
    const tmutation& m = divergence.mutations[i];
    if (!Counted(m, siteFlags, mutationFlags)) continue;
    const int k = m.CountAnd(mask);
    if (k == 0 || k == n) continue;
    if (m.isExcluded || m.outgroupIndex < 0)
      ++o.ambiguousOutgroup;
    else
      ++o.derivedCounts[static_cast<std::size_t>(k)];
  }
  return o;
}

std::optional<double> fayWuH(const tmutholder& divergence, int from, int to, const samptype& mask,
                             int siteFlags, int mutationFlags) {
  return FayWuHFromSpectrum(
      mask.Count(),
      OrientedSpectrumOf(divergence, from, to, mask, siteFlags, mutationFlags).derivedCounts);
}

std::optional<double> zengE(const tmutholder& divergence, int from, int to, const samptype& mask,
                            int siteFlags, int mutationFlags) {
  return ZengEFromSpectrum(
      mask.Count(),
      OrientedSpectrumOf(divergence, from, to, mask, siteFlags, mutationFlags).derivedCounts);
}
