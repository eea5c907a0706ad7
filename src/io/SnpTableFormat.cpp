// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-separated SNP tables. With a reference (the SNP table dialog): each SNP line gives an
// accession, a reference position and the wild-type and mutant letters; the accessions become
// rows holding the reference segment the SNPs span, with their mutant letters in place. As a
// genotype table: one individual per line, each further field one genotype ("A/G", "AG" or
// "A") shared out to the individual's two SNP rows.
//
// Fields are trimmed of blanks and double quotes; no quoted commas. Lines with too few fields,
// a position that is no integer or one that falls before the reference are passed over. A
// mutant or reference letter that is no sequence letter refuses the table; a genotype table
// keeps unknown calls, so there such a character is read as N and counted.
#include <algorithm>
#include <optional>

#include "io/ByteProgress.h"
#include "io/ByteSource.h"
#include "io/GzipInput.h"
#include "io/ResultFormats.h"
#include "io/SequenceLetters.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"
#include "model/Datasequnit.h"

namespace {

// One SNP of the table with reference.
struct snprec {
  std::int32_t position = 0;  // in the reference, offset already subtracted
  std::string wildType, mutant, seqName;
};

std::vector<std::string> TableFields(std::string_view line) {
  std::string text(line);
  StripLineBreaks(text);
  TrimSeparators(text);
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    std::string_view f = std::string_view(text).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto strip = [](char c) {
      return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == '=' || c == '"';
    };
    while (!f.empty() && strip(f.front())) f.remove_prefix(1);
    while (!f.empty() && strip(f.back())) f.remove_suffix(1);
    fields.emplace_back(f);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Where the k-th field (0-based) of a table line starts in the line, 1-based: the commas of
// the trimmed line are those of the line, and the field is what is left of its piece.
std::size_t FieldColumn(std::string_view line, std::size_t k, const std::string& field) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < k; ++i) start = line.find(',', start) + 1;
  const std::size_t at = line.find(field, start);
  return (at == std::string_view::npos ? start : at) + 1;
}

// Walks the lines of a table with the reader's progress bar and its status every 100 lines;
// the header line, when there is one, is passed over. False when onFields (fields, line number,
// line) stopped the walk.
template <typename OnFields>
bool ForEachTableLine(std::string_view text, bool hasHeaders, Services& services,
                      OnFields onFields) {
  ByteProgress bar(services.progress, text.size(), "Reading SNP file ...");
  LineReader lines(text);
  std::string_view line;
  if (hasHeaders) (void)lines.Next(line);
  std::uint64_t consumed = 0;
  while (lines.Next(line)) {
    consumed += line.size() + 1;
    if (lines.LineNumber() % 100 == 0) {
      services.progress.ShowStatus("Reading SNP file; line " + std::to_string(lines.LineNumber()),
                                   false, false);
      bar.At(consumed);
    }
    if (!onFields(TableFields(line), lines.LineNumber(), line)) return false;
  }
  return true;
}

// The SNP entries; false after refusing the table over a mutant letter that is no sequence
// letter.
bool ReadSnpEntries(std::string_view text, const SnpTableOptions& o, Services& services,
                    std::vector<snprec>& entries) {
  const int needed = std::max({o.colName, o.colPosition, o.colWildType, o.colSnp});
  if (std::min({o.colName, o.colPosition, o.colWildType, o.colSnp}) < 1) return true;
  SequenceLetters letters(services.messages, o.snpPath);
  const auto snp = static_cast<std::size_t>(o.colSnp - 1);
  return ForEachTableLine(
      text, o.hasHeaders, services,
      [&](const std::vector<std::string>& f, int n, std::string_view line) {
        if (static_cast<int>(f.size()) < needed) return true;
        const std::optional<int> p = ParseInt(f[static_cast<std::size_t>(o.colPosition - 1)]);
        if (!p) return true;
        const long long position = static_cast<long long>(*p) - o.positionOffset;
        // A position before the reference's first letter has no letter to change.
        if (position < 1 || position > INT32_MAX) return true;
        // Only the mutant's first character goes into a sequence.
        if (!letters.Sound(std::string_view(f[snp]).substr(0, 1), n,
                           FieldColumn(line, snp, f[snp])))
          return false;
        entries.push_back({static_cast<std::int32_t>(position),
                           f[static_cast<std::size_t>(o.colWildType - 1)], f[snp],
                           f[static_cast<std::size_t>(o.colName - 1)]});
        return true;
      });
}

