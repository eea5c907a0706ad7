// SPDX-License-Identifier: GPL-3.0-or-later
// Readers of ms (and scrm) output and of fastPHASE output.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "common/NumberFormat.h"
#include "io/BinarySource.h"
#include "io/Dispatcher.h"
#include "io/IOUnit.h"
#include "io/PopGenFormats.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"

namespace {

bool ReadText(const std::string& path, std::string& text, Services& services) {
  std::string error;
  if (ReadWholeFile(path, text, error)) {
    // Views of the lines must stay valid; LineReader's copies of lines with the mark do not.
    std::erase(text, '\x1a');
    return true;
  }
  services.messages.ReportError(error);
  return false;
}

std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  LineReader reader(text);
  for (std::string_view line; reader.Next(line);) lines.push_back(line);
  return lines;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// ms writes positions in (0, 1); its finite-sites variants write whole sites. Sites of the
// unit interval are placed on 10000 columns.
int MsSite(double p) {
  const long site = p >= 1 ? std::lround(p) : std::lround(10000.0 * p);
  return static_cast<int>(std::clamp<long>(site, 1, 10000));
}

struct MsCommand {
  int n = 0;
  int runs = 0;
  std::vector<std::int64_t> sizes;  // one per population
};

bool ParseMsCommand(std::string_view line, MsCommand& cmd) {
  const std::vector<std::string_view> w = SplitWords(line);
  if (w.size() < 3) return false;
  const auto n = ParseInt(w[1]);
  const auto runs = ParseInt(w[2]);
  if (!n || !runs || *n < 1 || *runs < 1) return false;
  cmd.n = *n;
  cmd.runs = *runs;
  cmd.sizes = {cmd.n};
  for (std::size_t i = 3; i + 1 < w.size(); ++i) {
    if (w[i] != "-I") continue;
    const auto k = ParseInt(w[i + 1]);
    if (!k || *k < 1 || i + 1 + static_cast<std::size_t>(*k) >= w.size()) break;
    std::vector<std::int64_t> sizes;
    std::int64_t total = 0;
    for (int j = 0; j < *k; ++j) {
      const auto size = ParseInt(w[i + 2 + static_cast<std::size_t>(j)]);
      if (!size || *size < 0) return true;
      sizes.push_back(*size);
      total += *size;
    }
    // Sizes that do not add up to n would link haplotypes to the wrong individuals.
    if (total == cmd.n) cmd.sizes = sizes;
    break;
  }
  return true;
}

// A continuation of the positions: haplotype rows hold neither blanks nor decimal marks.
bool LooksLikePositions(std::string_view line) {
  const std::string_view t = TrimBlanks(line);
  return !t.empty() && t.find_first_of(" \t.") != std::string_view::npos;
}

bool IsMsCommandLine(std::string_view line) {
  if (line.find("ms") != std::string_view::npos || line.find("ssw") != std::string_view::npos)
    return true;
  const std::vector<std::string_view> w = SplitWords(line);
  return !w.empty() && w.front() == "scrm";
}

// One replicate as the file holds it; the haplotypes are views into the file's text.
struct MsReplicate {
  int number = 0;  // in file order, from 1
  int segsites = 0;
  std::vector<std::int32_t> sites;
  std::vector<std::string_view> haplotypes;
};

enum class MsParse { Whole, Damaged, Cut };

// Reads the replicates the command line announces, after its line. Sizes come from the lines
// read, never from the command line's counts, so a wrong header cannot make the reader
// allocate what the file does not hold. A replicate the file ends inside is reported as cut
// short and left out; a damaged one is reported and left out.
class MsParser {
 public:
  MsParser(const std::vector<std::string_view>& lines, const MsCommand& cmd,
           const std::string& path, IMessages& messages)
      : lines_(lines), cmd_(cmd), path_(path), messages_(messages) {}

