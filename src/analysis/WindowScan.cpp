// SPDX-License-Identifier: GPL-3.0-or-later
// Window statistics along a chromosome. Each site's allele counts are taken once per group and
// then added to the sums of every open window that holds the site.
#include "analysis/WindowScan.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kStride = 16;  // allele slots per group in the fast count
constexpr int kCopies = 4;   // interleaved counters, so that increments do not wait on each other

double Pairs(long long n) {
  return static_cast<double>(n) * static_cast<double>(n - 1) / 2.0;
}

}  // namespace

double HarmonicA1(int n) {
  double a = 0;
  for (int i = 1; i < n; ++i) a += 1.0 / i;
  return a;
}

double TajimaDOf(double k, long long s, int n) {
  if (s <= 0 || n < 3) return kNaN;
  double a1 = 0, a2 = 0;
  for (int i = 1; i < n; ++i) {
    a1 += 1.0 / i;
    a2 += 1.0 / (static_cast<double>(i) * i);
  }
  const double b1 = (n + 1.0) / (3.0 * (n - 1.0));
  const double b2 = 2.0 * (static_cast<double>(n) * n + n + 3.0) / (9.0 * n * (n - 1.0));
  const double c1 = b1 - 1.0 / a1;
  const double c2 = b2 - (n + 2.0) / (a1 * n) + a2 / (a1 * a1);
  const double e1 = c1 / a1, e2 = c2 / (a1 * a1 + a2);
  const double sd = static_cast<double>(s);
  const double var = e1 * sd + e2 * sd * (sd - 1.0);
  if (var <= 0) return kNaN;
  return (k - sd / a1) / std::sqrt(var);
}

WCParts WeirCockerhamParts(const std::vector<double>& n, const std::vector<double>& p,
                           const std::vector<double>& h) {
  WCParts out;
  const auto r = static_cast<double>(n.size());
  double sum = 0, sumSq = 0;
  for (double ni : n) {
    sum += ni;
    sumSq += ni * ni;
  }
  const double nbar = sum / r;
  if (r < 2 || nbar <= 1) return out;
  const double nc = (r * nbar - sumSq / (r * nbar)) / (r - 1);
  if (nc <= 0) return out;
  double pbar = 0, hbar = 0;
  for (std::size_t i = 0; i < n.size(); ++i) {
    pbar += n[i] * p[i];
    hbar += n[i] * h[i];
  }
  pbar /= r * nbar;
  hbar /= r * nbar;
  double s2 = 0;
  for (std::size_t i = 0; i < n.size(); ++i) s2 += n[i] * (p[i] - pbar) * (p[i] - pbar);
  s2 /= (r - 1) * nbar;
  // Weir and Cockerham (1984), eq. 2-4.
  const double pq = pbar * (1 - pbar);
  const double a = nbar / nc * (s2 - (pq - (r - 1) / r * s2 - hbar / 4) / (nbar - 1));
  const double b = nbar / (nbar - 1) * (pq - (r - 1) / r * s2 - (2 * nbar - 1) / (4 * nbar) * hbar);
  const double c = hbar / 2;
  out.a = a;
  out.abc = a + b + c;
  return out;
}

// What one site gives each group and pair, computed once and added to every open window.
struct WindowScanner::SiteCounts {
  int alleles = 0;                // allele indices seen: 0..alleles-1
  std::vector<long long> counts;  // [group * alleles + allele]
  std::vector<long long> called;  // per group
  long long calledAll = 0;
  bool segregatingAll = false;
  std::vector<double> diffs, comps;          // per group
  std::vector<char> seg, complete;           // per group
  std::vector<double> pairDiffs, pairComps;  // [g * groups + h]
  std::vector<int> table;                    // haplotype refinement scratch
  std::vector<double> wcA, wcAbc;            // [g * groups + h]
  std::vector<int> raw;                      // kCopies x (groups + 1 spare) x kStride counters
  std::vector<double> indCalled, indAlleles, indCount, indHet;  // per group (x allele)
};

