// SPDX-License-Identifier: GPL-3.0-or-later
// SAM: CIGAR placement, reads placed on their references, the reads of one reference, and the
// column-type test.
//
// Header lines are those that begin with "@"; a read's quality string may hold "@SQ" or "@PG"
// and is no header. "@SQ" lines give the references' lengths. Records that are not placed
// (RNAME "*", POS 0, SEQ "*") are passed over, as are records failing the quality check (flag
// 0x200). A POS that is not a number or is negative, or lies outside its reference, refuses the
// file, and so do letters that are no sequence letters. Optional fields are not read.
#include <algorithm>
#include <cctype>

#include "io/ByteSource.h"
#include "io/GzipInput.h"
#include "io/ReadFormats.h"
#include "io/ReadLines.h"
#include "io/SequenceLetters.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"

namespace {

// A gap run longer than this in one read is taken for a damaged CIGAR: the rest of it is not
// applied. Introns of a million bases are rare, and the cap keeps a broken count from asking
// for gigabytes of gap letters.
constexpr long long kMaxCigarSpan = 1'000'000;

constexpr int kPaired = 0x1, kProperPair = 0x2, kReverse = 0x10, kMateReverse = 0x20,
              kFirstOfPair = 0x40, kSecondOfPair = 0x80, kFailedQc = 0x200;

using SamFields = std::array<std::string_view, 11>;
enum SamField { kQname, kFlag, kRname, kPos, kMapq, kCigar, kRnext, kPnext, kTlen, kSeq };

bool IsHeader(std::string_view line) {
  return !line.empty() && line.front() == '@';
}

// "@SQ SN:name LN:length" gives the length of a reference; false after refusing an LN that is
// not a positive number.
bool ReadSequenceHeader(std::string_view line, int lineNumber, ReadLayout& layout) {
  if (!line.starts_with("@SQ\t")) return true;
  std::string_view name, length;
  bool hasLength = false;
  for (const std::string_view f : TabFields<16>(line)) {
    if (f.starts_with("SN:")) name = f.substr(3);
    if (f.starts_with("LN:")) {
      length = f.substr(3);
      hasLength = true;
    }
  }
  if (!hasLength) return true;
  long long value = 0;
  if (!layout.Position(length, "@SQ LN", 1, lineNumber, value)) return false;
  layout.SetReferenceLength(name, value);
  return true;
}

// One alignment line on its way to a read.
struct SamRecord {
  SamFields f;
  std::string seq;  // SEQ, its '=' letters read as N
  int flag = 0;
  bool hasFlag = false;
  long long pos = 0;  // 0: the record is not placed
};

// Splits and checks a record: false after refusing the file over its position or its letters.
// A record that is not placed comes back with pos 0.
bool ParseRecord(std::string_view line, int lineNumber, ReadLayout& layout,
                 SequenceLetters& letters, long long& sameAsReference, SamRecord& r) {
  r.f = TabFields<11>(line);
  const SamFields& f = r.f;
  if (!layout.Position(f[kPos], "POS", 0, lineNumber, r.pos)) return false;
  if (r.pos == 0 || f[kRname] == "*" || f[kRname].empty() || f[kSeq] == "*" || f[kSeq].empty()) {
    r.pos = 0;
    return true;
  }
  r.seq.assign(f[kSeq]);
  // '=' stands for the reference's letter there; the reader does not hold the reference's
  // letters, so it is read as N and counted.
  for (char& c : r.seq)
    if (c == '=') {
      c = 'N';
      ++sameAsReference;
    }
  if (!letters.Sound(r.seq, lineNumber, static_cast<std::size_t>(f[kSeq].data() - line.data()) + 1))
    return false;
  const auto flagValue = ParseInt(f[kFlag]);
  r.hasFlag = flagValue.has_value();
  r.flag = flagValue.value_or(0);
  return true;
}

// The read of a placed record, on the columns its position and CIGAR give; nullptr after
// refusing the file over the layout.
std::unique_ptr<TSeq> PlacedRead(SamRecord& r, ReadLayout& layout, ReadLayout::Shape& shape,
                                 int lineNumber) {
  const SamFields& f = r.f;
  auto read = std::make_unique<TSeq>();
  read->seqName = std::string(f[kQname]);
  read->seqComment = std::string(f[kCigar]);
  read->letters = std::move(r.seq);
  read->SyncLength();
  (void)ApplyCigar(f[kCigar], *read);
  long long v = r.pos;
  if (read->poorQualityLeft >= 0) v -= read->poorQualityLeft;
  if (!layout.Admit(shape, PlacedEnd(*read, v), f[kRname], lineNumber)) return nullptr;
  PlaceByPosition(*read, v);
  return read;
}

void ReportSameAsReference(const ReadContext& ctx, long long count) {
  if (count > 0)
    ctx.Report(std::to_string(count) +
               " letters '=' (the reference's letter) were read as N: the reference's letters "
               "are not read with the file");
}

bool ProperPair(bool hasFlag, int flag) {
  return hasFlag && (flag & kPaired) != 0 && (flag & kProperPair) != 0;
}

}  // namespace

