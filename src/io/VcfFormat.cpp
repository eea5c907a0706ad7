// SPDX-License-Identifier: GPL-3.0-or-later
// VCF/BCF records (through VcfSource) into datasets of haplotype rows.
#include "io/VcfFormat.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "io/ByteSource.h"
#include "io/GroupsFile.h"
#include "io/IOUnit.h"
#include "io/TextHelpers.h"
#include "io/VcfProgress.h"
#include "io/VcfSource.h"
#include "model/DataProjUnit.h"
#include "model/Datasequnit.h"
#include "model/IupacCodes.h"
#include "model/tsequnit.h"

namespace {

// A stretch read as one dataset. beg0 and end0 are 0-based and half-open. kVcfOpenEnd runs to the
// chromosome's end; when a reference is fetched, StartLocus narrows it to the letters fetched.
// name becomes the dataset's name.
struct Locus {
  std::string chrom;
  std::int64_t beg0 = 0, end0 = kVcfOpenEnd;
  std::string name;
};

// What is left out, told once for the whole file.
struct LeftOut {
  // Each skipped record lands in exactly one counter: the first reason TakeRecord finds. The
  // counts add up over every locus and TellLeftOut reports them once.
  long long indels = 0, others = 0, filtered = 0, duplicates = 0, outside = 0;
  long long refMismatch = 0;
  // Holds "chrom:pos" of the first REF mismatch only; it is set at the moment refMismatch goes
  // from 0 to 1.
  std::string firstMismatch;
};

// One sample's haplotypes for the current locus. StartLocus resets them for each locus, so diploid
// and unphasedHet describe that locus alone. FinishLocus uses the two flags to choose between one
// row and two.
struct SampleRows {
  std::string h1, h2;  // one letter per column; ambiguity codes where unphased
  bool diploid = false;
  bool unphasedHet = false;
};

// Turns an allele index into one column letter. An index out of range (negative ones included) or
// a multi-letter allele gives 'N', and lowercase is raised. Example: alleles {"A","g"} give 'G'
// for index 1 and 'N' for index 2 or -1.
char AlleleLetter(const VcfRecord& rec, int allele) {
  if (allele < 0 || allele >= static_cast<int>(rec.alleles.size())) return 'N';
  const std::string& a = rec.alleles[static_cast<std::size_t>(allele)];
  if (a == "*") return '-';  // spanning deletion: this haplotype has no base here
  if (a.size() != 1) return 'N';
  const char c = static_cast<char>(a[0] >= 'a' && a[0] <= 'z' ? a[0] - 'a' + 'A' : a[0]);
  return c == 'A' || c == 'C' || c == 'G' || c == 'T' ? c : 'N';
}

// One read of one file. Run walks the loci, and for each one calls StartLocus, then TakeRecord for
// every record, then FinishLocus, which adds a dataset to project.
class Reader {
 public:
  // Reader keeps path and options by reference, so they must outlive it; ReadVcf meets this by
  // holding the Reader on its own stack.
  Reader(const std::string& path, const VcfReadOptions& options, TDataProj& project,
         Services& services)
      : path(path),
        opt(options),
        project(project),
        messages(services.messages),
        progress(services.progress) {}

  bool Run();

 private:
  bool ReadLoci(std::vector<Locus>& loci);
  bool ReadBed(std::vector<Locus>& loci);
  bool StartLocus(const Locus& locus);
  // False when the record refuses the file.
  bool TakeRecord(const VcfRecord& rec);
  void FinishLocus();
  bool ApplyPops();
  void Refuse(const std::string& what) { messages.ReportRefused(path + ": " + what); }
  bool SourceFailed();
  bool Cancelled();
  void TellLeftOut();

  const std::string& path;
  const VcfReadOptions& opt;
  TDataProj& project;
  IMessages& messages;
  IProgress& progress;
  // Project counts taken before anything is added. Cancelled removes every dataset and individual
  // at or above them.
  int datasetsBefore = 0, individsBefore = 0;
  VcfSource src;
  VcfReference ref;
  bool haveRef = false;

