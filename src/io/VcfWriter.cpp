// SPDX-License-Identifier: GPL-3.0-or-later
// The VCF text, BGZF blocks and BCF encoding are all htslib's: this file only decides which
// columns become records and which allele each haplotype carries.
#include "io/VcfWriter.h"

#include <htslib/hts.h>
#include <htslib/vcf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "io/VcfSource.h"
#include "model/DataProjUnit.h"
#include "model/Datasequnit.h"

namespace {

struct HtsFileClose {
  void operator()(htsFile* f) const { (void)hts_close(f); }
};
struct HeaderFree {
  void operator()(bcf_hdr_t* h) const { bcf_hdr_destroy(h); }
};
struct RecordFree {
  void operator()(bcf1_t* r) const { bcf_destroy(r); }
};

bool EndsWith(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
      return false;
  return true;
}

const char* WriteMode(const std::string& path) {
  if (EndsWith(path, ".bcf")) return "wb";
  if (EndsWith(path, ".gz")) return "wz";
  return "w";
}

// CHROM may not hold blanks, commas or angle brackets, nor begin with '*' or '=' (VCF 4.3,
// contig names); anything else outside printable ASCII is replaced too.
std::string ChromName(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool bad = u <= 32 || u >= 127 || c == ',' || c == '<' || c == '>' || c == '[' ||
                     c == ']' || c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' ||
                     c == '"' || c == '\\' || c == '`';
    out += bad ? '_' : c;
  }
  if (out.empty()) return "_";
  if (out[0] == '*' || out[0] == '=') out[0] = '_';
  return out;
}

// Sample names are tab-separated in the header line and looked up by name: blanks become '_'
// and a repeated name gets "_2", "_3" ...
std::string SampleName(std::string_view name, std::set<std::string>& taken) {
  std::string base;
  for (const char c : name) base += static_cast<unsigned char>(c) <= 32 ? '_' : c;
  if (base.empty()) base = "_";
  std::string candidate = base;
  for (int k = 2; taken.contains(candidate); ++k) candidate = base + "_" + std::to_string(k);
  taken.insert(candidate);
  return candidate;
}

enum class Letter { Base, Missing, Ambiguous };

Letter Classify(char c, char& base) {
  base = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == 'U') base = 'T';
  switch (base) {
    case 'A':
    case 'C':
    case 'G':
    case 'T':
      return Letter::Base;
    case 'R':
    case 'Y':
    case 'K':
    case 'M':
    case 'S':
    case 'W':
    case 'B':
    case 'D':
    case 'H':
    case 'V':
      return Letter::Ambiguous;
    default:
      return Letter::Missing;
  }
}

char LetterAt(const TSeq& s, int column) {
  const int pos = column - s.columnShift;
  return pos >= 1 && pos <= s.Length() ? s.letters[static_cast<std::size_t>(pos - 1)] : '-';
}

// The site position a row stores for a column, 0 when none does.
std::int32_t SitePosition(const TDataSeq& ds, int column) {
  for (int r = 1; r <= ds.Count(); ++r) {
    const TSeq& s = *ds.SeqAt(r);
    const int pos = column - s.columnShift;
    if (pos >= 1 && static_cast<std::size_t>(pos) <= s.polySitePos.size() &&
        s.polySitePos[static_cast<std::size_t>(pos - 1)] > 0)
      return s.polySitePos[static_cast<std::size_t>(pos - 1)];
  }
  return 0;
}

// Where a dataset read from a VCF lies: its comment "CHROM:START-END" (1-based, inclusive), as
// the VCF reader writes it. Trusted only while the dataset still fits it, so an edited one
// falls back to column numbers and its own name.
struct GenomeSpan {
  std::string chrom;
  std::int64_t beg0 = 0, end0 = 0;
};

std::optional<GenomeSpan> SpanOfComment(const std::string& comment) {
  GenomeSpan span;
  if (comment.empty() || comment.find_first_of(" \t\r\n") != std::string::npos ||
      comment.find(':') == std::string::npos ||
      !ParseVcfRegion(comment, span.chrom, span.beg0, span.end0) || span.end0 == kVcfOpenEnd ||
      span.chrom == comment)
    return std::nullopt;
  return span;
}

struct Sample {
  std::string name;
  std::vector<int> rows;  // its haplotypes, in row order
};

