// SPDX-License-Identifier: GPL-3.0-or-later
// k-mer distances and average linkage. Each cluster keeps its nearest neighbour, so a join
// rescans only the clusters whose neighbour it took away: close to n^2 work instead of n^3.
#include "alignment/GuideTree.h"

#include <algorithm>
#include <limits>

#include "alignment/BaseIndex.h"

namespace {

constexpr int kWord = 6;

}  // namespace

std::vector<unsigned> SortedWords(const std::string& letters) {
  std::vector<unsigned> words;
  unsigned word = 0;
  int run = 0;  // bases read since the last other letter
  for (const char c : letters) {
    const int code = BaseIndex(c);
    if (code < 0) {
      run = 0;
      continue;
    }
    word = ((word << 2) | static_cast<unsigned>(code)) & ((1u << (2 * kWord)) - 1);
    if (++run >= kWord) words.push_back(word);
  }
  std::sort(words.begin(), words.end());
  return words;
}

double KmerDistance(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  if (shorter == 0) return 1.0;
  std::size_t shared = 0, i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      ++shared;
      ++i;
      ++j;
    }
  }
  return 1.0 - static_cast<double>(shared) / static_cast<double>(shorter);
}

std::vector<GuideNode> KmerGuideTree(const std::vector<std::string>& letters) {
  const std::size_t n = letters.size();
  std::vector<GuideNode> nodes(n);
  if (n < 2) return nodes;
  std::vector<std::vector<unsigned>> words;
  words.reserve(n);
  for (const std::string& s : letters) words.push_back(SortedWords(s));
  // Distances between active clusters, indexed by the slot each cluster holds.
  std::vector<double> dist(n * n, 0.0);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b)
      dist[a * n + b] = dist[b * n + a] = KmerDistance(words[a], words[b]);
  std::vector<int> nodeOf(n), size(n, 1);  // per slot: its cluster's node and leaf count
  std::vector<bool> active(n, true);
  for (std::size_t k = 0; k < n; ++k) nodeOf[k] = static_cast<int>(k);
  std::vector<std::size_t> nearest(n);
  const auto findNearest = [&](std::size_t a) {
    double best = std::numeric_limits<double>::infinity();
    std::size_t at = a;
    for (std::size_t b = 0; b < n; ++b)
      if (b != a && active[b] && dist[a * n + b] < best) {
        best = dist[a * n + b];
        at = b;
      }
    nearest[a] = at;
  };
  for (std::size_t a = 0; a < n; ++a) findNearest(a);
  for (std::size_t joins = 0; joins + 1 < n; ++joins) {
    std::size_t x = n;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t a = 0; a < n; ++a)
      if (active[a] && dist[a * n + nearest[a]] < best) {
        best = dist[a * n + nearest[a]];
        x = a;
      }
    const std::size_t y = nearest[x];
    GuideNode node;
    node.left = nodeOf[x];
    node.right = nodeOf[y];
    node.height = best / 2;
    nodes.push_back(node);
    // The joined cluster takes slot x; slot y is freed.
    const double sx = size[x], sy = size[y];
    for (std::size_t b = 0; b < n; ++b) {
      if (!active[b] || b == x || b == y) continue;
      const double d = (sx * dist[x * n + b] + sy * dist[y * n + b]) / (sx + sy);
      dist[x * n + b] = dist[b * n + x] = d;
    }
    active[y] = false;
    size[x] += size[y];
    nodeOf[x] = static_cast<int>(nodes.size() - 1);
    for (std::size_t b = 0; b < n; ++b) {
      if (!active[b] || b == x) continue;
      if (nearest[b] == x || nearest[b] == y)
        findNearest(b);
      else if (dist[b * n + x] < dist[b * n + nearest[b]])
        nearest[b] = x;
    }
    findNearest(x);
  }
  return nodes;
}
