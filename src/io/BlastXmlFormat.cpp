// SPDX-License-Identifier: GPL-3.0-or-later
// BLAST XML results as alignments: one dataset per query, its first row the query (the
// full-length query from a FASTA file, or the query as the HSPs show it) and one row per
// high-scoring pair placed at the query position it aligns to.
//
// The file is read one "Iteration" element at a time from a stream, so memory holds one
// iteration beside the datasets read; reading writes no file. A file cut short keeps the
// whole queries before the cut.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "io/ByteProgress.h"
#include "io/GzipInput.h"
#include "io/IOUnit.h"
#include "io/ResultFormats.h"
#include "io/SequenceLetters.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"
#include "model/Datasequnit.h"

namespace {

constexpr const char* kNameModeQuestion =
    "Would you like to load only contigs with names corresponding to names of datasets?\r\n"
    "Press No to open all contigs in the file (may run out of memory).";
constexpr const char* kQueryFileQuestion =
    "Would you like to include full length query sequences?\r\n(Need to input these query "
    "seqs from a fasta file.)";

bool EqualsIgnoringCase(char a, char b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return lower(a) == lower(b);
}

// Hands out the text of each element whose lower-case start and end tags are given, reading
// the stream in blocks. Only text not yet handed out is kept, and a search never looks at the
// same bytes twice. Lines are counted as bytes are dropped, for the messages.
class ElementScanner {
 public:
  explicit ElementScanner(std::istream& in) : in_(in) {}

  // Moves past the first occurrence of tag; false at the end of the stream.
  bool SkipPast(std::string_view tag) {
    const std::size_t at = Find({tag}, pos_, false).first;
    if (at == std::string::npos) return false;
    pos_ = at + tag.size();
    return true;
  }

  enum class Found { Element, Closing, CutInside, Nothing };
  // The next element from its start tag to its end tag, unless closingTag (the end of the
  // enclosing element) comes first. CutInside: the stream ends inside an element, whose start
  // line is startLine.
  Found Next(std::string_view startTag, std::string_view endTag, std::string_view closingTag,
             std::string& element, int& startLine) {
    const auto [start, which] = Find({startTag, closingTag}, pos_, false);
    if (start == std::string::npos) return Found::Nothing;
    pos_ = start;  // from here on the element's text is kept while its end is looked for
    startLine = LineAt(pos_);
    if (which == 1) {
      pos_ += closingTag.size();
      return Found::Closing;
    }
    const std::size_t end = Find({endTag}, pos_ + startTag.size(), true).first;
    if (end == std::string::npos) return Found::CutInside;
    element.assign(buffer_, pos_, end + endTag.size() - pos_);
    pos_ = end + endTag.size();
    return Found::Element;
  }

  [[nodiscard]] std::uint64_t Consumed() const { return dropped_ + pos_; }
  // At the end of the stream: the file's last line (a final line break ends it).
  [[nodiscard]] int LastLine() { return LineAt(buffer_.size()) - (endsInBreak_ ? 1 : 0); }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  std::istream& in_;
  std::string buffer_;
  std::size_t pos_ = 0;        // first byte not handed out yet
  std::uint64_t dropped_ = 0;  // bytes dropped from the front of buffer_
  std::size_t countedTo_ = 0;  // line breaks are counted in the stream up to here,
  int breaks_ = 0;             // and there are this many
  bool endsInBreak_ = false;   // the last byte read is a line break

