// SPDX-License-Identifier: GPL-3.0-or-later
// What an analysis checks in, and sets up on, the data it is given when no window is there to
// show it: coding regions from a list of columns, rows shorter than the alignment, and text
// that is not sequence data.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class TDataSeq;

// One coding region as alignment columns: exons in ascending, non-overlapping order, spliced.
// Forward, the reading frame starts at the first exon's first column; reverse, it starts at
// the last exon's last column and reads the complementary strand towards column 1.
struct CdsColumns {
  std::vector<std::pair<int, int>> exons;  // (from, to), 1-based, from <= to
  bool reverse = false;
};

// "FROM-TO[,FROM-TO...]" with a "c" after the last range (or after every range) for the
// reverse strand; nullopt for anything else (a reversed or overlapping range, 0, a blank).
[[nodiscard]] std::optional<CdsColumns> ParseCdsColumns(std::string_view text);

// Replaces every row's regions that decide codon positions (CDS, ORF, noncoding, intron) by
// the exons as CDS regions, each row clipped to its own letters. Returns the rows annotated.
int AnnotateCds(TDataSeq& ds, const CdsColumns& cds);

// True when some row has a CDS or ORF region, or SNP data carries codon positions.
[[nodiscard]] bool HasCodingRegions(const TDataSeq& ds);

// Enabled rows whose letters end before the alignment's last column.
[[nodiscard]] int CountShortRows(const TDataSeq& ds);

// Letters of the dataset's nucleotide rows (protein rows are not counted), at least `limit`
// when it has that many: how many there are and how many are bases A, C, G, T, U or N (either
// case).
struct LetterTally {
  std::int64_t letters = 0;
  std::int64_t bases = 0;
};
[[nodiscard]] LetterTally TallyLetters(const TDataSeq& ds, std::int64_t limit);
