// SPDX-License-Identifier: GPL-3.0-or-later
// OpenFastq: Sanger FASTQ read in memory, one row per record with its base qualities.
//
// Records are read as Cock et al. (2010, Nucleic Acids Res 38:1767) define them: an "@" title
// line, sequence lines up to a "+" line (whose title, when present, repeats the first), then
// quality lines until there are exactly as many quality characters as letters, each one of
// "!" to "~". Only the length tells a quality line that begins with "@" from the next title,
// so a quality short of its letters would take the next title as quality and swallow a read:
// any malformed record refuses the whole file. A file that ends inside a record keeps the
// whole records before it and says it is cut short.
#include <memory>
#include <vector>

#include "io/ByteProgress.h"
#include "io/ReadFormats.h"
#include "io/TextHelpers.h"
#include "model/Datasequnit.h"

namespace {

constexpr unsigned char kFirstQuality = '!';
constexpr unsigned char kLastQuality = '~';

std::size_t FirstUnprintable(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < kFirstQuality || c > kLastQuality) return i;
  }
  return std::string_view::npos;
}

std::string CharacterName(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u == ' ') return "a blank";
  if (u >= kFirstQuality && u <= kLastQuality) return std::string("\"") + c + "\"";
  return "character " + std::to_string(u);
}

class FastqRun {
 public:
  FastqRun(const ByteSource& src, ReadContext& ctx)
      : text_(src.Bytes()),
        lines_(text_),
        ctx_(ctx),
        bar_(ctx.services.progress, text_.size(), "Reading fastQ file...") {}

  // Every whole record into reads; false when a record is malformed.
  bool Read(std::vector<std::unique_ptr<TSeq>>& reads) {
    while (NextLine()) {
      if (line_.empty()) continue;
      if (line_.front() != '@')
        return Malformed(lines_.LineNumber(), "a record begins with an \"@\" title line, not " +
                                                  CharacterName(line_.front()));
      if (!ReadRecord(reads)) return !malformed_;  // cut short: the whole records stay
      bar_.At(consumed_);
    }
    return true;
  }

 private:
  std::string_view text_;
  LineReader lines_;
  ReadContext& ctx_;
  ByteProgress bar_;
  std::string_view line_;
  std::uint64_t consumed_ = 0;
  bool malformed_ = false;

  bool NextLine() {
    if (!lines_.Next(line_)) return false;
    consumed_ += line_.size() + 1;
    return true;
  }

  bool Malformed(int line, const std::string& what) {
    ctx_.ReportLine(line, what + "; the file is not read");
    malformed_ = true;
    return false;
  }

  bool CutShort(const std::string& what) {
    ctx_.ReportCutShort(lines_.LineNumber(), what);
    return false;
  }

  // One record from its title line (line_); false when it is malformed or cut short.
  bool ReadRecord(std::vector<std::unique_ptr<TSeq>>& reads) {
    const int titleLine = lines_.LineNumber();
    const std::string title(line_.substr(1));
    const std::string read = "read " + title + " (line " + std::to_string(titleLine) + ")";
    std::string letters;
    bool separated = false;
    while (NextLine()) {
      separated = !line_.empty() && line_.front() == '+';
      if (separated) break;
      if (const std::size_t bad = FirstUnprintable(line_); bad != std::string_view::npos)
        return Malformed(lines_.LineNumber(), "the sequence of " + read + " holds " +
                                                  CharacterName(line_[bad]) + " at column " +
                                                  std::to_string(bad + 1));
      letters.append(line_);
    }
    if (!separated) return CutShort(read + " ends before its \"+\" line and quality");
    if (line_.size() > 1 && line_.substr(1) != title) {
      // The last line: the record is cut whatever the "+" line was to say.
      if (lines_.AtEnd() && !letters.empty())
        return CutShort(read + " ends in its \"+\" line, before its quality");
      return Malformed(lines_.LineNumber(),
                       "the \"+\" line of " + read + " names " + std::string(line_.substr(1)) +
                           "; after \"+\" only the read's own title may stand");
    }
    std::string quality;
    quality.reserve(letters.size());
    while (quality.size() < letters.size()) {
      if (!NextLine())
        return CutShort("the quality of " + read + " has " + std::to_string(quality.size()) +
                        " of its " + std::to_string(letters.size()) + " characters");
      if (const std::size_t bad = FirstUnprintable(line_); bad != std::string_view::npos)
        return Malformed(lines_.LineNumber(), "the quality of " + read + " holds " +
                                                  CharacterName(line_[bad]) + " at column " +
                                                  std::to_string(bad + 1) +
                                                  "; quality characters are \"!\" to \"~\"");
      quality.append(line_);
    }
    if (quality.size() > letters.size())
      return Malformed(lines_.LineNumber(),
                       "the quality of " + read + " has " + std::to_string(quality.size()) +
                           " characters for its " + std::to_string(letters.size()) +
                           " letters (a quality line short of its read takes the next title as "
                           "quality)");
    auto seq = std::make_unique<TSeq>(title, std::move(letters));
    seq->sourceFormat = kSourceFastq;
    if (!quality.empty()) {
      std::vector<std::uint8_t>& values = seq->quality.Mut();
      values.reserve(quality.size());
      for (const char c : quality) values.push_back(static_cast<std::uint8_t>(c - kFirstQuality));
    }
    reads.push_back(std::move(seq));
    return true;
  }
};

}  // namespace

bool OpenFastq(const ByteSource& src, ReadContext& ctx, TDataSeq& ds) {
  ds.dsName = FileNameOnly(ctx.fileName);
  ds.dsSourceFile = ctx.fileName;
  std::vector<std::unique_ptr<TSeq>> reads;
  FastqRun run(src, ctx);
  if (!run.Read(reads)) return false;
  for (std::unique_ptr<TSeq>& seq : reads)
    if (ds.AddSeq(seq, false) < 0) break;  // the dataset reported why
  return ds.Count() > 0;
}
