// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the mapping-file readers.
#include "io/ReadLines.h"

#include <algorithm>

#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"

LineProgress::LineProgress(IProgress& progress, std::string_view text,
                           const std::string& startStatus, std::string lineStatus)
    : scope_(progress, BarSize(text), startStatus),
      bar_(progress),
      lineStatus_(std::move(lineStatus)) {}

int LineProgress::BarSize(std::string_view text) {
  std::size_t first = 0;
  std::size_t start = 0;
  while (start < text.size() && first == 0) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t len = end - start;
    if (len > 0 && text[end - 1] == '\r') --len;
    first = len;
    start = end + 1;
  }
  const std::size_t size = text.size() / (std::max<std::size_t>(first, 1) * 1000);
  return static_cast<int>(std::clamp<std::size_t>(size, 1, 1'000'000'000));
}

namespace {

std::string Rows(long long n) {
  return std::to_string(n) + (n == 1 ? " row" : " rows");
}

std::string Letters(long long n) {
  return std::to_string(n) + " letters";
}

// The letters of a row without its gaps: the reference coordinates count these.
long long UngappedLength(const TSeq& s) {
  return static_cast<long long>(s.letters.size()) -
         static_cast<long long>(std::count(s.letters.begin(), s.letters.end(), '-'));
}

}  // namespace

std::string RaiseLayoutQuestion(long long rows, long long columns, long long letters,
                                const std::string& file, int line) {
  return std::string(kLayoutQuestionStart) + Rows(rows) + " x " + std::to_string(columns) +
         " columns (" + Letters(letters) + ") by line " + std::to_string(line) + " of " + file +
         ", more than the " + Letters(kMaxLayoutLetters) + " (" + std::string(kMaxLayoutSize) +
         ") a layout may hold: saving them pads every row to the widest. Read them "
         "anyway?";
}

void ReadLayout::SetReferenceLength(std::string_view name, long long length) {
  lengths_[std::string(name)] = length;
}

long long ReadLayout::ReferenceLength(std::string_view name) const {
  const auto it = lengths_.find(std::string(name));
  return it == lengths_.end() ? -1 : it->second;
}

ReadLayout::Shape ReadLayout::ShapeOf(const TDataSeq* ds, std::string_view referenceName) const {
  Shape shape;
  shape.referenceLength = ReferenceLength(referenceName);
  if (ds == nullptr) return shape;
  shape.rows = ds->Count();
  for (int r = 1; r <= ds->Count(); ++r) {
    const TSeq& s = *ds->SeqAt(r);
    shape.width = std::max(shape.width, static_cast<long long>(s.columnShift) + s.Length());
    if (shape.referenceLength < 0 &&
        std::string_view(s.seqName).substr(0, s.seqName.find(' ')) == ds->dsName)
      shape.referenceLength = UngappedLength(s);
  }
  return shape;
}

bool ReadLayout::Refuse(int line, const std::string& what) {
  refused_ = true;
  ctx_.services.messages.ReportRefused(ctx_.fileName + ", line " + std::to_string(line) + ": " +
                                       what);
  return false;
}

bool ReadLayout::Position(std::string_view text, std::string_view label, long long lowest, int line,
                          long long& pos) {
  if (text.empty()) return Refuse(line, std::string(label) + " is missing");
  const auto value = ParseLong(text);
  if (!value) {
    const bool digits = !text.empty() && text.find_first_not_of("+-0123456789") == text.npos;
    return Refuse(line, std::string(label) + " " + std::string(text.substr(0, 40)) +
                            (digits ? " is too large" : " is not a whole number"));
  }
  if (*value < lowest)
    return Refuse(line, std::string(label) + " " + std::to_string(*value) + " is below " +
                            std::to_string(lowest));
  pos = *value;
  return true;
}

bool ReadLayout::Inside(long long pos, std::string_view reference, long long referenceLength,
                        int line) {
  if (referenceLength >= 0 && pos > referenceLength)
    return Refuse(line, "position " + std::to_string(pos) + " lies outside reference " +
                            std::string(reference) + " (length " + std::to_string(referenceLength) +
                            ")");
  if (pos > kMaxLayoutColumns)
    return Refuse(line, "position " + std::to_string(pos) + " lies beyond column " +
                            std::to_string(kMaxLayoutColumns) + ", the last a row can hold");
  return true;
}

bool ReadLayout::Admit(Shape& shape, long long end, std::string_view reference, int line) {
  if (end > kMaxLayoutColumns)
    return Refuse(line, "the read reaches column " + std::to_string(end) + ", beyond column " +
                            std::to_string(kMaxLayoutColumns) + ", the last a row can hold");
  // Both factors stay below 2^31, so no product can overflow.
  if (!shape.counted) total_ += shape.rows * shape.width;
  shape.counted = true;
  const long long width = std::max(shape.width, end);
  total_ += (shape.rows + 1) * width - shape.rows * shape.width;
  ++shape.rows;
  shape.width = width;
  if (agreed_ || total_ <= kMaxLayoutLetters) return true;
  const std::string size = Rows(shape.rows) + " x " + std::to_string(width) + " columns (" +
                           Letters(total_) + " in all)";
  if (shape.referenceLength < 0)
    return Refuse(line, "the reads lay out " + size + ", more than the limit of " +
                            Letters(kMaxLayoutLetters) + " (" + std::string(kMaxLayoutSize) +
                            "), and the length of reference " + std::string(reference) +
                            " is not known to vouch for their positions (open the reference "
                            "sequences first)");
  if (ctx_.services.messages.AskYesNo(
          RaiseLayoutQuestion(shape.rows, width, total_, ctx_.fileName, line))) {
    agreed_ = true;
    return true;
  }
  return Refuse(line, "the reads lay out " + size + ", more than the limit of " +
                          Letters(kMaxLayoutLetters) + " (" + std::string(kMaxLayoutSize) + ")");
}

long long PlacedEnd(const TSeq& read, long long v) {
  const long long length = read.Length();
  return v >= 1 ? v - 1 + length : std::max(0LL, length + v - 1);
}

void PlaceByPosition(TSeq& read, long long v) {
  if (v >= 1) {
    read.columnShift = static_cast<std::int32_t>(std::min(v - 1, kMaxLayoutColumns));
    return;
  }
  const long long lost = std::min<long long>(1 - v, read.Length());
  const int k = static_cast<int>(lost);
  read.letters.erase(0, static_cast<std::size_t>(k));
  read.SyncLength();
  read.columnShift = 0;
  if (read.poorQualityLeft >= 0) read.poorQualityLeft = std::max(0, read.poorQualityLeft - k);
  if (read.poorQualityRight >= 0) read.poorQualityRight = std::max(0, read.poorQualityRight - k);
  // An insertion now before the first column has lost its letters with the clip.
  if (auto* held = read.insertions.Held())
    std::erase_if(*held, [k](const auto& e) { return e.first < k; });
  for (auto& e : read.insertions) e.first -= k;
}

ReadTargets::ReadTargets(TDataProj& proj, const ReadLayout& layout, bool referencesOnly,
                         bool emptyNameMakesDataset)
    : proj_(proj),
      layout_(layout),
      referencesOnly_(referencesOnly),
      emptyNameMakesDataset_(emptyNameMakesDataset) {}

ReadTargets::Target* ReadTargets::For(std::string_view referenceName) {
  // Mapping files are sorted by reference, so the name of the last line nearly always repeats.
  if (last_ != nullptr && referenceName == lastName_) return last_;
  Target* target = nullptr;
  if (auto it = byName_.find(std::string(referenceName)); it != byName_.end()) {
    target = it->second;
  } else {
    TDataSeq* ds = proj_.DatasetByName(referenceName);
    if (ds != nullptr) {
      auto [entry, isNew] = byDataset_.try_emplace(ds, nullptr);
      if (isNew) {
        entry->second = &targets_.emplace_back();
        entry->second->ds = ds;
        entry->second->shape = layout_.ShapeOf(ds, referenceName);
      }
      target = entry->second;
    } else if (!referencesOnly_ && (!referenceName.empty() || emptyNameMakesDataset_)) {
      target = &targets_.emplace_back();
      target->newName = std::string(referenceName);
      target->shape = layout_.ShapeOf(nullptr, referenceName);
    }
    byName_.emplace(referenceName, target);
  }
  if (target != nullptr) {
    lastName_ = referenceName;
    last_ = target;
  }
  return target;
}

TDataSeq& ReadTargets::DatasetOf(Target& t) {
  if (t.ds == nullptr) {
    auto made = proj_.MakeDataset();
    made->dsName = t.newName;
    t.ds = proj_.DatasetAt(proj_.AddDataset(made, false));
  }
  return *t.ds;
}

int ReadTargets::Finish(bool linkMates) {
  int appended = 0;
  for (Target& t : targets_) {
    TDataSeq& ds = DatasetOf(t);
    appended += static_cast<int>(t.reads.size());
    ds.AppendReads(t.reads);
    if (linkMates) (void)ds.LinkMates();
  }
  return appended;
}

int ReadTargets::FinishUniqueNames() {
  int added = 0;
  for (Target& t : targets_) {
    TDataSeq& ds = DatasetOf(t);
    for (auto& read : t.reads)
      if (ds.AddSeq(read, true) >= 0) ++added;
    t.reads.clear();
  }
  return added;
}