std::vector<Sample> Samples(const TDataSeq& ds) {
  std::vector<Sample> samples;
  std::vector<std::pair<int, std::size_t>> byKey;  // individual key -> sample
  std::set<std::string> taken;
  const TDataProj* proj = ds.project;
  for (int r = 1; r <= ds.Count(); ++r) {
    const TSeq& s = *ds.SeqAt(r);
    const int index =
        proj != nullptr && s.individId >= 0 ? proj->IndividIndexByKey(s.individId) : -1;
    if (index < 0) {
      samples.push_back({SampleName(s.seqName, taken), {r}});
      continue;
    }
    const auto known = std::find_if(byKey.begin(), byKey.end(),
                                    [&](const auto& k) { return k.first == s.individId; });
    if (known != byKey.end()) {
      samples[known->second].rows.push_back(r);
      continue;
    }
    byKey.emplace_back(s.individId, samples.size());
    samples.push_back({SampleName(proj->IndividName(index), taken), {r}});
  }
  return samples;
}

struct Column {
  char ref = 0;
  std::string alt;           // other bases, in the order the haplotypes show them
  std::vector<int> alleles;  // per haplotype in sample order; -1 missing
  int ambiguous = 0;
};

enum class ColumnKind { Variable, NoReferenceBase, GapsOnly, Invariant };

ColumnKind ReadColumn(const TDataSeq& ds, const std::vector<Sample>& samples, char refLetter,
                      int column, Column& out) {
  out = {};
  char refBase = 0;
  const bool refIsBase = Classify(refLetter, refBase) == Letter::Base;
  bool gap = false;
  for (const Sample& sample : samples)
    for (const int r : sample.rows) {
      char base = 0;
      const char letter = LetterAt(*ds.SeqAt(r), column);
      const Letter kind = Classify(letter, base);
      gap = gap || letter == '-';
      if (kind != Letter::Base) {
        out.ambiguous += kind == Letter::Ambiguous ? 1 : 0;
        out.alleles.push_back(-1);
        continue;
      }
      if (base == refBase) {
        out.alleles.push_back(0);
        continue;
      }
      auto at = out.alt.find(base);
      if (at == std::string::npos) {
        at = out.alt.size();
        out.alt += base;
      }
      out.alleles.push_back(static_cast<int>(at) + 1);
    }
  out.ref = refBase;
  if (!out.alt.empty()) return refIsBase ? ColumnKind::Variable : ColumnKind::NoReferenceBase;
  return gap && refIsBase ? ColumnKind::GapsOnly : ColumnKind::Invariant;
}

