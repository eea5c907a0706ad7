// SPDX-License-Identifier: GPL-3.0-or-later
// Progressive alignment up the guide tree and tree-dependent refinement, as MUSCLE's first and
// third stages describe them (Edgar 2004).
#include "alignment/ProgressiveAlign.h"

#include <algorithm>

#include "alignment/GuideTree.h"
#include "alignment/ProfileAlign.h"

namespace {

constexpr std::size_t kRefineBand = 24;  // places either way of the current path
constexpr std::size_t kAnchorBand = 32;  // places either way of the anchors' rectangles

// The rows of `group` laid along one side of a path: gaps where only the other side moves.
void LayPath(std::vector<std::string>& rows, const std::vector<int>& group,
             const std::vector<PathStep>& steps, bool sideA) {
  const PathStep other = sideA ? PathStep::BOnly : PathStep::AOnly;
  for (int r : group) {
    const std::string& was = rows[static_cast<std::size_t>(r)];
    std::string now(steps.size(), '-');
    std::size_t at = 0;
    for (std::size_t k = 0; k < steps.size(); ++k)
      if (steps[k] != other) now[k] = was[at++];
    rows[static_cast<std::size_t>(r)] = std::move(now);
  }
}

// The rows of a group with the columns where all of them have a gap left out.
std::vector<std::string> Compact(const std::vector<std::string>& rows,
                                 const std::vector<int>& group) {
  const std::size_t width = rows.empty() ? 0 : rows.front().size();
  std::vector<bool> keep(width, false);
  for (int r : group) {
    const std::string& s = rows[static_cast<std::size_t>(r)];
    for (std::size_t c = 0; c < width; ++c)
      if (s[c] != '-') keep[c] = true;
  }
  std::vector<std::size_t> kept;
  for (std::size_t c = 0; c < width; ++c)
    if (keep[c]) kept.push_back(c);
  std::vector<std::string> out;
  out.reserve(group.size());
  for (int r : group) {
    const std::string& s = rows[static_cast<std::size_t>(r)];
    std::string& t = out.emplace_back(kept.size(), '-');
    for (std::size_t k = 0; k < kept.size(); ++k) t[k] = s[kept[k]];
  }
  return out;
}

// The weights of a group's rows, summing to 1.
std::vector<float> GroupWeights(const std::vector<double>& weights, const std::vector<int>& group) {
  double sum = 0;
  for (int r : group) sum += weights[static_cast<std::size_t>(r)];
  std::vector<float> out;
  for (int r : group)
    out.push_back(sum > 0 ? static_cast<float>(weights[static_cast<std::size_t>(r)] / sum)
                          : 1.0f / static_cast<float>(group.size()));
  return out;
}

// compacted: the group's rows in the group's order; else rows indexed by the group.
Profile ProfileOf(const std::vector<std::string>& rows, const std::vector<int>& group,
                  const std::vector<double>& weights, bool compacted) {
  std::vector<const std::string*> ptrs;
  for (std::size_t k = 0; k < group.size(); ++k)
    ptrs.push_back(&rows[compacted ? k : static_cast<std::size_t>(group[k])]);
  return MakeProfile(ptrs, GroupWeights(weights, group));
}

// Clustal W's weights from the guide tree: each edge's length shared among the leaves below
// it, summed from a leaf to the root, so that close relatives do not outvote a lone sequence.
std::vector<double> TreeWeights(const std::vector<GuideNode>& tree, std::size_t leaves) {
  std::vector<int> parent(tree.size(), -1), below(tree.size(), 1);
  for (std::size_t k = leaves; k < tree.size(); ++k) {
    parent[static_cast<std::size_t>(tree[k].left)] = static_cast<int>(k);
    parent[static_cast<std::size_t>(tree[k].right)] = static_cast<int>(k);
    below[k] = below[static_cast<std::size_t>(tree[k].left)] +
               below[static_cast<std::size_t>(tree[k].right)];
  }
  std::vector<double> weights(leaves, 0.0);
  for (std::size_t leaf = 0; leaf < leaves; ++leaf) {
    for (std::size_t at = leaf; parent[at] >= 0; at = static_cast<std::size_t>(parent[at])) {
      const double edge = tree[static_cast<std::size_t>(parent[at])].height - tree[at].height;
      weights[leaf] += std::max(0.0, edge) / below[at];
    }
    // A floor keeps identical sequences (no branch length) from vanishing.
    weights[leaf] += 1e-3;
  }
  return weights;
}

// The sum-of-pairs objective over the pairs of one row from `sideA` and one from `sideB`, each
// pair scored as its own alignment (columns where both have a gap left out): identity +1,
// another letter -1, a gap run kPairOpen + 1 a letter (at either end of a row only 1 a letter).
// Ends are where a row's letters begin and stop.
constexpr float kPairOpen = 4.0f;

// Up to kPairSample rows of a side, evenly spread: the pairs of two large sides are judged by
// a sample of them, which keeps the check near linear in the number of rows.
constexpr std::size_t kPairSample = 24;

std::vector<int> Spread(const std::vector<int>& side) {
  if (side.size() <= kPairSample) return side;
  std::vector<int> out;
  for (std::size_t k = 0; k < kPairSample; ++k) out.push_back(side[k * side.size() / kPairSample]);
  return out;
}

// Columns [from, to) only: two alignments that share their first and last columns differ in
// score only between them (a pair's gap crossing the border is counted the same in both).
float CrossPairScore(const std::vector<std::string>& rows, const std::vector<int>& sideA,
                     const std::vector<int>& sideB, std::size_t from, std::size_t to) {
  float score = 0;
  for (int ra : sideA)
    for (int rb : sideB) {
      const std::string& x = rows[static_cast<std::size_t>(ra)];
      const std::string& y = rows[static_cast<std::size_t>(rb)];
      const std::size_t firstX = x.find_first_not_of('-'), lastX = x.find_last_not_of('-');
      const std::size_t firstY = y.find_first_not_of('-'), lastY = y.find_last_not_of('-');
      int gapIn = 0;  // 0 none, 1 a run in x, 2 a run in y
      if (from > 0 && (x[from - 1] == '-') != (y[from - 1] == '-'))
        gapIn = x[from - 1] == '-' ? 1 : 2;
      for (std::size_t c = from; c < to; ++c) {
        const bool gx = x[c] == '-', gy = y[c] == '-';
        if (gx && gy) continue;
        if (!gx && !gy) {
          score += x[c] == y[c] ? 1.0f : -1.0f;
          gapIn = 0;
          continue;
        }
        const int run = gx ? 1 : 2;
        const bool end = gx ? c < firstX || c > lastX : c < firstY || c > lastY;
        score -= 1.0f;
        if (run != gapIn && !end) score -= kPairOpen;
        gapIn = run;
      }
    }
  return score;
}

class Progressive {
 public:
  Progressive(const std::vector<std::string>& letters, const AlignStep& step)
      : rows_(letters), step_(step), tree_(KmerGuideTree(letters)) {
    const std::size_t n = letters.size();
    members_.resize(tree_.size());
    for (std::size_t k = 0; k < n; ++k) members_[k] = {static_cast<int>(k)};
    total_ = ProgressiveSteps(static_cast<int>(n));
    weights_ = TreeWeights(tree_, n);
  }