// The reference letters first..last (numbered from 1 across all records of a FASTA or plain
// file), reading no further than last. Empty after refusing the file over a kept character
// that is no sequence letter.
std::string ReferenceSpan(std::string_view text, std::int32_t first, std::int32_t last,
                          const std::string& path, Services& services) {
  ByteProgress bar(services.progress, text.size(), "Reading reference file ...");
  std::string kept;
  std::int64_t n = 0;
  for (std::size_t i = 0; i < text.size() && n < last; ++i) {
    const char c = text[i];
    if (c == '>') {
      const std::size_t eol = text.find('\n', i);
      i = eol == std::string_view::npos ? text.size() : eol;
      continue;
    }
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == kEndOfFileMark) continue;
    ++n;
    if (n >= first && !IsSequenceLetter(c)) {
      // Lines and columns are counted only here, for the message.
      const std::size_t lineStart = text.rfind('\n', i) + 1;  // npos + 1 is 0
      const auto line = static_cast<int>(std::count(
                            text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i), '\n')) +
                        1;
      (void)SequenceLetters(services.messages, path)
          .Sound(text.substr(i, 1), line, i - lineStart + 1);
      return {};
    }
    if (n >= first) kept.push_back(c);
    if (n % 1000 == 0) {
      services.progress.ShowStatus("Reading reference sequence position " + std::to_string(n),
                                   false, false);
      bar.At(i);
    }
  }
  return kept;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

void ReadSnpTable(std::string_view snpText, std::string_view referenceText,
                  const std::string& referenceName, const SnpTableOptions& options,
                  OpenWindow& window, Services& services) {
  std::vector<snprec> entries;
  if (!ReadSnpEntries(snpText, options, services, entries) || entries.empty()) return;
  const auto [lo, hi] =
      std::minmax_element(entries.begin(), entries.end(),
                          [](const snprec& a, const snprec& b) { return a.position < b.position; });
  const std::int32_t first = lo->position, last = hi->position;
  const std::string span =
      ReferenceSpan(referenceText, first, last, options.referencePath, services);
  if (span.empty()) return;
  TDataSeq* ds = window.project.CurrentDataset();
  if (ds == nullptr) return;
  auto reference = std::make_unique<TSeq>(
      referenceName + "[" + std::to_string(first) + "-" + std::to_string(last) + "]", span);
  (void)ds->AddSeq(reference, true);
  for (const snprec& e : entries) {
    if (e.seqName.empty() || e.mutant.empty()) continue;
    int row = ds->RowByName(e.seqName);
    if (row < 1) {
      auto seq = std::make_unique<TSeq>(e.seqName, span);
      row = ds->AddSeq(seq, true);
    }
    TSeq* seq = ds->SeqAt(row);
    const auto at = static_cast<std::size_t>(e.position - first);
    if (seq == nullptr || at >= seq->letters.size()) continue;
    if (std::string(1, Upper(seq->letters[at])) == UpperCase(e.wildType))
      seq->letters[at] = e.mutant.front();
  }
  ds->LettersChanged();
}

void OpenSnpTable(const SnpTableOptions& options, OpenWindow& window, Services& services) {
  FileSource snp, reference;
  if (!snp.Open(options.snpPath)) {
    services.messages.ReportError(
        OpenFailureText(options.snpPath, options.snpPath + ": cannot open the file"));
    return;
  }
  // The SNP positions mean nothing without the reference letters they refer to.
  if (!reference.Open(options.referencePath)) {
    services.messages.ReportError(
        options.snpPath + ": a SNP table is read against its reference sequence file, and " +
        (options.referencePath.empty() ? "none was given"
                                       : options.referencePath + " cannot be opened"));
    return;
  }
  ReadSnpTable(snp.Bytes(), reference.Bytes(), FileNameOnly(options.referencePath), options, window,
               services);
}