  Locus locus;
  bool locusOpen = false;
  std::string refLetters;  // with a reference: the locus' letters
  std::vector<SampleRows> rows;
  std::vector<std::int32_t> positions;  // without a reference: the columns' positions
  std::int64_t lastPos = 0;
  LeftOut left;
  int datasetsAdded = 0;
  // Each sample's individual is made at the first dataset holding that sample and reused
  // afterwards, so the sample's rows in every dataset point to one individual.
  std::vector<int> individKey;                             // per sample, -1 until first needed
  // FinishLocus appends each dataset's row names for a sample here. ApplyPops gives all of them
  // the sample's group.
  std::vector<std::vector<std::string>> rowNamesOfSample;  // for the groups
};

// Every refusal before the counts are recorded leaves the project untouched. With no loci, the
// file is streamed and each change of chromosome starts a locus. Otherwise each locus is queried
// with SetRegion.
bool Reader::Run() {
  if (!src.Open(path)) {
    Refuse(src.Error().what);
    return false;
  }
  if (!opt.referencePath.empty()) {
    if (!ref.Open(opt.referencePath)) {
      Refuse(ref.Error());
      return false;
    }
    haveRef = true;
  }
  const std::size_t n = src.SampleNames().size();
  if (n == 0) {
    Refuse("the file has no samples (no genotype columns), so there are no haplotypes to read");
    return false;
  }
  // Both vectors are indexed by sample for the whole file, unlike rows, which is rebuilt for each
  // locus.
  individKey.assign(n, -1);
  rowNamesOfSample.assign(n, {});
  std::vector<Locus> loci;
  if (!ReadLoci(loci)) return false;
  // Recorded only after the loci are read, so Cancelled removes just what this read added.
  datasetsBefore = project.DatasetCount();
  individsBefore = project.IndividCount();
  VcfProgress bar(progress, src, "Reading " + path, loci.size());

  VcfRecord rec;
  if (loci.empty()) {  // the whole file, one dataset per chromosome
    while (true) {
      const VcfSource::Next next = src.Read(rec);
      if (next == VcfSource::Next::Error) return SourceFailed();
      if (next == VcfSource::Next::End) break;
      if (bar.At(rec.chrom, rec.pos)) return Cancelled();
      // A chromosome that comes back after another one starts a further dataset with the same
      // name.
      if (!locusOpen || rec.chrom != locus.chrom) {
        if (locusOpen) FinishLocus();
        if (!StartLocus(Locus{rec.chrom, 0, kVcfOpenEnd, rec.chrom})) return false;
      }
      if (!TakeRecord(rec)) return false;
    }
    if (locusOpen) FinishLocus();
  } else {
    for (std::size_t i = 0; i < loci.size(); ++i) {
      const Locus& l = loci[i];
      if (!src.SetRegion(l.chrom, l.beg0, l.end0)) {
        Refuse(src.Error().what);
        return false;
      }
      if (!StartLocus(l)) return false;
      // Uses locus rather than l, because StartLocus may have narrowed end0 to the reference's
      // letters.
      bar.BeginRegion(i, locus.beg0, locus.end0);
      while (true) {
        const VcfSource::Next next = src.Read(rec);
        if (next == VcfSource::Next::Error) return SourceFailed();
        if (next == VcfSource::Next::End) break;
        if (bar.At(rec.chrom, rec.pos)) return Cancelled();
        if (!TakeRecord(rec)) return false;
      }
      FinishLocus();
    }
  }
  TellLeftOut();
  if (datasetsAdded > 0 && !haveRef)
    messages.Notify(path +
                    ": without a reference only the variant records are columns (SNP data at "
                    "their positions): the sequence length L is unknown");
  // Groups are applied even when no dataset was made, but the result is true only when both the
  // groups succeed and at least one dataset was added.
  return ApplyPops() && datasetsAdded > 0;
}

// A damaged source (cutShort false) is refused. A file that ends early keeps its finished
// datasets: the open locus is closed from the records read so far, then the left-out counts and
// the groups are still applied.
bool Reader::SourceFailed() {
  const VcfError& e = src.Error();
  if (!e.cutShort) {
    // The line is named only when the source knows it (line > 0).
    Refuse((e.line > 0 ? "line " + std::to_string(e.line) + ": " : std::string()) + e.what);
    return false;
  }
  // The records read whole stay, as with every reader of a file cut short.
  if (locusOpen) FinishLocus();
  if (e.line > 0)
    ReportCutShort(messages, path, static_cast<int>(e.line), e.what);
  else
    messages.ReportCutShort(path + " is cut short: " + e.what);
  TellLeftOut();
  (void)ApplyPops();
  return datasetsAdded > 0;
}

// A cancelled read adds nothing: the datasets and individuals made so far go again.
bool Reader::Cancelled() {
  // Walks down from the last dataset, so releasing one never moves those still waiting to be
  // released.
  for (int d = project.DatasetCount() - 1; d >= datasetsBefore; --d)
    (void)project.ReleaseDataset(d);
  std::vector<int> individs;
  for (int i = individsBefore; i < project.IndividCount(); ++i) individs.push_back(i);
  if (!individs.empty()) (void)project.DeleteIndividsAt(individs, false);
  messages.ReportError(path + ": reading cancelled; nothing was added");
  return false;
}

// A BED file takes precedence over a region. Neither leaves loci empty, which Run reads as the
// whole file.
bool Reader::ReadLoci(std::vector<Locus>& loci) {
  if (!opt.bedPath.empty()) return ReadBed(loci);
  if (opt.region.empty()) return true;
  Locus l;
  if (!ParseVcfRegion(opt.region, l.chrom, l.beg0, l.end0)) {
    Refuse("the region \"" + opt.region + "\" is not of the form chr:start-end");
    return false;
  }
  l.name = opt.region;
  loci.push_back(l);
  return true;
}

// Skips blank, '#', "track" and "browser" lines. Any other line must be "chrom start end" with 0
// <= start < end, or the whole file is refused. A nameless record "chr2 99 200" is named
// "chr2:100-200".
bool Reader::ReadBed(std::vector<Locus>& loci) {
  FileSource bed;
  if (!bed.Open(opt.bedPath)) {
    Refuse("the BED file " + opt.bedPath + " cannot be opened");
    return false;
  }
  LineReader lines(bed.Bytes());
  std::string_view line;
  while (lines.Next(line)) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() == '#' || t.starts_with("track") || t.starts_with("browser"))
      continue;
    const std::vector<std::string_view> f = SplitWords(t);
    const auto beg = f.size() >= 3 ? ParseLong(f[1]) : std::nullopt;
    const auto end = f.size() >= 3 ? ParseLong(f[2]) : std::nullopt;
    if (!beg || !end || *beg < 0 || *end <= *beg) {
      messages.ReportRefused(opt.bedPath + ", line " + std::to_string(lines.LineNumber()) +
                             ": a BED record is \"chrom start end [name]\" with 0 <= start < end");
      return false;
    }
    Locus l{std::string(f[0]), *beg, *end, {}};
    l.name = f.size() >= 4 ? std::string(f[3])
                           : l.chrom + ":" + std::to_string(*beg + 1) + "-" + std::to_string(*end);
    loci.push_back(l);
  }
  if (loci.empty()) {
    messages.ReportRefused(opt.bedPath + ": the BED file holds no record");
    return false;
  }
  return true;
}

