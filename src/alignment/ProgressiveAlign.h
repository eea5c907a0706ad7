// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own multiple alignment of plain sequences: profiles merged up a k-mer guide
// tree, then one pass of refinement that splits the tree at each edge and realigns the two
// sides, keeping the result when the profile score improves.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Called after each merge and each refinement step with the steps done and their total; false
// stops the alignment.
using AlignStep = std::function<bool(int done, int total)>;

// The steps of aligning `count` sequences: a merge per inner node, a refinement per edge.
constexpr int ProgressiveSteps(int count) {
  return count < 2 ? 0 : 3 * (count - 1);
}

// letters: the sequences without gaps. The aligned rows, all of one length, in the given order;
// nothing when `step` stopped it. A single sequence comes back as it is.
std::optional<std::vector<std::string>> ProgressiveAlign(const std::vector<std::string>& letters,
                                                         const AlignStep& step = {});