namespace {

// The site positions of a genotype table's columns: the header's, when its fields after the
// first are all numbers, else the column order. Empty, with the reason in `refusal`, when the
// header mixes numbers and names or its positions do not rise; analyses need one position per
// column, in order.
std::vector<std::int32_t> HeaderPositions(std::string_view text, std::string& refusal) {
  LineReader lines(text);
  std::string_view line;
  if (!lines.Next(line)) return {};
  const std::vector<std::string> f = TableFields(line);
  std::vector<std::int32_t> positions;
  bool names = false;
  for (std::size_t i = 1; i < f.size(); ++i) {
    const std::optional<int> p = ParseInt(f[i]);
    if (!p) {
      names = true;
      continue;
    }
    if (*p < 1 || (!positions.empty() && *p <= positions.back())) {
      refusal = "the header's position " + f[i] + " in column " + std::to_string(i + 1) +
                (*p < 1 ? " is below 1" : " does not follow " + std::to_string(positions.back()));
      return {};
    }
    positions.push_back(*p);
  }
  if (names && !positions.empty()) {
    refusal = "the header mixes site positions and names";
    return {};
  }
  if (names) positions.clear();
  return positions;
}

}  // namespace

void ReadSnpTable2(std::string_view text, const std::string& path, bool hasHeaders,
                   OpenWindow& window, Services& services) {
  if (window.gridLocked) return;
  std::string refusal;
  std::vector<std::int32_t> positions;
  if (hasHeaders) positions = HeaderPositions(text, refusal);
  const auto refuse = [&] {
    services.messages.ReportError(path + ": " + refusal +
                                  "; the genotype table was not read, as its SNPs have no usable "
                                  "site positions");
  };
  if (!refusal.empty()) return refuse();
  const bool fromHeader = !positions.empty();
  TDataProj& project = window.project;
  auto ds = project.MakeDataset();
  ds->dsName = FileNameOnly(path);
  SequenceLetters letters(services.messages, path);
  std::vector<std::unique_ptr<TSeq>> rows;
  std::vector<TIndivid> individuals;
  std::size_t columns = 0;
  (void)ForEachTableLine(
      text, hasHeaders, services, [&](const std::vector<std::string>& f, int n, std::string_view) {
        if (f.size() < 2) return true;
        if (fromHeader && f.size() - 1 > positions.size()) {
          refusal = "line " + std::to_string(n) + " holds " + std::to_string(f.size() - 1) +
                    " genotypes, the header " + std::to_string(positions.size()) + " positions";
          return false;
        }
        TIndivid individ;
        individ.indName = f[0];
        individuals.push_back(individ);
        for (int k = 0; k < 2; ++k) {
          rows.push_back(std::make_unique<TSeq>(f[0] + "_" + std::to_string(k + 1), ""));
          rows.back()->seqType = kSeqSnp;
        }
        TSeq& first = *rows[rows.size() - 2];
        TSeq& second = *rows.back();
        for (std::size_t i = 1; i < f.size(); ++i) {
          const std::string& g = f[i];
          first.letters.push_back(g.empty() ? 'N' : g[0]);
          second.letters.push_back(g.size() >= 3 ? g[2] : g.size() == 2 ? g[1] : 'N');
        }
        columns = std::max(columns, f.size() - 1);
        return true;
      });
  if (!refusal.empty()) return refuse();
  if (!fromHeader)
    for (std::size_t i = 1; i <= columns; ++i) positions.push_back(static_cast<std::int32_t>(i));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r % 2 == 0) {
      const int key = project.AddIndivid(individuals[r / 2]);
      rows[r]->individId = key;
      rows[r + 1]->individId = key;
    }
    TSeq& row = *rows[r];
    // A line with fewer genotypes than the table has columns lacks the last ones.
    row.letters.resize(positions.size(), 'N');
    row.polySitePos = positions;
    letters.Keep(row.letters);
    row.SyncLength();
    (void)ds->AddSeq(rows[r], true);
  }
  letters.ReportReplaced();
  if (ds->Count() > 0) project.AddDataset(ds, false);
}

void OpenSnpTable2(const std::string& path, bool hasHeaders, OpenWindow& window,
                   Services& services) {
  FileSource src;
  if (!src.Open(path)) {
    services.messages.ReportError(OpenFailureText(path, path + ": cannot open the file"));
    return;
  }
  ReadSnpTable2(src.Bytes(), path, hasHeaders, window, services);
}