  // Lines are only ever asked for further on, so each byte is counted once.
  void CountTo(std::size_t at) {
    if (at <= countedTo_) return;
    breaks_ +=
        static_cast<int>(std::count(buffer_.begin() + static_cast<std::ptrdiff_t>(countedTo_),
                                    buffer_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    countedTo_ = at;
  }
  int LineAt(std::size_t at) {
    CountTo(at);
    return breaks_ + 1 -
           static_cast<int>(std::count(buffer_.begin() + static_cast<std::ptrdiff_t>(at),
                                       buffer_.begin() + static_cast<std::ptrdiff_t>(countedTo_),
                                       '\n'));
  }

  // Position of the first of tags (case-insensitive, all beginning with "<") at or after from,
  // and which one it is, reading more as needed; npos at the end of the stream. Unless keep is
  // set, the bytes passed over are dropped as it goes.
  std::pair<std::size_t, std::size_t> Find(std::initializer_list<std::string_view> tags,
                                           std::size_t from, bool keep) {
    std::size_t longest = 0;
    for (const std::string_view tag : tags) longest = std::max(longest, tag.size());
    std::size_t at = from;
    for (;;) {
      while ((at = buffer_.find('<', at)) != std::string::npos) {
        std::size_t which = 0;
        for (const std::string_view tag : tags) {
          if (at + tag.size() <= buffer_.size() &&
              std::equal(tag.begin(), tag.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(at),
                         EqualsIgnoringCase))
            return {at, which};
          ++which;
        }
        // A tag cut by the end of what is held is looked at again once more is read.
        if (at + longest > buffer_.size()) break;
        ++at;
      }
      at = std::max(from, buffer_.size() >= longest ? buffer_.size() - longest + 1 : 0);
      if (!keep) pos_ = std::max(pos_, at);
      at -= Compact();
      from = at;
      if (!Fill()) return {std::string::npos, 0};
    }
  }

  // Drops the bytes before pos_; returns how far everything moved.
  std::size_t Compact() {
    const std::size_t shift = pos_;
    if (shift == 0) return 0;
    CountTo(shift);
    countedTo_ -= shift;
    buffer_.erase(0, shift);
    dropped_ += shift;
    pos_ = 0;
    return shift;
  }

  bool Fill() {
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kBlock);
    in_.read(buffer_.data() + old, static_cast<std::streamsize>(kBlock));
    buffer_.resize(old + static_cast<std::size_t>(std::max<std::streamsize>(in_.gcount(), 0)));
    if (buffer_.size() == old) return false;
    endsInBreak_ = buffer_.back() == '\n';
    return true;
  }
};

char ComplementChar(char c) {
  return ComplementLetter(c);
}

void ReverseComplementText(std::string& text) {
  std::reverse(text.begin(), text.end());
  std::transform(text.begin(), text.end(), text.begin(), ComplementChar);
}

// The query range an HSP covers and its query text, for building the query row.
struct QueryPiece {
  int start = 0, end = 0;
  const std::string* text = nullptr;
};

// Letters a hit carries between two query letters (a '-' in its query text) need columns of
// their own in every row: the widest such run after each query position opens that many
// columns, and rows that have fewer letters there, or none, take gaps. Positions are 1-based
// query letters; position 0 stands before the first.
class InsertionColumns {
 public:
  void Note(const QueryPiece& piece) {
    int position = piece.start - 1, run = 0;
    for (const char c : *piece.text) {
      if (c == '-') {
        ++run;
        continue;
      }
      Close(position, run);
      run = 0;
      ++position;
    }
    Close(position, run);
  }

  [[nodiscard]] int After(int position) const {
    const auto it = widest_.find(position);
    return it == widest_.end() ? 0 : it->second;
  }

  // The 1-based column of query letter `position`.
  [[nodiscard]] int Column(int position) const {
    int column = position;
    for (const auto& [after, width] : widest_) {
      if (after >= position) break;
      column += width;
    }
    return column;
  }

  // An HSP's hit text with the columns other HSPs opened inside its range as gaps.
  [[nodiscard]] std::string Spread(const QueryPiece& piece, const std::string& hitText) const {
    if (widest_.empty()) return hitText;
    std::string out;
    int position = piece.start - 1, run = 0;
    bool first = true;
    for (std::size_t k = 0; k < piece.text->size() && k < hitText.size(); ++k) {
      if ((*piece.text)[k] == '-') {
        ++run;
      } else {
        if (!first) out.append(static_cast<std::size_t>(After(position) - run), '-');
        run = 0;
        first = false;
        ++position;
      }
      out += hitText[k];
    }
    if (hitText.size() > piece.text->size()) out.append(hitText, piece.text->size());
    return out;
  }