  bool Run() {
    const std::size_t n = rows_.size();
    for (std::size_t k = n; k < tree_.size(); ++k) {
      const GuideNode& node = tree_[k];
      const std::vector<int>& a = members_[static_cast<std::size_t>(node.left)];
      const std::vector<int>& b = members_[static_cast<std::size_t>(node.right)];
      const Profile pa = ProfileOf(rows_, a, weights_, false);
      const Profile pb = ProfileOf(rows_, b, weights_, false);
      // Similar profiles align near their shared words: the band saves most of the cells.
      const ProfilePath path = AlignProfiles(pa, pb, AnchorBand(pa, pb, kAnchorBand));
      LayPath(rows_, a, path.steps, true);
      LayPath(rows_, b, path.steps, false);
      members_[k] = a;
      members_[k].insert(members_[k].end(), b.begin(), b.end());
      if (!Step()) return false;
    }
    // Refinement: every edge once, from the root's children down.
    for (std::size_t k = tree_.size() - 1; k-- > 0;) {
      Refine(members_[k]);
      if (!Step()) return false;
    }
    return true;
  }

  std::vector<std::string> TakeRows() { return std::move(rows_); }

 private:
  std::vector<std::string> rows_;
  const AlignStep& step_;
  std::vector<GuideNode> tree_;
  std::vector<std::vector<int>> members_;  // the rows below each node
  std::vector<double> weights_;            // per row
  int done_ = 0, total_ = 0;