  std::vector<MsReplicate> Run(std::size_t at) {
    at_ = at;
    std::vector<MsReplicate> whole;
    int found = 0;
    while (found < cmd_.runs) {
      while (at_ < lines_.size() && !StartsWith(lines_[at_], "//")) ++at_;
      if (at_ == lines_.size()) break;
      const int startLine = static_cast<int>(at_) + 1;
      ++at_;
      MsReplicate rep;
      rep.number = ++found;
      const MsParse result = Replicate(rep);
      if (result == MsParse::Whole) {
        whole.push_back(std::move(rep));
      } else if (result == MsParse::Cut) {
        ReportCutShort(messages_, path_, LastLine(),
                       "replicate " + std::to_string(rep.number) + " (from line " +
                           std::to_string(startLine) + ") " + problem_ + "; it is left out");
        return whole;
      } else {
        messages_.ReportError(path_ + ", line " + std::to_string(problemLine_) + ": replicate " +
                              std::to_string(rep.number) + " " + problem_ + "; it is left out");
      }
    }
    if (found < cmd_.runs)
      ReportCutShort(messages_, path_, LastLine(),
                     "the command line announces " + std::to_string(cmd_.runs) +
                         " replicates, the file ends after " + std::to_string(found));
    return whole;
  }

 private:
  [[nodiscard]] int LastLine() const { return static_cast<int>(lines_.size()); }
  [[nodiscard]] bool AtLastLine() const { return at_ + 1 == lines_.size(); }

  MsParse Fail(MsParse kind, std::string what) {
    problem_ = std::move(what);
    problemLine_ = static_cast<int>(std::min(at_, lines_.size() - 1)) + 1;
    return kind;
  }

  // Lines up to the one starting with prefix; false at the next replicate or the file's end.
  bool SkipTo(std::string_view prefix) {
    while (at_ < lines_.size() && !StartsWith(lines_[at_], prefix) &&
           !StartsWith(lines_[at_], "//"))
      ++at_;
    return at_ < lines_.size() && StartsWith(lines_[at_], prefix);
  }

  MsParse Replicate(MsReplicate& rep) {
    if (!SkipTo("segsites:"))
      return Fail(at_ == lines_.size() ? MsParse::Cut : MsParse::Damaged,
                  "ends before its segsites line");
    const auto s = ParseInt(TrimBlanks(lines_[at_].substr(9)));
    if (!s || *s < 0)
      return Fail(AtLastLine() ? MsParse::Cut : MsParse::Damaged,
                  "has no number of segregating sites");
    rep.segsites = *s;
    ++at_;
    // A replicate without segregating sites has neither positions nor haplotypes.
    if (*s == 0) return MsParse::Whole;
    if (!SkipTo("positions:"))
      return Fail(at_ == lines_.size() ? MsParse::Cut : MsParse::Damaged,
                  "ends before its positions line");
    std::string_view rest = lines_[at_].substr(10);
    ++at_;
    while (true) {
      for (std::string_view word : SplitWords(rest))
        if (static_cast<int>(rep.sites.size()) < *s)
          if (const auto p = ParseReal(word)) rep.sites.push_back(MsSite(*p));
      if (static_cast<int>(rep.sites.size()) >= *s || at_ == lines_.size() ||
          !LooksLikePositions(lines_[at_]))
        break;
      rest = lines_[at_++];
    }
    const std::string holds = std::to_string(rep.sites.size()) + " of its " + std::to_string(*s);
    if (static_cast<int>(rep.sites.size()) < *s)
      return Fail(at_ == lines_.size() ? MsParse::Cut : MsParse::Damaged,
                  "has " + holds + " positions");
    while (static_cast<int>(rep.haplotypes.size()) < cmd_.n) {
      while (at_ < lines_.size() && TrimBlanks(lines_[at_]).empty()) ++at_;
      const std::string count = std::to_string(rep.haplotypes.size()) + " of its " +
                                std::to_string(cmd_.n) + " haplotypes";
      if (at_ == lines_.size()) return Fail(MsParse::Cut, "has " + count);
      if (StartsWith(lines_[at_], "//")) return Fail(MsParse::Damaged, "has " + count);
      const std::string_view h = TrimBlanks(lines_[at_]);
      if (static_cast<int>(h.size()) != *s)
        return Fail(
            AtLastLine() && static_cast<int>(h.size()) < *s ? MsParse::Cut : MsParse::Damaged,
            "has a haplotype of " + std::to_string(h.size()) + " sites, not " + std::to_string(*s));
      rep.haplotypes.push_back(h);
      ++at_;
    }
    return MsParse::Whole;
  }