  // A full-length query with the opened columns as gaps after its letters.
  [[nodiscard]] std::string Spread(const std::string& query) const {
    if (widest_.empty()) return query;
    std::string out(static_cast<std::size_t>(After(0)), '-');
    int position = 0;
    for (const char c : query) {
      out += c;
      if (c != '-') out.append(static_cast<std::size_t>(After(++position)), '-');
    }
    return out;
  }

 private:
  std::map<int, int> widest_;

  void Close(int position, int run) {
    if (run == 0) return;
    int& width = widest_[position];
    width = std::max(width, run);
  }
};

// The query as the HSPs show it: their query letters at their columns, overlaps taken once,
// the stretches no HSP covers and the opened columns as gaps, placed at the first HSP's query
// start so that every column holds the query letter the hit rows are aligned to.
void BuildQueryRow(const std::vector<QueryPiece>& pieces, const InsertionColumns& columns,
                   TSeq& query) {
  if (pieces.empty()) return;
  int first = pieces.front().start, last = pieces.front().end;
  for (const QueryPiece& p : pieces) {
    first = std::min(first, p.start);
    last = std::max(last, p.end);
  }
  std::string letters(static_cast<std::size_t>(last - first + 1), '-');
  std::vector<bool> filled(letters.size(), false);
  for (const QueryPiece& p : pieces) {
    int position = p.start;
    for (const char c : *p.text) {
      if (c == '-') continue;
      const auto at = static_cast<std::size_t>(position++ - first);
      if (at < letters.size() && !filled[at]) {
        letters[at] = c;
        filled[at] = true;
      }
    }
  }
  query.letters.clear();
  for (int position = first; position <= last; ++position) {
    query.letters += letters[static_cast<std::size_t>(position - first)];
    if (position < last)
      query.letters.append(static_cast<std::size_t>(columns.After(position)), '-');
  }
  query.columnShift = std::max(0, columns.Column(first) - 1);
  query.SyncLength();
}

class BlastXmlRun {
 public:
  BlastXmlRun(const std::string& path, OpenWindow& window, const OpenOptions& options,
              Services& services)
      : path_(path), window_(window), options_(options), services_(services) {}

  void AskMode() {
    IMessages& msg = services_.messages;
    nameMode_ = window_.project.DatasetCount() >= 2 && msg.AskYesNo(kNameModeQuestion);
    if (!nameMode_) batch_ = std::make_unique<TDataProj>(services_);
    if (!msg.AskYesNo(kQueryFileQuestion) || !options_.chooseOpenFile) return;
    const std::string queryPath = options_.chooseOpenFile("Open Blast query file");
    if (queryPath.empty()) return;
    ReadContext ctx(services_, queryPath);
    ctx.showProgress = true;
    queries_ = window_.project.MakeDataset();
    (void)OpenFastaFile(ctx, *queries_);
  }