struct WindowScanner::Window {
  long long start = 0, end = 0;
  long long sites = 0, segregating = 0;
  long long recordsOnKnown = 0;  // record positions the known-site count already holds
  struct Group {
    double diffs = 0, comps = 0;  // pixy sums
    long long calledSites = 0;    // sites with two called haplotypes of the group
    long long segregating = 0;
    double invA = 0;            // sum of 1 / a_{n_i} over segregating sites (Watterson)
    double sitePi = 0;          // sum of per-site mean differences (Tajima's k)
    long long segCalled = 0;    // haplotypes called at every segregating site; -1 when it varies
    std::vector<int> hapClass;  // haplotype of each member over the complete sites
    int classes = 1;
    bool unphased = false;
  };
  std::vector<Group> group;
  std::vector<double> pairDiffs, pairComps;  // [g * groups + h], g < h
  std::vector<double> wcA, wcAbc;            // Weir and Cockerham's sums, same layout
};

WindowScanner::WindowScanner(std::vector<int> groupOf, std::vector<std::string> groupNames,
                             const WindowScanOptions& options, IKnownSites* known,
                             std::function<void(const WindowRow&)> emit)
    : groupOf_(std::move(groupOf)),
      names_(std::move(groupNames)),
      opt_(options),
      known_(known),
      emit_(std::move(emit)),
      groups_(static_cast<int>(names_.size())),
      site_(std::make_unique<SiteCounts>()) {
  assert(opt_.window > 0 && opt_.step > 0);
  groupSize_.assign(static_cast<std::size_t>(groups_), 0);
  members_.resize(static_cast<std::size_t>(groups_));
  for (std::size_t h = 0; h < groupOf_.size(); ++h) {
    const int g = groupOf_[h];
    if (g < 0 || g >= groups_) {
      groupOf_[h] = -1;
      continue;
    }
    ++groupSize_[static_cast<std::size_t>(g)];
    members_[static_cast<std::size_t>(g)].push_back(static_cast<int>(h));
  }
  // 1 / a_n for every n a site can have.
  invA_.assign(groupOf_.size() + 1, 0);
  double a1 = 0;
  for (std::size_t n = 2; n < invA_.size(); ++n) {
    a1 += 1.0 / static_cast<double>(n - 1);
    invA_[n] = 1.0 / a1;
  }
  const auto k = static_cast<std::size_t>(groups_);
  site_->called.assign(k, 0);
  site_->diffs.assign(k, 0);
  site_->comps.assign(k, 0);
  site_->seg.assign(k, 0);
  site_->complete.assign(k, 0);
  site_->pairDiffs.assign(k * k, 0);
  site_->pairComps.assign(k * k, 0);
  site_->raw.assign(kCopies * (k + 1) * kStride, 0);
  // Slot 0 of a group counts missing alleles; haplotypes of no group go to the spare group.
  slot_.resize(groupOf_.size());
  for (std::size_t h = 0; h < groupOf_.size(); ++h)
    slot_[h] = ((static_cast<int>(h) % kCopies) * (groups_ + 1) +
                (groupOf_[h] < 0 ? groups_ : groupOf_[h])) *
                   kStride +
               1;
  site_->wcA.assign(k * k, 0);
  site_->wcAbc.assign(k * k, 0);
  std::vector<int> alone(groupOf_.size());
  for (std::size_t h = 0; h < alone.size(); ++h) alone[h] = static_cast<int>(h);
  SetIndividuals(alone);
}

void WindowScanner::SetIndividuals(const std::vector<int>& individualOf) {
  individuals_.clear();
  int current = -1;
  for (std::size_t h = 0; h < groupOf_.size() && h < individualOf.size(); ++h) {
    if (groupOf_[h] < 0) continue;
    if (individuals_.empty() || individualOf[h] != current) individuals_.emplace_back();
    current = individualOf[h];
    individuals_.back().push_back(static_cast<int>(h));
  }
}