  const std::vector<std::string_view>& lines_;
  const MsCommand& cmd_;
  const std::string& path_;
  IMessages& messages_;
  std::size_t at_ = 0;
  std::string problem_;
  int problemLine_ = 0;
};

}  // namespace

bool OpenMsOutput(const std::string& path, OpenWindow& window, Services& services) {
  std::string text;
  if (window.gridLocked || !ReadText(path, text, services)) return false;
  const std::vector<std::string_view> lines = TextLines(text);
  std::size_t at = 0;
  MsCommand cmd;
  for (; at < lines.size(); ++at)
    if (IsMsCommandLine(lines[at])) break;
  if (at == lines.size() || !ParseMsCommand(lines[at], cmd)) {
    services.messages.ReportError(path + ": no ms command line (ms n runs ...) was found");
    return false;
  }
  std::vector<MsReplicate> replicates = MsParser(lines, cmd, path, services.messages).Run(at + 1);

  // A replicate without sites has no haplotype lines to back its n empty rows: such rows
  // together may not outnumber the file's bytes.
  std::size_t emptyRowsLeft = text.size();
  std::vector<int> leftOut;
  std::erase_if(replicates, [&](const MsReplicate& rep) {
    if (rep.segsites > 0) return false;
    if (static_cast<std::size_t>(cmd.n) <= emptyRowsLeft) {
      emptyRowsLeft -= static_cast<std::size_t>(cmd.n);
      return false;
    }
    leftOut.push_back(rep.number);
    return true;
  });
  if (!leftOut.empty())
    services.messages.ReportError(
        path + ": " + std::to_string(leftOut.size()) + " replicate" +
        (leftOut.size() == 1 ? "" : "s") +
        " without segregating sites (first: " + std::to_string(leftOut.front()) +
        ") left out: " + std::to_string(cmd.n) + " empty haplotypes each are more than a file of " +
        std::to_string(text.size()) + " bytes can hold");
  if (replicates.empty()) return false;

  TDataProj& proj = window.project;
  std::vector<int> groupKeys;  // one per population, -1 without "-I"
  for (std::size_t k = 0; k < cmd.sizes.size(); ++k) {
    int groupKey = -1;
    if (cmd.sizes.size() >= 2) {
      TGroup g;
      g.grpName = "Group_" + std::to_string(k + 1);
      groupKey = proj.AddGroup(g);
    }
    groupKeys.push_back(groupKey);
  }
  // Individuals are made as haplotypes need them, in sample order.
  std::vector<int> individKeys;
  std::size_t population = 0;
  std::int64_t populationEnd = cmd.sizes.front();
  const auto individOf = [&](std::size_t k) {
    while (individKeys.size() <= k) {
      while (population + 1 < cmd.sizes.size() &&
             static_cast<std::int64_t>(individKeys.size()) >= populationEnd)
        populationEnd += cmd.sizes[++population];
      TIndivid ind;
      ind.indName = "Individ_" + std::to_string(proj.IndividCount() + 1);
      ind.indGroup = groupKeys[population];
      individKeys.push_back(proj.AddIndivid(ind));
    }
    return individKeys[k];
  };

  ProgressScope bar(services.progress, static_cast<int>(replicates.size()),
                    "Reading Hudson's ms output file ...");
  int runsRead = 0;
  for (const MsReplicate& rep : replicates) {
    bar.Step(true);
    if (bar.Cancelled()) break;
    auto ds = proj.MakeDataset();
    ds->dsName = "Run_" + std::to_string(rep.number);
    const std::size_t rows =
        rep.segsites > 0 ? rep.haplotypes.size() : static_cast<std::size_t>(cmd.n);
    for (std::size_t k = 0; k < rows; ++k) {
      const std::string_view letters = rep.segsites > 0 ? rep.haplotypes[k] : std::string_view{};
      auto seq = std::make_unique<TSeq>("Seq_" + std::to_string(k + 1), std::string(letters));
      seq->seqType = kSeqSnp;
      seq->individId = individOf(k);
      seq->polySitePos = rep.sites;
      if (ds->AddSeq(seq, true) < 0) break;
    }
    if (proj.AddDataset(ds, false) >= 0) ++runsRead;
  }
  return runsRead > 0;
}

