// SPDX-License-Identifier: GPL-3.0-or-later
// Coding regions from columns, short rows and a tally of the letters an analysis is given.
#include "analysis/AnalysisInput.h"

#include <algorithm>

#include "io/TextHelpers.h"
#include "model/Datasequnit.h"

// Parses a comma-separated list of column ranges into a coding region, writes it onto every row of
// a dataset as CDS regions, and answers three questions about a dataset before an analysis runs.
// The questions are whether it has coding regions, how many enabled rows end short, and how many
// of its letters are nucleotide bases. AnnotateCds takes what ParseCdsColumns returns; the other
// functions only read the dataset.
std::optional<CdsColumns> ParseCdsColumns(std::string_view text) {
  CdsColumns cds;
  int marked = 0;
  bool lastMarked = false;
  std::size_t start = 0;
  // Using <= lets a trailing comma produce an empty last range, which then fails the dash check;
  // empty text fails the same way. For example, "1-3,4-9c" gives exons (1,3) and (4,9) with the
  // reverse strand.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view range = text.substr(start, end - start);
    start = end + 1;
    lastMarked = !range.empty() && (range.back() == 'c' || range.back() == 'C');
    if (lastMarked) {
      range.remove_suffix(1);
      ++marked;
    }
    const auto dash = range.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto from = ParseInt(range.substr(0, dash));
    const auto to = ParseInt(range.substr(dash + 1));
    if (!from || !to || *from < 1 || *to < *from) return std::nullopt;
    // Ranges must ascend without touching: "5-9,9-12" fails because 9 <= 9.
    if (!cds.exons.empty() && *from <= cds.exons.back().second) return std::nullopt;
    cds.exons.emplace_back(*from, *to);
  }
  // The strand is one for the whole region: marked on every range, or once at the end.
  const auto n = static_cast<int>(cds.exons.size());
  // A single mark is accepted only on the last range, so "1-3c,4-9" is rejected.
  if (marked != 0 && marked != n && !(marked == 1 && lastMarked)) return std::nullopt;
  cds.reverse = marked > 0;
  return cds;
}

int AnnotateCds(TDataSeq& ds, const CdsColumns& cds) {
  // Frame of each exon's first letter read: forward its first column, reverse its last.
  std::vector<int> framePos(cds.exons.size());
  int cp = 1;
  for (std::size_t k = 0; k < cds.exons.size(); ++k) {
    // On the reverse strand the exons are visited last to first, so the frame is carried along in
    // reading order.
    const std::size_t i = cds.reverse ? cds.exons.size() - 1 - k : k;
    framePos[i] = cp;
    cp = CodonPosAfter(cp, cds.exons[i].second - cds.exons[i].first + 1);
  }
  int annotated = 0;
  for (int row = 1; row <= ds.Count(); ++row) {
    TSeq& s = *ds.SeqAt(row);
    s.DeleteRegionsOfKinds({kRegCds, kRegOrf, kRegNoncoding, kRegIntron});
    bool any = false;
    for (std::size_t i = 0; i < cds.exons.size(); ++i) {
      TRegion r;
      // Alignment columns become row positions by subtracting the row's columnShift.
      r.regStart = cds.exons[i].first - s.columnShift;
      r.regEnd = cds.exons[i].second - s.columnShift;
      r.regType = kRegCds;
      r.regReverse = cds.reverse;
      r.regName = "CDS";
      r.codonPos = framePos[i];
      // A row counts as annotated when at least one exon gives a non-negative result.
      if (s.AddRegionClipped(r, false) >= 0) any = true;
    }
    if (any) ++annotated;
  }
  // Regions have just changed, so mutation holders built on the old ones are invalidated.
  ds.InvalidateMutHolders();
  return annotated;
}

bool HasCodingRegions(const TDataSeq& ds) {
  for (int row = 1; row <= ds.Count(); ++row) {
    const TSeq& s = *ds.SeqAt(row);
    // SNP rows count as coding when any peak position is positive.
    if (s.seqType == kSeqSnp &&
        std::any_of(s.peakPos.begin(), s.peakPos.end(), [](int p) { return p > 0; }))
      return true;
    for (const TRegion& r : s.regions)
      if (r.regType == kRegCds || r.regType == kRegOrf) return true;
  }
  return false;
}

int CountShortRows(const TDataSeq& ds) {
  const int length = ds.AlignmentLength(true);
  int shorter = 0;
  for (int row = 1; row <= ds.Count(); ++row) {
    const TSeq& s = *ds.SeqAt(row);
    if (s.enabled && s.columnShift + s.Length() < length) ++shorter;
  }
  return shorter;
}

LetterTally TallyLetters(const TDataSeq& ds, std::int64_t limit) {
  LetterTally t;
  // The limit is checked only between rows, so the tally can pass it by up to one row's letters.
  for (int row = 1; row <= ds.Count() && t.letters < limit; ++row) {
    const TSeq& s = *ds.SeqAt(row);
    if (s.seqType == kSeqProtein1 || s.seqType == kSeqProtein3) continue;
    for (const char c : s.letters) {
      // Lower-case ASCII letters are folded to upper case; anything that is not a letter, such as
      // a gap, is skipped.
      const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      if (u < 'A' || u > 'Z') continue;
      ++t.letters;
      if (u == 'A' || u == 'C' || u == 'G' || u == 'T' || u == 'U' || u == 'N') ++t.bases;
    }
  }
  return t;
}