  bool Step() {
    ++done_;
    return !step_ || step_(done_, total_);
  }

  // Realigns the rows of `side` against all others; keeps the result when it scores better.
  void Refine(const std::vector<int>& side) {
    const std::size_t n = rows_.size();
    if (side.size() == n || side.empty()) return;
    std::vector<bool> in(n, false);
    for (int r : side) in[static_cast<std::size_t>(r)] = true;
    std::vector<int> other;
    for (std::size_t r = 0; r < n; ++r)
      if (!in[r]) other.push_back(static_cast<int>(r));
    const std::vector<std::string> rowsA = Compact(rows_, side), rowsB = Compact(rows_, other);
    const Profile pa = ProfileOf(rowsA, side, weights_, true),
                  pb = ProfileOf(rowsB, other, weights_, true);
    // The path the current alignment takes through the two sides.
    std::vector<PathStep> current;
    const std::size_t width = rows_.front().size();
    for (std::size_t c = 0; c < width; ++c) {
      bool hasA = false, hasB = false;
      for (std::size_t r = 0; r < n && !(hasA && hasB); ++r)
        if (rows_[r][c] != '-') (in[r] ? hasA : hasB) = true;
      if (hasA && hasB)
        current.push_back(PathStep::Both);
      else if (hasA)
        current.push_back(PathStep::AOnly);
      else if (hasB)
        current.push_back(PathStep::BOnly);
    }
    // The sides were aligned to each other already: a new path stays near the current one.
    const ProfilePath better = AlignProfiles(pa, pb, BandAround(current, kRefineBand));
    if (better.score <= PathScore(pa, pb, current) + 1e-4f || better.steps == current) return;
    std::vector<std::string> trial = rows_;
    for (std::size_t k = 0; k < side.size(); ++k)
      trial[static_cast<std::size_t>(side[k])] = rowsA[k];
    for (std::size_t k = 0; k < other.size(); ++k)
      trial[static_cast<std::size_t>(other[k])] = rowsB[k];
    LayPath(trial, side, better.steps, true);
    LayPath(trial, other, better.steps, false);
    // The columns both alignments share at either end.
    const std::size_t oldWidth = rows_.front().size(), newWidth = trial.front().size();
    const auto sameColumn = [&](std::size_t c, std::size_t d) {
      for (std::size_t r = 0; r < n; ++r)
        if (rows_[r][c] != trial[r][d]) return false;
      return true;
    };
    std::size_t head = 0, tail = 0;
    while (head < std::min(oldWidth, newWidth) && sameColumn(head, head)) ++head;
    while (tail < std::min(oldWidth, newWidth) - head &&
           sameColumn(oldWidth - 1 - tail, newWidth - 1 - tail))
      ++tail;
    const std::vector<int> sampleA = Spread(side), sampleB = Spread(other);
    if (CrossPairScore(trial, sampleA, sampleB, head, newWidth - tail) >
        CrossPairScore(rows_, sampleA, sampleB, head, oldWidth - tail))
      rows_ = std::move(trial);
  }
};

}  // namespace

std::optional<std::vector<std::string>> ProgressiveAlign(const std::vector<std::string>& letters,
                                                         const AlignStep& step) {
  if (letters.size() < 2) return letters;
  Progressive run(letters, step);
  if (!run.Run()) return std::nullopt;
  return run.TakeRows();
}
