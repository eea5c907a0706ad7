// SPDX-License-Identifier: GPL-3.0-or-later
// The mutation-table helpers the population-genetics writers share.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/MutHold.h"

class TDataSeq;

// The dataset's whole-sample table, rebuilt; null when it analysed no position.
const tmutholder* WholeSampleTable(TDataSeq& ds);
// The table's sample without the outgroup sequences.
samptype IngroupOf(const TDataSeq& ds, const tmutholder& t);
// The mutations of the table, in order, not excluded and segregating in the mask.
std::vector<const tmutation*> WrittenMutations(const tmutholder& t, const samptype& mask);
// The letter of a row at a site position ('-' where the row has none); SNP rows are looked up
// through their polySitePos.
char LetterAtPosition(const TDataSeq& ds, int row, int position);

// Names for programs that split their lines at whitespace (Arlequin's sample lines, Structure's
// label column): every blank, tab and other whitespace or control byte becomes '_', and an
// empty name "_", so each name reads back as one word.
class OneWordNames {
 public:
  std::string operator()(const std::string& name);
  [[nodiscard]] int Changed() const { return static_cast<int>(changed_.size()); }

 private:
  std::unordered_set<std::string> changed_;  // the names as they were, each counted once
};
// The one notice of an export that changed names; empty when none was changed.
[[nodiscard]] std::string OneWordNotice(int changed, const std::string& program);