// With a reference, every row starts as the reference's letters, so positions without a record
// read as the reference base. For an open end, Fetch's letters fix end0: 5000 letters from beg0
// 100 give end0 5100.
bool Reader::StartLocus(const Locus& l) {
  locus = l;
  locusOpen = true;
  refLetters.clear();
  positions.clear();
  // Starting at 0 lets the locus accept a first record at any position of 1 or more.
  lastPos = 0;
  rows.assign(src.SampleNames().size(), SampleRows{});
  if (!haveRef) return true;
  if (!ref.HasChrom(l.chrom)) {
    Refuse("the reference " + opt.referencePath + " has no sequence \"" + l.chrom + "\"");
    return false;
  }
  if (!ref.Fetch(l.chrom, l.beg0, l.end0, refLetters)) {
    Refuse(ref.Error());
    return false;
  }
  locus.end0 = l.beg0 + static_cast<std::int64_t>(refLetters.size());
  for (SampleRows& r : rows) r.h1 = r.h2 = refLetters;
  return true;
}

// Checks run in this order: filter, indel, other kinds or a multi-letter REF, outside the locus,
// then repeated position. The column is the offset from beg0 with a reference (beg0 100, pos 105
// gives column 4). Without one, a new column of 'N' is appended to every row.
bool Reader::TakeRecord(const VcfRecord& rec) {
  if (!rec.pass && !opt.includeFiltered) {
    ++left.filtered;
    return true;
  }
  if (rec.kind == VcfKind::Indel) {
    ++left.indels;
    return true;
  }
  if (rec.kind == VcfKind::Other || rec.alleles[0].size() != 1) {
    ++left.others;
    return true;
  }
  // Without a reference end0 stays open, so this only drops records before beg0.
  if (rec.pos - 1 < locus.beg0 || rec.pos - 1 >= locus.end0) {
    ++left.outside;  // beyond the reference's sequence
    return true;
  }
  // lastPos is per locus and must rise strictly, so both a repeated position and a step back are
  // dropped.
  if (rec.pos <= lastPos) {
    ++left.duplicates;  // a second record at a position (or out of order)
    return true;
  }
  lastPos = rec.pos;
  std::size_t column = 0;
  if (haveRef) {
    column = static_cast<std::size_t>(rec.pos - 1 - locus.beg0);
    // A mismatching REF is counted, but the record is still read, so its alleles overwrite the
    // reference letter.
    if (AlleleLetter(rec, 0) != refLetters[column] && ++left.refMismatch == 1)
      left.firstMismatch = rec.chrom + ":" + std::to_string(rec.pos);
  } else {
    column = positions.size();
    positions.push_back(static_cast<std::int32_t>(rec.pos));
    for (SampleRows& r : rows) {
      r.h1.push_back('N');
      r.h2.push_back('N');
    }
  }
  const auto& names = src.SampleNames();
  for (std::size_t s = 0; s < rows.size(); ++s) {
    SampleRows& r = rows[s];
    const int sample = static_cast<int>(s);
    // A record with no genotypes (maxPloidy 0) writes 'N' into every row at its column, even over
    // a reference letter.
    const int ploidy = rec.maxPloidy == 0 ? 0 : rec.ploidy[s];
    char a = 'N', b = 'N';
    // A haploid call puts the same letter in both halves.
    if (ploidy >= 1) a = b = AlleleLetter(rec, rec.Allele(sample, 0));
    if (ploidy >= 2) {
      r.diploid = true;
      b = AlleleLetter(rec, rec.Allele(sample, 1));
      // Heterozygous only when both alleles are called (>= 0) and differ; a half-missing call is
      // not.
      const bool het = rec.Allele(sample, 0) != rec.Allele(sample, 1) &&
                       rec.Allele(sample, 0) >= 0 && rec.Allele(sample, 1) >= 0;
      if (het && !rec.phased[s]) {
        if (opt.refuseUnphased) {
          Refuse("sample " + names[s] + " has an unphased heterozygous genotype at " + rec.chrom +
                 ":" + std::to_string(rec.pos) +
                 " (the first such record); the file was not read, as unphased "
                 "heterozygotes were to be refused");
          return false;
        }
        r.unphasedHet = true;
        // Example: A and G become R in both halves, and FinishLocus later merges the two halves
        // into one row.
        a = b = IupacPair(a, b);
      }
    }
    r.h1[column] = a;
    r.h2[column] = b;
  }
  return true;
}