bool ApplyCigar(std::string_view cigar, TSeq& read) {
  const long long readLength = read.Length();
  long long c = 0;         // reference columns from the read's first letter
  long long inserted = 0;  // letters of I operations so far
  long long consumed = 0;  // letters of SEQ used so far
  bool atStart = true;
  bool hasInsertions = false;
  std::size_t i = 0;
  while (i < cigar.size()) {
    long long n = 0;
    const std::size_t digits = i;
    while (i < cigar.size() && std::isdigit(static_cast<unsigned char>(cigar[i]))) {
      n = std::min<long long>(n * 10 + (cigar[i] - '0'), kMaxCigarSpan + 1);
      ++i;
    }
    if (i >= cigar.size()) break;
    const char op = static_cast<char>(std::toupper(static_cast<unsigned char>(cigar[i++])));
    if (i - 1 == digits) continue;  // a letter without a count
    switch (op) {
      case 'M':
      case '=':
      case 'X':
        atStart = false;
        c += n;
        consumed += n;
        break;
      case 'D':
      case 'P':
      case 'N':
        if (c + n > kMaxCigarSpan) return hasInsertions;
        // After the letters consumed so far, inserted ones included.
        read.InsertGaps(static_cast<int>(c + inserted + 1), static_cast<int>(n));
        c += n;
        break;
      case 'I':
        // Never more letters than SEQ has left: the column opened for them must be filled.
        n = std::min(n, readLength - consumed);
        if (n <= 0) break;
        read.insertions.Mut().emplace_back(static_cast<std::int32_t>(c),
                                           static_cast<std::int32_t>(n));
        inserted += n;
        consumed += n;
        hasInsertions = true;
        break;
      case 'S':
        if (atStart) {
          read.poorQualityLeft = static_cast<std::int32_t>(std::min(n, readLength));
          atStart = false;
        } else {
          // The last letter before the clipped tail: where good quality ends.
          read.poorQualityRight =
              static_cast<std::int32_t>(std::min<long long>(c + inserted, read.Length()));
        }
        c += n;
        consumed += n;
        break;
      default:
        break;  // H and unknown operations hold no letters of SEQ
    }
    if (c > kMaxCigarSpan) break;
  }
  return hasInsertions;
}

int OpenSam(const ByteSource& src, ReadContext& ctx, TDataProj& proj, bool referencesOnly) {
  const std::string_view text = src.Bytes();
  ReadLayout layout(ctx);
  SequenceLetters letters(ctx.services.messages, ctx.fileName);
  long long sameAsReference = 0;
  ReadTargets targets(proj, layout, referencesOnly, false);
  {
    LineProgress bar(ctx.services.progress, text, "Reading SAM file...",
                     "Reading SAM export file; line ");
    LineReader lines(text);
    std::string_view line;
    while (lines.Next(line)) {
      const int n = lines.LineNumber();
      bar.AtLine(n);
      if (line.empty()) continue;
      if (IsHeader(line)) {
        if (!ReadSequenceHeader(line, n, layout)) return -1;
        continue;
      }
      SamRecord r;
      if (!ParseRecord(line, n, layout, letters, sameAsReference, r)) return -1;
      if (r.pos == 0) continue;
      ReadTargets::Target* target = targets.For(r.f[kRname]);
      const long long length =
          target != nullptr ? target->shape.referenceLength : layout.ReferenceLength(r.f[kRname]);
      if (!layout.Inside(r.pos, r.f[kRname], length, n)) return -1;
      if (target == nullptr || (r.hasFlag && (r.flag & kFailedQc) != 0)) continue;
      auto read = PlacedRead(r, layout, target->shape, n);
      if (!read) return -1;
      if (ProperPair(r.hasFlag, r.flag)) {
        if ((r.flag & kMateReverse) != 0) read->mateFirst = true;
        if ((r.flag & kReverse) != 0) read->mateSecond = true;
        if (read->mateFirst || read->mateSecond) read->mateName = std::string(r.f[kRnext]);
      }
      target->reads.push_back(std::move(read));
    }
  }
  const int added = targets.Finish(true);
  for (int d = 0; d < proj.DatasetCount(); ++d) ExpandInsertions(*proj.DatasetAt(d));
  ReportSameAsReference(ctx, sameAsReference);
  return added;
}

