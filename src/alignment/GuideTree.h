// SPDX-License-Identifier: GPL-3.0-or-later
// The guide tree of the program's own multiple alignment: distances from shared k-mers (no
// alignment needed) joined by average linkage (UPGMA), closest first.
#pragma once
#include <string>
#include <vector>

// Nodes 0..n-1 are the sequences; every later node joins two earlier ones, the last is the
// root. A tree of one sequence is that leaf alone.
struct GuideNode {
  int left = -1, right = -1;  // -1 for a leaf
  double height = 0;          // half the average distance between the two sides
};

// 1 - the share of the shorter sequence's 6-letter words (of A, C, G, T, case ignored) that the
// other also holds, counted with multiplicity; 1 when either has no such word.
double KmerDistance(const std::vector<unsigned>& sortedWordsA,
                    const std::vector<unsigned>& sortedWordsB);
// The sorted 6-letter words of a sequence, as numbers.
std::vector<unsigned> SortedWords(const std::string& letters);

std::vector<GuideNode> KmerGuideTree(const std::vector<std::string>& letters);