// A locus with no columns gets a notice and no dataset. Otherwise each sample gives one row if
// haploid, one merged row if it had an unphased heterozygote, or two rows NAME_1 and NAME_2.
void Reader::FinishLocus() {
  locusOpen = false;
  const std::size_t columns = haveRef ? refLetters.size() : positions.size();
  if (columns == 0) {
    messages.Notify(path + ": " + locus.name + " holds no " +
                    (haveRef ? "position of the reference" : "variant record that is read") +
                    "; no dataset was made for it");
    return;
  }
  auto ds = project.MakeDataset();
  ds->dsName = locus.name;
  // The comment is 1-based and inclusive: beg0 100 and end0 200 give "chr:101-200". Without a
  // reference the end is the last position read.
  ds->dsComment = locus.chrom + ":" + std::to_string(locus.beg0 + 1) + "-" +
                  std::to_string(haveRef ? locus.end0 : lastPos);
  const auto& names = src.SampleNames();
  std::vector<std::pair<std::size_t, std::unique_ptr<TSeq>>> made;
  for (std::size_t s = 0; s < rows.size(); ++s) {
    SampleRows& r = rows[s];
    std::vector<std::pair<std::string, std::string>> out;
    if (!r.diploid) {
      out.emplace_back(names[s], std::move(r.h1));
    } else if (r.unphasedHet) {
      // An unphased heterozygote's code already stands in both halves; a phased one joins here.
      std::string one(columns, 'N');
      // Equal letters stay as they are, which keeps an unphased column already coded in both
      // halves. Phased differences are joined: h1 "AR" with h2 "GR" gives "RR".
      for (std::size_t c = 0; c < columns; ++c)
        one[c] = r.h1[c] == r.h2[c] ? r.h1[c] : IupacPair(r.h1[c], r.h2[c]);
      out.emplace_back(names[s], std::move(one));
    } else {
      out.emplace_back(names[s] + "_1", std::move(r.h1));
      out.emplace_back(names[s] + "_2", std::move(r.h2));
    }
    if (individKey[s] < 0) {
      TIndivid individ;
      individ.indName = names[s];
      individKey[s] = project.AddIndivid(individ);
    }
    for (auto& [name, letters] : out) {
      auto seq = std::make_unique<TSeq>(name, std::move(letters));
      seq->individId = individKey[s];
      // Without a reference each row carries the record positions, which map its columns back to
      // the genome.
      if (!haveRef) {
        seq->seqType = kSeqSnp;
        seq->polySitePos = positions;
      }
      seq->SyncLength();
      made.emplace_back(s, std::move(seq));
    }
  }
  // Rows are added only after all are built. A row that AddSeq refuses gets no group line.
  for (auto& [s, seq] : made) {
    if (ds->AddSeq(seq, true) >= 0) rowNamesOfSample[s].push_back(ds->SeqAt(ds->Count())->seqName);
  }
  // datasetsAdded counts only datasets that have rows and that the project accepts.
  if (ds->Count() > 0 && project.AddDataset(ds, false) >= 0) ++datasetsAdded;
}