  void Read(std::istream& in, std::uint64_t size) {
    ElementScanner scanner(in);
    ByteProgress bar(services_.progress, size, "Reading XML file ...");
    const ReadContext ctx(services_, path_);
    if (!scanner.SkipPast("<blastoutput")) {
      ctx.Report("holds no BlastOutput element: it is not BLAST XML output");
      return;
    }
    if (!scanner.SkipPast("<blastoutput_iterations>")) {
      ctx.ReportCutShort(scanner.LastLine(), "it ends before <BlastOutput_iterations>");
      return;
    }
    std::string text;
    BlastIter iter;
    for (;;) {
      int line = 0;
      const auto found =
          scanner.Next("<iteration>", "</iteration>", "</blastoutput_iterations>", text, line);
      if (found == ElementScanner::Found::Element) {
        bar.At(scanner.Consumed());
        if (ReadBlastIteration(text, iter)) Process(iter, line);
        continue;
      }
      if (found == ElementScanner::Found::CutInside)
        ctx.ReportCutShort(scanner.LastLine(), "the query that begins at line " +
                                                   std::to_string(line) +
                                                   " has no </Iteration>; it is left out");
      else if (found == ElementScanner::Found::Nothing)
        ctx.ReportCutShort(scanner.LastLine(), "it ends before </BlastOutput_iterations>");
      else if (!scanner.SkipPast("</blastoutput>"))
        ctx.ReportCutShort(scanner.LastLine(), "it ends before </BlastOutput>");
      break;
    }
    if (badHsps_ > 1)
      ctx.Report(std::to_string(badHsps_) +
                 " HSPs with coordinates outside their query or hit were left out");
  }

  void Finish() {
    if (!nameMode_) MoveBatchInto(window_.project);
  }

 private:
  const std::string& path_;
  OpenWindow& window_;
  const OpenOptions& options_;
  Services& services_;
  bool nameMode_ = false;
  std::unique_ptr<TDataSeq> queries_;  // the full-length queries, when read
  std::unique_ptr<TDataProj> batch_;   // all mode: the datasets read
  int badHsps_ = 0;
  SequenceLetters letters_{services_.messages, path_};

  void MoveBatchInto(TDataProj& target) {
    if (window_.gridLocked) return;
    while (batch_->DatasetCount() > 0) {
      std::unique_ptr<TDataSeq> ds = batch_->ReleaseDataset(0);
      target.AddDataset(ds, false);
    }
  }

  // A row is placed at its query coordinates: one outside the query would make a row of as
  // many columns as the number says. Hit coordinates are held to the hit likewise.
  bool HspFits(const BlastIter& iter, const BlastHit& hit, const BlastHitHsp& hsp, int iterLine) {
    const auto outside = [](int from, int to, int length) {
      return from < 1 || to < 1 || from > length || to > length;
    };
    std::string what;
    if (outside(hsp.queryFrom, hsp.queryTo, iter.queryLength))
      what = "Hsp_query-from " + std::to_string(hsp.queryFrom) + " to " +
             std::to_string(hsp.queryTo) + " lies outside query " + iter.queryName +
             " (Iteration_query-len " + std::to_string(iter.queryLength) + ")";
    else if (outside(hsp.hitFrom, hsp.hitTo, hit.length))
      what = "Hsp_hit-from " + std::to_string(hsp.hitFrom) + " to " + std::to_string(hsp.hitTo) +
             " lies outside hit " + hit.id + " (Hit_len " + std::to_string(hit.length) + ")";
    if (what.empty()) return true;
    if (badHsps_++ == 0)
      ReadContext(services_, path_)
          .ReportLine(iterLine + hsp.line - 1, what + "; the HSP is left out");
    return false;
  }

  void DropMisplacedHsps(BlastIter& iter, int iterLine) {
    for (BlastHit& hit : iter.hits)
      std::erase_if(hit.hsps,
                    [&](const BlastHitHsp& hsp) { return !HspFits(iter, hit, hsp, iterLine); });
    std::erase_if(iter.hits, [](const BlastHit& hit) { return hit.hsps.empty(); });
  }

  TDataSeq* DatasetFor(const std::string& queryName) {
    if (nameMode_) return window_.project.DatasetByName(queryName);
    auto ds = batch_->MakeDataset();
    ds->dsName = queryName;
    const int index = batch_->AddDataset(ds, false);
    return batch_->DatasetAt(index);
  }