// Weir and Cockerham's sums of this site for every pair of groups, over every allele. An
// individual counts where all its alleles are called.
void WindowScanner::WeirCockerham(int a, const std::int16_t* alleles) {
  SiteCounts& s = *site_;
  const auto k = static_cast<std::size_t>(groups_), na = static_cast<std::size_t>(a);
  s.indCalled.assign(k, 0);
  s.indAlleles.assign(k, 0);
  s.indCount.assign(k * na, 0);
  s.indHet.assign(k * na, 0);
  for (const std::vector<int>& ind : individuals_) {
    const auto g = static_cast<std::size_t>(groupOf_[static_cast<std::size_t>(ind[0])]);
    bool called = true;
    for (int h : ind) called = called && alleles[h] >= 0;
    if (!called) continue;
    s.indCalled[g] += 1;
    s.indAlleles[g] += static_cast<double>(ind.size());
    for (std::size_t i = 0; i < ind.size(); ++i) {
      const auto u = static_cast<std::size_t>(alleles[ind[i]]);
      s.indCount[g * na + u] += 1;
      // Heterozygous for u: u is here but is not every allele (counted once).
      bool first = true, all = true;
      for (std::size_t j = 0; j < ind.size(); ++j) {
        if (j < i && alleles[ind[j]] == alleles[ind[i]]) first = false;
        if (alleles[ind[j]] != alleles[ind[i]]) all = false;
      }
      if (first && !all) s.indHet[g * na + u] += 1;
    }
  }
  std::vector<double> n(2), p(2), het(2);
  for (std::size_t g = 0; g < k; ++g)
    for (std::size_t h = g + 1; h < k; ++h) {
      double sumA = 0, sumAbc = 0;
      if (s.indCalled[g] > 0 && s.indCalled[h] > 0)
        for (std::size_t u = 0; u < na; ++u) {
          n = {s.indCalled[g], s.indCalled[h]};
          p = {s.indCount[g * na + u] / s.indAlleles[g], s.indCount[h * na + u] / s.indAlleles[h]};
          het = {s.indHet[g * na + u] / s.indCalled[g], s.indHet[h * na + u] / s.indCalled[h]};
          const WCParts parts = WeirCockerhamParts(n, p, het);
          sumA += parts.a;
          sumAbc += parts.abc;
        }
      s.wcA[g * k + h] = sumA;
      s.wcAbc[g * k + h] = sumAbc;
    }
}

WindowScanner::~WindowScanner() = default;

std::vector<std::string> WindowScanner::ColumnNames() const {
  std::vector<std::string> out;
  auto suffix = [this](int g) {
    return names_[static_cast<std::size_t>(g)].empty() ? std::string()
                                                       : "_" + names_[static_cast<std::size_t>(g)];
  };
  const std::pair<bool, const char*> perGroup[] = {
      {opt_.pi, "pi"}, {opt_.theta, "theta"}, {opt_.tajimaD, "D"}, {opt_.hd, "Hd"}};
  for (const auto& [on, name] : perGroup)
    if (on)
      for (int g = 0; g < groups_; ++g) out.push_back(name + suffix(g));
  const std::pair<bool, const char*> perPair[] = {
      {opt_.fst, "Fst"}, {opt_.fstWC, "FstWC"}, {opt_.dxy, "Dxy"}, {opt_.da, "Da"}};
  for (const auto& [on, name] : perPair)
    if (on)
      for (int g = 0; g < groups_; ++g)
        for (int h = g + 1; h < groups_; ++h) out.push_back(name + suffix(g) + suffix(h));
  return out;
}

void WindowScanner::BeginChromosome(const std::string& chrom, long long first, long long last) {
  if (inChrom_) EndChromosome();
  chrom_ = chrom;
  first_ = std::max(1LL, first);
  last_ = last;
  nextStart_ = first_;
  lastPos_ = 0;
  lastEnd_ = 0;
  lastWasSite_ = false;
  inChrom_ = true;
}

bool WindowScanner::NextStartAllowed() const {
  if (lastEnd_ != 0 && last_ != 0 && lastEnd_ >= last_) return false;
  return last_ == 0 || nextStart_ <= last_;
}

// Opens the windows that start at or before pos (windows that also end before pos are
// emitted empty as they pass).
void WindowScanner::OpenUntil(long long pos) {
  while (nextStart_ <= pos && NextStartAllowed()) {
    auto w = std::make_unique<Window>();
    w->start = nextStart_;
    w->end = nextStart_ + opt_.window - 1;
    if (last_ != 0) w->end = std::min(w->end, last_);
    lastEnd_ = w->end;
    w->group.resize(static_cast<std::size_t>(groups_));
    for (int g = 0; g < groups_; ++g)
      w->group[static_cast<std::size_t>(g)].hapClass.assign(
          static_cast<std::size_t>(groupSize_[static_cast<std::size_t>(g)]), 0);
    w->pairDiffs.assign(static_cast<std::size_t>(groups_ * groups_), 0);
    w->pairComps.assign(static_cast<std::size_t>(groups_ * groups_), 0);
    w->wcA.assign(static_cast<std::size_t>(groups_ * groups_), 0);
    w->wcAbc.assign(static_cast<std::size_t>(groups_ * groups_), 0);
    nextStart_ += opt_.step;
    open_.push_back(std::move(w));
    while (!open_.empty() && open_.front()->end < pos) CloseFront();
  }
}

