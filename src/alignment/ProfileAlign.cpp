// SPDX-License-Identifier: GPL-3.0-or-later
// Profile-profile alignment by dynamic programming in three states (Gotoh), with the gap
// costs of each place taken from the profile (as MUSCLE and Clustal W scale theirs): opening a
// gap where many rows already have one is cheap, and each column a gap faces costs only for
// the rows with a letter there.
#include "alignment/ProfileAlign.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "alignment/BaseIndex.h"

namespace {

constexpr float kMatch = 1.0f;
constexpr float kMismatch = -0.6f;
constexpr float kGapOpen = 1.0f;
constexpr float kGapExtend = 1.0f;
constexpr float kGapLetter = 1.5f;
constexpr float kNone = -std::numeric_limits<float>::infinity();

// A column's score against another is a dot product: the column's weights (ColumnWeights)
// against the other's terms (ColumnTerms). Letters score by kinds of pairs; a letter facing a
// gap within a column pays kGapLetter of a gap extension, which draws sparse columns (an
// insertion in a few rows) to each other rather than onto full ones.
using ColumnVector = std::array<float, 8>;

ColumnVector ColumnTerms(const ProfileColumn& c) {
  const float bases = c.base[0] + c.base[1] + c.base[2] + c.base[3];
  return {c.base[0], c.base[1], c.base[2], c.base[3], bases, c.occupied, 1.0f, 0.0f};
}

ColumnVector ColumnWeights(const ProfileColumn& c) {
  const float bases = c.base[0] + c.base[1] + c.base[2] + c.base[3];
  const float diff = kMatch - kMismatch, gl = kGapLetter * kGapExtend;
  return {diff * c.base[0],  diff * c.base[1],           diff * c.base[2], diff * c.base[3],
          kMismatch * bases, -gl * (1 - 2 * c.occupied), -gl * c.occupied, 0.0f};
}

float Dot(const ColumnVector& x, const ColumnVector& y) {
  float sum = 0;
  for (std::size_t k = 0; k < x.size(); ++k) sum += x[k] * y[k];
  return sum;
}

float ColumnScore(const ProfileColumn& x, const ProfileColumn& y) {
  return Dot(ColumnWeights(x), ColumnTerms(y));
}

// Traceback codes: which state each state of a cell came from, two bits each.
enum : std::uint8_t { kFromM = 0, kFromD = 1, kFromI = 2 };

}  // namespace

Profile MakeProfile(const std::vector<const std::string*>& rows,
                    const std::vector<float>& weights) {
  Profile p;
  if (rows.empty()) return p;
  const std::size_t width = rows.front()->size();
  const float equal = 1.0f / static_cast<float>(rows.size());
  p.columns.resize(width);
  // adjacent[j]: weight of rows with a gap in column j - 1 or j (0-based), i.e. next to the
  // place before column j.
  std::vector<float> adjacent(width + 1, 0.0f);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string& s = *rows[r];
    const float w = weights.empty() ? equal : weights[r];
    for (std::size_t c = 0; c < width; ++c) {
      const char letter = s[c];
      if (letter == '-') {
        // Each place the row's gap touches counts once, however long the gap.
        if (c == 0 || s[c - 1] != '-') adjacent[c] += w;
        adjacent[c + 1] += w;
        continue;
      }
      ProfileColumn& col = p.columns[c];
      col.occupied += w;
      if (const int b = BaseIndex(letter); b >= 0) col.base[b] += w;
    }
  }
  p.open.resize(width + 1);
  for (std::size_t j = 0; j <= width; ++j)
    p.open[j] = j == 0 || j == width ? 0.0f : kGapOpen * std::max(0.0f, 1.0f - adjacent[j]);
  return p;
}