// Does nothing when there is no file or no dataset was added. Commas count as blanks, and blank or
// '#' lines are skipped. Each known sample's rows across every dataset become "row<TAB>group"
// lines; the outgroup population is renamed "Outgroups".
bool Reader::ApplyPops() {
  if (opt.popsPath.empty() || datasetsAdded == 0) return true;
  FileSource pops;
  if (!pops.Open(opt.popsPath)) {
    Refuse("the populations file " + opt.popsPath + " cannot be opened");
    return false;
  }
  std::unordered_map<std::string, std::size_t> sampleIndex;
  const auto& names = src.SampleNames();
  for (std::size_t s = 0; s < names.size(); ++s) sampleIndex.emplace(names[s], s);
  std::string groups;
  std::vector<std::string> unknown;
  std::unordered_set<std::string> populations;
  LineReader lines(pops.Bytes());
  std::string_view line;
  while (lines.Next(line)) {
    std::string text(line);
    for (char& c : text)
      if (c == ',') c = ' ';
    const std::vector<std::string_view> f = SplitWords(text);
    if (f.empty() || f[0].front() == '#') continue;
    if (f.size() < 2) {
      messages.ReportRefused(opt.popsPath + ", line " + std::to_string(lines.LineNumber()) +
                             ": a line is \"sample population\"");
      return false;
    }
    const std::string pop(f[1]);
    populations.insert(pop);
    const auto it = sampleIndex.find(std::string(f[0]));
    if (it == sampleIndex.end()) {
      unknown.emplace_back(f[0]);
      continue;
    }
    const std::string group =
        !opt.outgroupPop.empty() && pop == opt.outgroupPop ? "Outgroups" : pop;
    for (const std::string& row : rowNamesOfSample[it->second]) groups += row + "\t" + group + "\n";
  }
  // Checked against the population of every line, including lines whose sample is not in the VCF.
  if (!opt.outgroupPop.empty() && !populations.contains(opt.outgroupPop)) {
    Refuse("the outgroup population " + opt.outgroupPop + " is not in " + opt.popsPath);
    return false;
  }
  (void)ImportGroups(project, groups);
  if (!unknown.empty()) {
    std::string list;
    // Names at most the first ten unknown samples, and adds ", ..." when there are more.
    for (std::size_t k = 0; k < unknown.size() && k < 10; ++k) list += (k ? ", " : "") + unknown[k];
    messages.Notify(opt.popsPath + ": " + std::to_string(unknown.size()) +
                    " sample(s) not in the VCF file: " + list +
                    (unknown.size() > 10 ? ", ..." : ""));
  }
  return true;
}