  void Process(BlastIter& iter, int iterLine) {
    DropMisplacedHsps(iter, iterLine);
    if (iter.hits.empty()) return;
    if (queries_) iter.queryRow = std::max(0, queries_->RowByName(iter.queryName));
    TDataSeq* ds = DatasetFor(iter.queryName);
    if (ds == nullptr) return;
    std::unique_ptr<TSeq> query = iter.queryRow > 0 ? queries_->CloneAt(iter.queryRow) : nullptr;
    const bool fullLength = query != nullptr;
    if (!fullLength) query = std::make_unique<TSeq>(iter.queryName, "");
    const int queryRow = ds->AddSeq(query, true);
    // The rows are made once every HSP is known: a letter one hit carries between two query
    // letters opens a column in all of them.
    std::vector<QueryPiece> pieces;
    for (BlastHit& hit : iter.hits) {
      int number = 0;
      for (BlastHitHsp& hsp : hit.hsps) {
        ++number;
        const std::string at = "line " + std::to_string(iterLine + hsp.line - 1) + ", hit " +
                               hit.id + ", HSP " + std::to_string(number) + ", ";
        if (!letters_.SoundAt(hsp.querySeq, at + "Hsp_qseq") ||
            !letters_.SoundAt(hsp.hitSeq, at + "Hsp_hseq"))
          return;
        if (hsp.queryTo < hsp.queryFrom) {
          ReverseComplementText(hsp.querySeq);
          ReverseComplementText(hsp.hitSeq);
          std::swap(hsp.queryFrom, hsp.queryTo);
          std::swap(hsp.hitFrom, hsp.hitTo);
        }
        pieces.push_back({hsp.queryFrom, hsp.queryTo, &hsp.querySeq});
      }
    }
    InsertionColumns columns;
    for (const QueryPiece& p : pieces) columns.Note(p);
    std::size_t piece = 0;
    for (BlastHit& hit : iter.hits) {
      int number = 0;
      for (BlastHitHsp& hsp : hit.hsps) {
        ++number;
        auto row = std::make_unique<TSeq>();
        row->seqName = hit.id + (hit.hsps.size() > 1 ? "~" + std::to_string(number) : "");
        row->definition = hit.definition;
        row->locusName = hit.accession;
        row->letters = columns.Spread(pieces[piece++], hsp.hitSeq);
        row->SyncLength();
        row->columnShift = std::max(0, columns.Column(hsp.queryFrom) - 1);
        if (hsp.queryFrame < 0) {
          row->columnShift = std::max(0, columns.Column(hsp.queryTo) - 1);
          row->ReverseComplement();
        }
        (void)ds->AddSeq(row, true);
      }
    }
    if (TSeq* q = ds->SeqAt(queryRow)) {
      if (!fullLength) {
        std::stable_sort(
            pieces.begin(), pieces.end(),
            [](const QueryPiece& a, const QueryPiece& b) { return a.start < b.start; });
        BuildQueryRow(pieces, columns, *q);
      } else if (const std::string spread = columns.Spread(q->letters); spread != q->letters) {
        q->letters = spread;
        q->SyncLength();
      }
    }
    ds->InvalidateMutHolders();
  }
};

}  // namespace

bool ReadBlastXml(std::istream& in, std::uint64_t size, const std::string& path, OpenWindow& window,
                  const OpenOptions& options, Services& services) {
  BlastXmlRun run(path, window, options, services);
  run.AskMode();
  run.Read(in, size);
  run.Finish();
  return true;
}

bool OpenBlastXml(const std::string& path, OpenWindow& window, const OpenOptions& options,
                  Services& services) {
  if (IsGzipFile(path)) {
    std::string text, error;
    if (!InflateFile(path, text, error)) {
      services.messages.ReportError(error);
      return false;
    }
    const std::uint64_t size = text.size();
    std::istringstream in(std::move(text));
    return ReadBlastXml(in, size, path, window, options, services);
  }
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!in || ec) {
    services.messages.Notify("Cannot open file \r\n" + path);
    return false;
  }
  return ReadBlastXml(in, size, path, window, options, services);
}