ProfilePath AlignProfiles(const Profile& a, const Profile& b, const ProfileBand& band) {
  ProfilePath out;
  const std::size_t la = a.columns.size(), lb = b.columns.size();
  if (la == 0 || lb == 0) return out;
  const auto lo = [&](std::size_t i) { return band.empty() ? std::size_t{0} : band[i].first; };
  const auto hi = [&](std::size_t i) { return band.empty() ? lb : band[i].second; };
  const std::size_t stride = lb + 1;
  // The traceback holds the band's cells only, row after row.
  std::vector<std::size_t> rowStart(la + 2, 0);
  for (std::size_t i = 0; i <= la; ++i) rowStart[i + 1] = rowStart[i] + (hi(i) - lo(i) + 1);
  std::vector<std::uint8_t> trace(rowStart[la + 1], 0);
  // Rolling rows of the three states: m (columns face each other), d (a column of A faces a
  // gap), i (a column of B faces a gap). Cells outside the band stay at kNone.
  std::vector<float> m(stride, kNone), d(stride, kNone), ins(stride, kNone);
  std::vector<float> pm(stride, kNone), pd(stride, kNone), pi(stride, kNone);
  // B's side by place, laid out for the column loop: its terms one array each, its open costs.
  std::vector<float> extB(lb + 1, 0.0f);
  std::array<std::vector<float>, 7> termsB;
  for (auto& t : termsB) t.assign(lb + 1, 0.0f);
  for (std::size_t j = 1; j <= lb; ++j) {
    extB[j] = kGapExtend * b.columns[j - 1].occupied;
    const ColumnVector terms = ColumnTerms(b.columns[j - 1]);
    for (std::size_t k = 0; k < termsB.size(); ++k) termsB[k][j] = terms[k];
  }
  const float* openB = b.open.data();

  pm[0] = 0;
  for (std::size_t j = 1; j <= hi(0); ++j) {
    const bool open = j == 1;
    pi[j] = (open ? -a.open[0] : pi[j - 1]) - extB[j];
    trace[j] = static_cast<std::uint8_t>((open ? kFromM : kFromI) << 4);
  }
  for (std::size_t i = 1; i <= la; ++i) {
    const ProfileColumn& ca = a.columns[i - 1];
    const ColumnVector w = ColumnWeights(ca);
    const float extA = kGapExtend * ca.occupied;
    const float openA = a.open[i];
    const std::size_t first = lo(i), last = hi(i);
    std::uint8_t* tr = trace.data() + rowStart[i];  // cell j at tr[j - first]
    // The cells the next row reads beyond this band must hold nothing.
    const std::size_t clearTo = i < la ? std::max(last, hi(i + 1)) : last;
    for (std::size_t j = first == 0 ? 0 : first - 1; j <= clearTo; ++j)
      m[j] = d[j] = ins[j] = kNone;
    if (first == 0) {
      // Column 0: A's columns face a gap run at B's start.
      d[0] = (i == 1 ? -b.open[0] : pd[0]) - extA;
      tr[0] = static_cast<std::uint8_t>((i == 1 ? kFromM : kFromD) << 2);  // first == 0
    }
    const std::size_t from = std::max<std::size_t>(first, 1);
    // m and d take only the row above: a loop without a carried value, which the compiler
    // can run several columns at a time.
    const float* t0 = termsB[0].data();
    const float* t1 = termsB[1].data();
    const float* t2 = termsB[2].data();
    const float* t3 = termsB[3].data();
    const float* t4 = termsB[4].data();
    const float* t5 = termsB[5].data();
    const float* t6 = termsB[6].data();
    for (std::size_t j = from; j <= last; ++j) {
      const float fromM = pm[j - 1], fromD = pd[j - 1], fromI = pi[j - 1];
      const float md = fromD > fromM ? fromD : fromM;
      const std::uint8_t cm = fromD > fromM ? kFromD : kFromM;
      const float best = fromI > md ? fromI : md;
      const std::uint8_t codeM = fromI > md ? std::uint8_t{kFromI} : cm;
      m[j] = best + (w[0] * t0[j] + w[1] * t1[j] + w[2] * t2[j] + w[3] * t3[j] + w[4] * t4[j] +
                     w[5] * t5[j] + w[6] * t6[j]);
      // d: from (i-1, j), B staying before its column j + 1.
      const float openM = pm[j] - openB[j], openI = pi[j] - openB[j], ext = pd[j];
      const float mi = openI > openM ? openI : openM;
      const std::uint8_t cmi = openI > openM ? kFromI : kFromM;
      const bool opens = mi > ext;
      d[j] = (opens ? mi : ext) - extA;
      tr[j - first] =
          static_cast<std::uint8_t>(codeM | ((opens ? cmi : std::uint8_t{kFromD}) << 2));
    }
    // i: from (i, j-1), A staying before its column i + 1; a chain along the row.
    float iv = ins[from - 1];
    for (std::size_t j = from; j <= last; ++j) {
      const float openM = m[j - 1] - openA, openD = d[j - 1] - openA;
      const float md = openD > openM ? openD : openM;
      const std::uint8_t cmd = openD > openM ? kFromD : kFromM;
      const bool opens = md > iv;
      iv = (opens ? md : iv) - extB[j];
      ins[j] = iv;
      tr[j - first] =
          static_cast<std::uint8_t>(tr[j - first] | ((opens ? cmd : std::uint8_t{kFromI}) << 4));
    }
    std::swap(m, pm);
    std::swap(d, pd);
    std::swap(ins, pi);
  }

  int state = kFromM;
  out.score = pm[lb];
  if (pd[lb] > out.score) {
    out.score = pd[lb];
    state = kFromD;
  }
  if (pi[lb] > out.score) {
    out.score = pi[lb];
    state = kFromI;
  }
  std::size_t i = la, j = lb;
  while (i > 0 || j > 0) {
    const std::uint8_t code = trace[rowStart[i] + (j - lo(i))];
    if (state == kFromM) {
      out.steps.push_back(PathStep::Both);
      state = code & 3;
      --i;
      --j;
    } else if (state == kFromD) {
      out.steps.push_back(PathStep::AOnly);
      state = (code >> 2) & 3;
      --i;
    } else {
      out.steps.push_back(PathStep::BOnly);
      state = (code >> 4) & 3;
      --j;
    }
  }
  std::reverse(out.steps.begin(), out.steps.end());
  return out;
}