void WindowScanner::Advance(long long pos) {
  while (!open_.empty() && open_.front()->end < pos) CloseFront();
  OpenUntil(pos);
}

// A position seen for the first time: if the known-site count holds it, the windows must not
// count it twice.
void WindowScanner::NewPosition(long long pos) {
  lastPos_ = pos;
  lastWasSite_ = false;
  if (known_ == nullptr || !known_->IsKnown(pos)) return;
  for (auto& w : open_)
    if (w->start <= pos && pos <= w->end) ++w->recordsOnKnown;
}

void WindowScanner::ExcludePosition(long long pos) {
  if (!inChrom_ || pos < first_ || (last_ != 0 && pos > last_) || pos < lastPos_) return;
  Advance(pos);
  if (pos != lastPos_) NewPosition(pos);
}

void WindowScanner::AddSite(long long pos, const std::int16_t* alleles, bool unphasedHet) {
  if (!inChrom_ || pos < first_ || (last_ != 0 && pos > last_) || pos < lastPos_) return;
  Advance(pos);
  if (pos != lastPos_) NewPosition(pos);
  if (lastWasSite_) return;
  lastWasSite_ = true;

  // Allele counts per group: one pass over the haplotypes into slots of kStride per group
  // (slot 0: missing) while the alleles are small, as they nearly always are.
  SiteCounts& s = *site_;
  const std::size_t haps = groupOf_.size();
  const int maxAllele = haps == 0 ? -1 : *std::max_element(alleles, alleles + haps);
  const int a = std::max(1, maxAllele + 1);
  s.alleles = a;
  s.counts.assign(static_cast<std::size_t>(groups_ * a), 0);
  std::fill(s.called.begin(), s.called.end(), 0);
  if (maxAllele < kStride - 1) {
    std::fill(s.raw.begin(), s.raw.end(), 0);
    int* raw = s.raw.data();
    const int* slot = slot_.data();
    for (std::size_t h = 0; h < haps; ++h) ++raw[slot[h] + alleles[h]];
    for (int g = 0; g < groups_; ++g)
      for (int v = 0; v < a; ++v) {
        int c = 0;
        for (int copy = 0; copy < kCopies; ++copy)
          c += raw[(copy * (groups_ + 1) + g) * kStride + v + 1];
        s.counts[static_cast<std::size_t>(g * a + v)] = c;
        s.called[static_cast<std::size_t>(g)] += c;
      }
  } else {
    for (std::size_t h = 0; h < haps; ++h) {
      const int g = groupOf_[h];
      if (g < 0 || alleles[h] < 0) continue;
      ++s.counts[static_cast<std::size_t>(g * a + alleles[h])];
      ++s.called[static_cast<std::size_t>(g)];
    }
  }
  s.calledAll = 0;
  int seen = 0;
  for (int v = 0; v < a; ++v) {
    long long c = 0;
    for (int g = 0; g < groups_; ++g) c += s.counts[static_cast<std::size_t>(g * a + v)];
    if (c > 0) ++seen;
    s.calledAll += c;
  }
  s.segregatingAll = seen > 1;
  if (s.calledAll < 2) return;  // no comparison: not a site with data

  // Per-group and per-pair values of this site.
  auto& diffs = s.diffs;
  auto& comps = s.comps;
  auto& seg = s.seg;
  auto& complete = s.complete;
  for (int g = 0; g < groups_; ++g) {
    const long long n = s.called[static_cast<std::size_t>(g)];
    long long sq = 0;
    int kinds = 0;
    for (int v = 0; v < a; ++v) {
      const long long c = s.counts[static_cast<std::size_t>(g * a + v)];
      sq += c * c;
      kinds += c > 0;
    }
    // Pairs that differ: (n^2 - sum of c_v^2) / 2.
    diffs[static_cast<std::size_t>(g)] = static_cast<double>(n * n - sq) / 2.0;
    comps[static_cast<std::size_t>(g)] = Pairs(n);
    seg[static_cast<std::size_t>(g)] = kinds > 1;
    complete[static_cast<std::size_t>(g)] = n == groupSize_[static_cast<std::size_t>(g)];
  }
  for (int g = 0; g < groups_; ++g)
    for (int h = g + 1; h < groups_; ++h) {
      const long long ng = s.called[static_cast<std::size_t>(g)];
      const long long nh = s.called[static_cast<std::size_t>(h)];
      long long same = 0;
      for (int v = 0; v < a; ++v)
        same += s.counts[static_cast<std::size_t>(g * a + v)] *
                s.counts[static_cast<std::size_t>(h * a + v)];
      s.pairDiffs[static_cast<std::size_t>(g * groups_ + h)] = static_cast<double>(ng * nh - same);
      s.pairComps[static_cast<std::size_t>(g * groups_ + h)] = static_cast<double>(ng * nh);
    }
  if (opt_.fstWC) WeirCockerham(a, alleles);

  for (auto& wp : open_) {
    Window& w = *wp;
    if (pos < w.start || pos > w.end) continue;
    ++w.sites;
    w.segregating += s.segregatingAll;
    for (int g = 0; g < groups_; ++g) {
      const auto gi = static_cast<std::size_t>(g);
      Window::Group& wg = w.group[gi];
      const long long n = s.called[gi];
      if (n < 2) continue;
      wg.diffs += diffs[gi];
      wg.comps += comps[gi];
      ++wg.calledSites;
      if (!seg[gi]) continue;
      wg.segCalled = wg.segregating == 0 || wg.segCalled == n ? n : -1;
      ++wg.segregating;
      wg.invA += invA_[static_cast<std::size_t>(n)];
      wg.sitePi += diffs[gi] / comps[gi];
      if (!opt_.hd) continue;
      if (unphasedHet) wg.unphased = true;
      // Haplotypes are told apart by the segregating sites called in all of the group.
      if (!complete[gi] || wg.unphased) continue;
      auto& table = s.table;
      table.assign(static_cast<std::size_t>(wg.classes * a), -1);
      int next = 0;
      const auto& mem = members_[gi];
      for (std::size_t i = 0; i < mem.size(); ++i) {
        int& slot = table[static_cast<std::size_t>(wg.hapClass[i] * a + alleles[mem[i]])];
        if (slot < 0) slot = next++;
        wg.hapClass[i] = slot;
      }
      wg.classes = next;
    }
    for (std::size_t i = 0; i < w.pairDiffs.size(); ++i) {
      w.pairDiffs[i] += s.pairDiffs[i];
      w.pairComps[i] += s.pairComps[i];
      w.wcA[i] += s.wcA[i];
      w.wcAbc[i] += s.wcAbc[i];
    }
  }
}

