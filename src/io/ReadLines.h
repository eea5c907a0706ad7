// SPDX-License-Identifier: GPL-3.0-or-later
// What the SAM, MAQ and Eland readers share: tab-separated fields, the progress of a line-by-line
// pass, the guard on coordinates and layout size, placing a read by its position, and the
// datasets the reads of each reference go to.
#pragma once
#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Services.h"
#include "io/IOUnit.h"

class TSeq;
class TDataSeq;
class TDataProj;

// The first fields of a tab-separated line; fields beyond the line are empty.
template <std::size_t N>
std::array<std::string_view, N> TabFields(std::string_view line) {
  std::array<std::string_view, N> fields{};
  std::size_t start = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const std::size_t tab = line.find('\t', start);
    fields[k] =
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

// The bar of a reader that steps every 1000th line: file size / (first line length x 1000),
// at least 1; the first line is the first that is not empty, so an empty one never divides.
class LineProgress {
 public:
  LineProgress(IProgress& progress, std::string_view text, const std::string& startStatus,
               std::string lineStatus);
  void AtLine(int lineNumber) {
    if (lineNumber % 1000 == 0)
      bar_.ShowStatus(lineStatus_ + std::to_string(lineNumber), true, true);
  }

 private:
  static int BarSize(std::string_view text);
  ProgressScope scope_;
  IProgress& bar_;
  std::string lineStatus_;
};

// The most letters the reads of one file may lay out, rows x columns summed over the datasets
// they fill, every row padded to the widest as the writers pad them: 2^30 (1 GiB). The writers
// and the analyses build a dataset's whole text or columns in memory, several copies at once,
// so a layout much past this cannot be saved or analysed on an ordinary machine; one damaged
// coordinate, even of a single read, reaches it at once.
constexpr long long kMaxLayoutLetters = 1LL << 30;
constexpr std::string_view kMaxLayoutSize = "1 GiB";
// Columns are 32-bit: no read may reach beyond this column.
constexpr long long kMaxLayoutColumns = 2'147'483'647;
// The beginning of the question asked when reads inside their references cross the limit.
constexpr std::string_view kLayoutQuestionStart = "The reads lay out ";

// Guards the coordinates of the reads of one file and the layout they make: a position that
// does not parse, lies below 1 or outside the reference's length refuses the file; so does a
// layout over kMaxLayoutLetters, unless every position is known to lie inside its reference
// and the user agrees (RaiseLayoutQuestion). A refusal names the line
// (IMessages::ReportRefused), so that the open dispatcher takes back what the file added.
class ReadLayout {
 public:
  // One dataset's layout: its rows and widest row (one past its last column), and the length
  // of its reference, -1 when not known.
  struct Shape {
    long long rows = 0, width = 0, referenceLength = -1;
    bool counted = false;  // its rows before reading are in the file's total
  };

  explicit ReadLayout(const ReadContext& ctx) : ctx_(ctx) {}

  // The file's own statement of a reference's length (SAM "@SQ SN:name LN:length").
  void SetReferenceLength(std::string_view name, long long length);
  // From SetReferenceLength; -1 when the file did not state it.
  [[nodiscard]] long long ReferenceLength(std::string_view name) const;
  // ds as it stands before reading (nullptr: a dataset still to be made), its reference length
  // taken from the file's statement, else from its row named after the dataset (the name up
  // to the first blank), which is how reference sequences read first are placed.
  [[nodiscard]] Shape ShapeOf(const TDataSeq* ds, std::string_view referenceName) const;

  // The text of a 1-based position as a number not below lowest; false after refusing.
  [[nodiscard]] bool Position(std::string_view text, std::string_view label, long long lowest,
                              int line, long long& pos);
  // Position pos (>= 1) lies within the reference (when its length is known) and the columns
  // a row can hold; false after refusing.
  [[nodiscard]] bool Inside(long long pos, std::string_view reference, long long referenceLength,
                            int line);
  // A read reaching column end (one past its last letter) joins shape; false after refusing.
  [[nodiscard]] bool Admit(Shape& shape, long long end, std::string_view reference, int line);

  [[nodiscard]] bool Refused() const { return refused_; }

 private:
  bool Refuse(int line, const std::string& what);
  const ReadContext& ctx_;
  std::unordered_map<std::string, long long> lengths_;
  long long total_ = 0;  // letters of every shape admitted to
  bool agreed_ = false;  // the user took a layout over the limit
  bool refused_ = false;
};

// The question asked when reads inside their references lay out more than kMaxLayoutLetters.
[[nodiscard]] std::string RaiseLayoutQuestion(long long rows, long long columns, long long letters,
                                              const std::string& file, int line);

// Position v (1-based) of the read's first letter: columnShift v - 1, or, for v below 1, the
// letters that would lie in columns v..0 are removed (the clip and insertion marks follow them).
// v - 1 + the read's length must not pass kMaxLayoutColumns (ReadLayout::Admit sees to it).
void PlaceByPosition(TSeq& read, long long v);
// The column one past the read's last letter once placed at v.
[[nodiscard]] long long PlacedEnd(const TSeq& read, long long v);

// The dataset of each reference name, found once per name: an existing dataset of that name,
// else (unless referencesOnly) one made when the reads are handed over, so that a file refused
// halfway leaves no dataset behind. Reads wait per dataset and are appended in one go.
class ReadTargets {
 public:
  struct Target {
    TDataSeq* ds = nullptr;  // nullptr until Finish makes the dataset named newName
    std::string newName;
    std::vector<std::unique_ptr<TSeq>> reads;
    ReadLayout::Shape shape;  // the dataset's rows with the reads waiting
  };
  ReadTargets(TDataProj& proj, const ReadLayout& layout, bool referencesOnly,
              bool emptyNameMakesDataset);
  // nullptr when reads of this reference are not taken.
  Target* For(std::string_view referenceName);
  // Makes the new datasets and appends the waiting reads of every dataset used, renumbers its
  // ids and, with linkMates, links its mate pairs. Returns the number of reads appended.
  int Finish(bool linkMates);
  // The same with each read added under a name unique in its dataset (AddSeq).
  int FinishUniqueNames();

 private:
  TDataSeq& DatasetOf(Target& t);
  TDataProj& proj_;
  const ReadLayout& layout_;
  bool referencesOnly_, emptyNameMakesDataset_;
  std::unordered_map<std::string, Target*> byName_;
  std::unordered_map<const TDataSeq*, Target*> byDataset_;
  std::deque<Target> targets_;  // in order of first use
  std::string lastName_;
  Target* last_ = nullptr;
};