ProfileBand BandAround(const std::vector<PathStep>& steps, std::size_t width) {
  ProfileBand band;
  std::size_t j = 0;
  band.emplace_back(0, 0);
  for (const PathStep step : steps) {
    if (step == PathStep::BOnly) {
      band.back().second = ++j;
      continue;
    }
    if (step == PathStep::Both) ++j;
    band.emplace_back(j, j);
  }
  // The path's cells widened by `width` either way, kept rising on both edges.
  const std::size_t lb = j;
  std::vector<std::pair<std::size_t, std::size_t>> wide(band.size());
  for (std::size_t i = 0; i < band.size(); ++i) {
    const std::size_t from = i >= width ? i - width : 0, to = std::min(band.size() - 1, i + width);
    wide[i] = {band[from].first > width ? band[from].first - width : 0,
               std::min(lb, band[to].second + width)};
  }
  return wide;
}

float PathScore(const Profile& a, const Profile& b, const std::vector<PathStep>& steps) {
  float score = 0;
  std::size_t i = 0, j = 0;
  PathStep last = PathStep::Both;
  for (const PathStep step : steps) {
    switch (step) {
      case PathStep::Both:
        score += ColumnScore(a.columns[i++], b.columns[j++]);
        break;
      case PathStep::AOnly:
        if (last != PathStep::AOnly) score -= b.open[j];
        score -= kGapExtend * a.columns[i++].occupied;
        break;
      case PathStep::BOnly:
        if (last != PathStep::BOnly) score -= a.open[i];
        score -= kGapExtend * b.columns[j++].occupied;
        break;
    }
    last = step;
  }
  return score;
}