// Puts every count above zero into one comma-joined notice. REF mismatches get their own notice,
// which names the first one.
void Reader::TellLeftOut() {
  std::string parts;
  auto add = [&](long long n, const std::string& what) {
    if (n > 0) parts += (parts.empty() ? "" : ", ") + std::to_string(n) + " " + what;
  };
  add(left.indels, left.indels == 1 ? "indel" : "indels");
  add(left.others, "other variant record(s) (MNPs, symbolic alleles)");
  add(left.filtered, "filtered record(s) (FILTER not PASS)");
  add(left.duplicates, "record(s) at a position already read");
  add(left.outside, "record(s) beyond the reference sequence");
  if (!parts.empty()) messages.Notify(path + ": left out " + parts);
  if (left.refMismatch > 0)
    messages.Notify(path + ": REF differs from the reference " + opt.referencePath + " at " +
                    std::to_string(left.refMismatch) + " position(s), the first " +
                    left.firstMismatch);
}

}  // namespace

// Example: 'A' and 'G' give the code for their combined mask, while 'N' or '-' on either side
// gives 'N'.
char IupacPair(char a, char b) {
  // Only the four bases pair into a code; anything else leaves the genotype unknown.
  const auto single = [](char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; };
  if (!single(a) || !single(b)) return 'N';
  return IupacOfMask(static_cast<std::uint8_t>(BaseMask(a) | BaseMask(b)));
}

// Each call builds a fresh Reader, so no state carries over between files.
bool ReadVcf(const std::string& path, const VcfReadOptions& options, TDataProj& project,
             Services& services) {
  Reader reader(path, options, project, services);
  return reader.Run();
}