namespace {

std::string WithoutBlanks(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (c != ' ' && c != '\t' && c != '[' && c != ']') out += c;
  return out;
}

struct PhasedIndivid {
  std::string name;
  std::string h1, h2;
};

}  // namespace

bool OpenFastPhaseOutput(const std::string& outPath, const std::string& inpPath, OpenWindow& window,
                         Services& services) {
  std::string inp, out;
  if (!ReadText(outPath, out, services)) return false;
  std::vector<std::int32_t> positions;
  if (ReadText(inpPath, inp, services)) {
    for (std::string_view line : TextLines(inp)) {
      if (!StartsWith(line, "P")) continue;
      for (std::string_view word : SplitWords(line.substr(1)))
        if (const auto p = ParseInt(word)) positions.push_back(*p);
      break;
    }
  }
  std::vector<PhasedIndivid> people;
  const std::vector<std::string_view> lines = TextLines(out);
  std::size_t at = 0;
  while (at < lines.size() && lines[at].find("BEGIN GENOTYPES") == std::string_view::npos) ++at;
  const bool begun = at < lines.size();
  bool ended = false;
  for (++at; at < lines.size(); ++at) {
    if (lines[at].find("END GENOTYPES") != std::string_view::npos) {
      ended = true;
      break;
    }
    if (lines[at].find('#') == std::string_view::npos) continue;
    std::string name(lines[at]);
    std::erase(name, '#');
    TrimSeparators(name);
    // An individual is whole once its second haplotype line has its line break.
    if (at + 2 >= lines.size() || (at + 3 == lines.size() && !out.ends_with('\n'))) break;
    people.push_back({name, WithoutBlanks(lines[at + 1]), WithoutBlanks(lines[at + 2])});
    at += 2;
  }
  if (begun && !ended)
    ReportCutShort(services.messages, outPath, static_cast<int>(lines.size()),
                   "the genotypes have no END GENOTYPES line; the " +
                       std::to_string(people.size()) + " whole individuals are kept");
  if (people.empty()) {
    services.messages.ReportError(outPath +
                                  ": no genotypes between BEGIN GENOTYPES and END GENOTYPES");
    return false;
  }

  TDataProj& proj = window.project;
  const std::string name = FileNameOnly(PathWithoutExtension(outPath));
  TDataSeq* target = proj.DatasetByName(name);
  if (target != nullptr && target->dsName == name && !positions.empty()) {
    for (std::size_t k = 0; k < people.size(); ++k) {
      const int row1 = 2 * static_cast<int>(k) + 1;
      // fastPHASE may list more individuals than the dataset has pairs of rows.
      if (row1 + 1 > target->Count()) break;
      TSeq* first = target->SeqAt(row1);
      TSeq* second = target->SeqAt(row1 + 1);
      const PhasedIndivid& p = people[k];
      const std::size_t sites = std::min({positions.size(), p.h1.size(), p.h2.size()});
      for (std::size_t i = 0; i < sites; ++i) {
        const char a = p.h1[i], b = p.h2[i];
        if (a == b) continue;
        const int i1 = positions[i] - 1 - first->columnShift;
        const int i2 = positions[i] - 1 - second->columnShift;
        if (i1 < 0 || i2 < 0 || i1 >= first->Length() || i2 >= second->Length()) continue;
        char& x = first->letters[static_cast<std::size_t>(i1)];
        char& y = second->letters[static_cast<std::size_t>(i2)];
        if (std::toupper(static_cast<unsigned char>(y)) ==
                std::toupper(static_cast<unsigned char>(a)) &&
            std::toupper(static_cast<unsigned char>(x)) ==
                std::toupper(static_cast<unsigned char>(b))) {
          std::swap(x, y);
        }
      }
    }
    target->LettersChanged();
    return true;
  }
  if (window.gridLocked) return false;
  auto ds = proj.MakeDataset();
  ds->dsName = name;
  for (const PhasedIndivid& p : people) {
    for (const std::string* h : {&p.h1, &p.h2}) {
      auto seq = std::make_unique<TSeq>(p.name, *h);
      seq->seqType = kSeqSnp;
      seq->polySitePos = positions;
      if (ds->AddSeq(seq, true) < 0) break;
    }
  }
  if (ds->Count() == 0) return false;
  return proj.AddDataset(ds, false) >= 0;
}