std::string Plural(int n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool SaveVcf(const std::string& path, const TDataSeq& ds, VcfExportReference reference,
             Services& svc) {
  IMessages& msg = svc.messages;
  const std::vector<Sample> samples = Samples(ds);
  const int width = ds.AlignmentLength(true);
  std::unique_ptr<TSeq> consensus;
  const TSeq* refRow = ds.SeqAt(1);
  if (reference == VcfExportReference::Consensus) {
    consensus = ds.Consensus(false, false);
    refRow = consensus.get();
  }

  // First pass: which columns are written, and whether the rows' site positions place them.
  std::vector<int> written;
  int noReference = 0, gapsOnly = 0;
  Column col;
  for (int c = 1; c <= width && refRow != nullptr; ++c) {
    switch (ReadColumn(ds, samples, LetterAt(*refRow, c), c, col)) {
      case ColumnKind::Variable:
        written.push_back(c);
        break;
      case ColumnKind::NoReferenceBase:
        ++noReference;
        break;
      case ColumnKind::GapsOnly:
        ++gapsOnly;
        break;
      case ColumnKind::Invariant:
        break;
    }
  }
  std::vector<std::int32_t> positions;
  for (const int c : written) {
    const std::int32_t p = SitePosition(ds, c);
    if (p <= 0 || (!positions.empty() && p <= positions.back())) {
      positions.clear();
      break;
    }
    positions.push_back(p);
  }
  bool sitePositions = !written.empty() && positions.size() == written.size();
  // A region read with its reference has a column for every position and no site positions.
  const std::optional<GenomeSpan> span = SpanOfComment(ds.dsComment);
  const bool spanFits =
      span && (sitePositions ? positions.front() > span->beg0 && positions.back() <= span->end0
                             : span->end0 - span->beg0 == width);
  if (!sitePositions) {
    positions.assign(written.begin(), written.end());
    if (spanFits) {
      for (std::int32_t& p : positions) p += static_cast<std::int32_t>(span->beg0);
      sitePositions = !written.empty();
    }
  }

  const std::string chrom = ChromName(spanFits ? span->chrom : ds.dsName);
  std::unique_ptr<bcf_hdr_t, HeaderFree> hdr(bcf_hdr_init("w"));
  std::unique_ptr<bcf1_t, RecordFree> rec(bcf_init());
  if (!hdr || !rec) return false;
  const std::string contig =
      "##contig=<ID=" + chrom +
      (sitePositions ? std::string() : ",length=" + std::to_string(std::max(width, 1))) + ">";
  const std::string source =
      std::string("##nodrix3_reference=") +
      (reference == VcfExportReference::Consensus ? "consensus" : "first sequence") +
      (reference == VcfExportReference::FirstSequence && refRow != nullptr ? " " + refRow->seqName
                                                                           : std::string());
  bool ok = bcf_hdr_append(hdr.get(), contig.c_str()) == 0 &&
            bcf_hdr_append(hdr.get(), source.c_str()) == 0 &&
            bcf_hdr_append(hdr.get(),
                           "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">") == 0;
  std::size_t ploidy = 1;
  for (const Sample& s : samples) {
    ok = ok && bcf_hdr_add_sample(hdr.get(), s.name.c_str()) == 0;
    ploidy = std::max(ploidy, s.rows.size());
  }
  ok = ok && bcf_hdr_sync(hdr.get()) == 0;
  std::unique_ptr<htsFile, HtsFileClose> out(ok ? hts_open(path.c_str(), WriteMode(path))
                                                : nullptr);
  if (!out || bcf_hdr_write(out.get(), hdr.get()) != 0) {
    msg.ReportError("Cannot write " + path);
    return false;
  }

  int ambiguous = 0;
  const int rid = bcf_hdr_name2id(hdr.get(), chrom.c_str());
  std::vector<std::int32_t> gt(samples.size() * ploidy);
  for (std::size_t k = 0; k < written.size() && ok; ++k) {
    const int c = written[k];
    (void)ReadColumn(ds, samples, LetterAt(*refRow, c), c, col);
    ambiguous += col.ambiguous;
    std::string alleles(1, col.ref);
    for (const char a : col.alt) (alleles += ',') += a;
    std::size_t h = 0;
    for (std::size_t s = 0; s < samples.size(); ++s)
      for (std::size_t i = 0; i < ploidy; ++i) {
        std::int32_t& slot = gt[s * ploidy + i];
        if (i >= samples[s].rows.size()) {
          slot = bcf_int32_vector_end;
          continue;
        }
        const int allele = col.alleles[h++];
        slot = allele < 0 ? (i == 0 ? bcf_gt_missing : bcf_gt_phased(-1)) : bcf_gt_phased(allele);
      }
    bcf_clear(rec.get());
    rec->rid = rid;
    rec->pos = positions[k] - 1;
    ok = bcf_update_alleles_str(hdr.get(), rec.get(), alleles.c_str()) == 0 &&
         bcf_update_genotypes(hdr.get(), rec.get(), gt.data(), static_cast<int>(gt.size())) == 0 &&
         bcf_write(out.get(), hdr.get(), rec.get()) == 0;
  }
  ok = hts_close(out.release()) == 0 && ok;
  if (!ok) {
    msg.ReportError("Cannot write " + path);
    return false;
  }
  std::string notice;
  if (ambiguous > 0)
    notice += Plural(ambiguous, "ambiguity code was", "ambiguity codes were") +
              " written as missing alleles.\r\n";
  if (noReference > 0)
    notice += Plural(noReference, "variable column", "variable columns") +
              " without a base in the reference " + (noReference == 1 ? "was" : "were") +
              " left out.\r\n";
  if (gapsOnly > 0)
    notice += Plural(gapsOnly, "column", "columns") +
              " differing from the reference only by gaps " + (gapsOnly == 1 ? "was" : "were") +
              " left out.\r\n";
  if (!notice.empty()) msg.Notify(ds.dsName + " as VCF: " + notice.substr(0, notice.size() - 2));
  return true;
}