namespace {

constexpr std::size_t kAnchorWord = 12;

// The most common base of each column, 'N' where it holds none.
std::string Consensus(const Profile& p) {
  std::string out;
  out.reserve(p.columns.size());
  for (const ProfileColumn& c : p.columns) {
    const float* top = std::max_element(c.base, c.base + 4);
    out.push_back(*top > 0 ? "ACGT"[top - c.base] : 'N');
  }
  return out;
}

// Each place's word of kAnchorWord bases as a number; -1 where the word holds an 'N'.
std::vector<std::int64_t> Words(const std::string& s) {
  std::vector<std::int64_t> words(s.size() >= kAnchorWord ? s.size() - kAnchorWord + 1 : 0, -1);
  std::int64_t word = 0;
  std::size_t run = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const int b = BaseIndex(s[k]);
    run = b < 0 ? 0 : run + 1;
    word = ((word << 2) | std::max(b, 0)) & ((std::int64_t{1} << (2 * kAnchorWord)) - 1);
    if (run >= kAnchorWord) words[k + 1 - kAnchorWord] = word;
  }
  return words;
}

}  // namespace

ProfileBand AnchorBand(const Profile& a, const Profile& b, std::size_t width) {
  const std::size_t la = a.columns.size(), lb = b.columns.size();
  const std::vector<std::int64_t> wordsA = Words(Consensus(a)), wordsB = Words(Consensus(b));
  // Words found once in each consensus are the anchors' candidates.
  std::unordered_map<std::int64_t, std::pair<int, std::size_t>> inB;  // count, place
  for (std::size_t j = 0; j < wordsB.size(); ++j)
    if (wordsB[j] >= 0) {
      auto& entry = inB[wordsB[j]];
      ++entry.first;
      entry.second = j;
    }
  std::unordered_map<std::int64_t, int> countA;
  for (const std::int64_t w : wordsA)
    if (w >= 0) ++countA[w];
  std::vector<std::pair<std::size_t, std::size_t>> matches;
  for (std::size_t i = 0; i < wordsA.size(); ++i) {
    const auto it = wordsA[i] < 0 ? inB.end() : inB.find(wordsA[i]);
    if (it != inB.end() && it->second.first == 1 && countA[wordsA[i]] == 1)
      matches.emplace_back(i, it->second.second);
  }
  // The longest chain rising in both (patience sorting over B's places).
  std::vector<std::size_t> tails, tailAt, before(matches.size());
  for (std::size_t k = 0; k < matches.size(); ++k) {
    const auto pos = static_cast<std::size_t>(
        std::lower_bound(tails.begin(), tails.end(), matches[k].second) - tails.begin());
    before[k] = pos == 0 ? matches.size() : tailAt[pos - 1];
    if (pos == tails.size()) {
      tails.push_back(matches[k].second);
      tailAt.push_back(k);
    } else {
      tails[pos] = matches[k].second;
      tailAt[pos] = k;
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> points{{la, lb}};
  for (std::size_t k = tailAt.empty() ? matches.size() : tailAt.back(); k < matches.size();
       k = before[k])
    points.push_back(matches[k]);
  points.emplace_back(0, 0);
  std::reverse(points.begin(), points.end());
  // Between two anchors the path may take any place of the rectangle they span, widened.
  ProfileBand band(la + 1, {lb, 0});
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const auto [i1, j1] = points[k];
    const auto [i2, j2] = points[k + 1];
    const std::size_t lo = j1 > width ? j1 - width : 0, hi = std::min(lb, j2 + width);
    for (std::size_t i = i1; i <= i2; ++i) {
      band[i].first = std::min(band[i].first, lo);
      band[i].second = std::max(band[i].second, hi);
    }
  }
  return band;
}