int OpenSamReads(const ByteSource& src, ReadContext& ctx, std::string_view filterText,
                 TDataSeq& ds) {
  std::vector<std::unique_ptr<TSeq>> reads;
  ReadLayout layout(ctx);
  SequenceLetters letters(ctx.services.messages, ctx.fileName);
  long long sameAsReference = 0;
  ReadLayout::Shape shape = layout.ShapeOf(&ds, ds.dsName);
  const long long ownReference = shape.referenceLength;  // the dataset's row named after it
  {
    ProgressScope bar(ctx.services.progress, 10000, "Reading SAM file...");
    LineReader lines(src.Bytes());
    std::string_view line;
    while (lines.Next(line)) {
      const int n = lines.LineNumber();
      if (n % 1000 == 0)
        ctx.services.progress.ShowStatus("Reading SAM export file; line " + std::to_string(n), true,
                                         true);
      if (line.empty()) continue;
      if (IsHeader(line)) {
        if (!ReadSequenceHeader(line, n, layout)) return -1;
        continue;
      }
      if (!filterText.empty() && line.find(filterText) == std::string_view::npos) continue;
      SamRecord r;
      if (!ParseRecord(line, n, layout, letters, sameAsReference, r)) return -1;
      if (r.pos == 0) continue;
      const long long stated = layout.ReferenceLength(r.f[kRname]);
      shape.referenceLength = stated >= 0 ? stated : r.f[kRname] == ds.dsName ? ownReference : -1;
      if (!layout.Inside(r.pos, r.f[kRname], shape.referenceLength, n)) return -1;
      if (r.hasFlag && (r.flag & kFailedQc) != 0) continue;
      auto read = PlacedRead(r, layout, shape, n);
      if (!read) return -1;
      if (ProperPair(r.hasFlag, r.flag)) {
        if ((r.flag & kFirstOfPair) != 0) read->mateFirst = true;
        if ((r.flag & kSecondOfPair) != 0) {
          // The second mate as sequenced, at the place of its aligned form.
          read->ReverseComplement();
          read->mateSecond = true;
        }
        if (read->mateFirst || read->mateSecond) read->mateName = std::string(r.f[kRnext]);
      }
      reads.push_back(std::move(read));
    }
  }
  const int added = static_cast<int>(reads.size());
  ReportSameAsReference(ctx, sameAsReference);
  ds.AppendReads(reads);
  (void)ds.LinkMates();
  return added;
}

int OpenSamReadsFile(const std::string& path, std::string_view filterText, TDataSeq& ds,
                     Services& services) {
  FileSource src;
  if (!src.Open(path)) {
    services.messages.Notify(OpenFailureText(path, "Can not open file \r\n" + path));
    return -1;
  }
  ReadContext ctx(services, path);
  return OpenSamReads(src, ctx, filterText, ds);
}

bool LooksLikeSamText(std::string_view text) {
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty() || IsHeader(line)) continue;
    const auto f = TabFields<11>(line);
    const auto isInt = [](std::string_view s) { return ParseInt(s).has_value(); };
    return isInt(f[kFlag]) && isInt(f[kPos]) && isInt(f[kTlen]) && !isInt(f[kCigar]) &&
           !isInt(f[kSeq]);
  }
  return false;
}

bool LooksLikeSam(const std::string& path) {
  FileSource src;
  return src.Open(path) && LooksLikeSamText(src.Bytes());
}