void WindowScanner::CloseFront() {
  std::unique_ptr<Window> wp = std::move(open_.front());
  open_.erase(open_.begin());
  Window& w = *wp;
  // Known positions without a record: called by every haplotype, no differences.
  if (known_ != nullptr) {
    const long long extra = known_->CountKnown(w.start, w.end) - w.recordsOnKnown;
    if (extra > 0) {
      long long all = 0;
      for (int g = 0; g < groups_; ++g) all += groupSize_[static_cast<std::size_t>(g)];
      if (all >= 2) w.sites += extra;
      const auto m = static_cast<double>(extra);
      for (int g = 0; g < groups_; ++g) {
        const long long n = groupSize_[static_cast<std::size_t>(g)];
        if (n < 2) continue;
        w.group[static_cast<std::size_t>(g)].comps += m * Pairs(n);
        w.group[static_cast<std::size_t>(g)].calledSites += extra;
      }
      for (int g = 0; g < groups_; ++g)
        for (int h = g + 1; h < groups_; ++h)
          w.pairComps[static_cast<std::size_t>(g * groups_ + h)] +=
              m * static_cast<double>(groupSize_[static_cast<std::size_t>(g)]) *
              static_cast<double>(groupSize_[static_cast<std::size_t>(h)]);
    }
  }

  WindowRow row;
  row.chrom = chrom_;
  row.start = w.start;
  row.end = w.end;
  row.sites = w.sites;
  row.segregating = w.segregating;
  std::vector<double> pi(static_cast<std::size_t>(groups_), kNaN);
  for (int g = 0; g < groups_; ++g) {
    const auto& wg = w.group[static_cast<std::size_t>(g)];
    if (wg.comps > 0) pi[static_cast<std::size_t>(g)] = wg.diffs / wg.comps;
  }
  if (opt_.pi) row.values.insert(row.values.end(), pi.begin(), pi.end());
  if (opt_.theta)
    for (const auto& wg : w.group)
      row.values.push_back(wg.calledSites > 0 ? wg.invA / static_cast<double>(wg.calledSites)
                                              : kNaN);
  if (opt_.tajimaD)
    for (int g = 0; g < groups_; ++g) {
      const auto& wg = w.group[static_cast<std::size_t>(g)];
      // Tajima's (1989) D holds for one sample size n. Only segregating sites enter k and S,
      // so a window whose segregating sites are all called in the same n haplotypes has the
      // exact D of those n, whatever is missing at its invariant sites. Where n varies between
      // them, E[S] and Var(k - S/a_n) change from site to site (Ferretti, Raineri and
      // Ramos-Onsins 2012 give the test for that case), so D is left undefined rather than
      // computed with a sample size that is wrong at some of its sites.
      row.values.push_back(
          wg.segCalled < 0 ? kNaN
                           : TajimaDOf(wg.sitePi, wg.segregating, static_cast<int>(wg.segCalled)));
    }
  if (opt_.hd)
    for (int g = 0; g < groups_; ++g) {
      const auto& wg = w.group[static_cast<std::size_t>(g)];
      const long long n = groupSize_[static_cast<std::size_t>(g)];
      if (n < 2 || wg.unphased) {
        row.values.push_back(kNaN);
        continue;
      }
      // Nei (1987, eq. 8.4): n / (n - 1) (1 - sum of squared haplotype frequencies).
      std::vector<long long> freq(static_cast<std::size_t>(wg.classes), 0);
      for (int c : wg.hapClass) ++freq[static_cast<std::size_t>(c)];
      double sq = 0;
      for (long long f : freq) sq += static_cast<double>(f) * static_cast<double>(f);
      const auto nd = static_cast<double>(n);
      row.values.push_back(nd / (nd - 1) * (1 - sq / (nd * nd)));
    }
  auto dxyOf = [&](int g, int h) {
    const auto i = static_cast<std::size_t>(g * groups_ + h);
    return w.pairComps[i] > 0 ? w.pairDiffs[i] / w.pairComps[i] : kNaN;
  };
  auto within = [&](int g, int h) {
    return (pi[static_cast<std::size_t>(g)] + pi[static_cast<std::size_t>(h)]) / 2;
  };
  if (opt_.fst)
    // Hudson, Slatkin and Maddison (1992): 1 - Hw / Hb, with Hw the mean diversity within
    // the two groups and Hb their divergence, as the subdivision analysis computes it.
    for (int g = 0; g < groups_; ++g)
      for (int h = g + 1; h < groups_; ++h) {
        const double hb = dxyOf(g, h), hw = within(g, h);
        row.values.push_back(hb > 0 ? 1 - hw / hb : kNaN);
      }
  if (opt_.fstWC)
    // Weir and Cockerham (1984): the window's sum of a over its sum of a + b + c, as vcftools
    // --weir-fst-pop weighs sites in a window.
    for (int g = 0; g < groups_; ++g)
      for (int h = g + 1; h < groups_; ++h) {
        const auto i = static_cast<std::size_t>(g * groups_ + h);
        row.values.push_back(w.wcAbc[i] != 0 ? w.wcA[i] / w.wcAbc[i] : kNaN);
      }
  if (opt_.dxy)
    for (int g = 0; g < groups_; ++g)
      for (int h = g + 1; h < groups_; ++h) row.values.push_back(dxyOf(g, h));
  if (opt_.da)
    // Nei (1987, eq. 10.21): Da = Dxy - (pi_x + pi_y) / 2.
    for (int g = 0; g < groups_; ++g)
      for (int h = g + 1; h < groups_; ++h) row.values.push_back(dxyOf(g, h) - within(g, h));
  emit_(row);
}

void WindowScanner::EndChromosome() {
  if (!inChrom_) return;
  if (last_ == 0 && lastPos_ == 0) {  // no record and no known end: no window
    open_.clear();
    inChrom_ = false;
    return;
  }
  if (last_ == 0) {
    // The chromosome ends at its last record: windows past it are not opened, the open ones
    // end there.
    last_ = std::max(lastPos_, first_);
    for (std::size_t i = 0; i < open_.size(); ++i)
      if (open_[i]->end >= last_) {
        open_[i]->end = last_;
        open_.resize(i + 1);
        break;
      }
  }
  OpenUntil(last_);
  while (!open_.empty()) CloseFront();
  inChrom_ = false;
}
