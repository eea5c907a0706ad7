// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli scan: statistics in windows along the chromosomes of a VCF/BCF, read record by
// record so that memory holds only the windows over the current position; one TSV row per
// window.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "CliCommand.h"
#include "analysis/WindowScan.h"
#include "io/VcfSource.h"

namespace {

struct Region {
  std::string chrom;
  long long first = 1, last = 0;  // 1-based inclusive; last 0: to the chromosome's end
};

bool ParsePositive(std::string_view text, long long& value) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return ec == std::errc() && end == digits.data() + digits.size() && value >= 0;
}

// "chr", "chr:from-to" or "chr:from" (1-based, inclusive).
bool ParseRegion(const std::string& text, Region& r) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) {
    r.chrom = text;
    return !text.empty();
  }
  r.chrom = text.substr(0, colon);
  const std::string span = text.substr(colon + 1);
  const auto dash = span.find('-');
  if (!ParsePositive(span.substr(0, dash), r.first) || r.first < 1) return false;
  if (dash != std::string::npos && !ParsePositive(span.substr(dash + 1), r.last)) return false;
  return !r.chrom.empty() && (r.last == 0 || r.last >= r.first);
}

// BED records (0-based start, end exclusive); header, track and comment lines are skipped.
bool ReadBed(const std::string& path, std::vector<Region>& regions, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  for (long long n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line.rfind("track", 0) == 0 ||
        line.rfind("browser", 0) == 0)
      continue;
    std::istringstream fields(line);
    std::string chrom, start, end;
    Region r;
    long long s = 0;
    if (!(fields >> chrom >> start >> end) || !ParsePositive(start, s) ||
        !ParsePositive(end, r.last) || r.last <= s) {
      error = path + ", line " + std::to_string(n) + ": expected chrom, start and end";
      return false;
    }
    r.chrom = chrom;
    r.first = s + 1;
    regions.push_back(r);
  }
  return true;
}

// Lines "sample population" (a tab, spaces or a comma between).
bool ReadPops(const std::string& path, std::vector<std::pair<std::string, std::string>>& pops,
              std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    for (char& c : line)
      if (c == ',') c = ' ';
    std::istringstream fields(line);
    std::string sample, pop;
    if (!(fields >> sample)) continue;
    if (sample[0] == '#') continue;
    if (!(fields >> pop)) {
      error = path + ": no population for sample " + sample;
      return false;
    }
    pops.emplace_back(sample, pop);
  }
  if (pops.empty()) error = path + " names no sample";
  return !pops.empty();
}

bool SetStats(const std::string& list, WindowScanOptions& o) {
  o.pi = o.theta = o.tajimaD = o.hd = o.fst = o.fstWC = o.dxy = o.da = false;
  std::istringstream in(list);
  std::string s;
  while (std::getline(in, s, ',')) {
    if (s == "pi")
      o.pi = true;
    else if (s == "theta")
      o.theta = true;
    else if (s == "D")
      o.tajimaD = true;
    else if (s == "Hd")
      o.hd = true;
    else if (s == "Fst")
      o.fst = true;
    else if (s == "FstWC")
      o.fstWC = true;
    else if (s == "Dxy")
      o.dxy = true;
    else if (s == "Da")
      o.da = true;
    else
      return false;
  }
  return true;
}

// A reference's A, C, G and T are called invariant positions unless a record says otherwise.
// Letters are fetched a block at a time, so memory stays near one window whatever the
// chromosome's length.
class ReferenceSites : public IKnownSites {
 public:
  ReferenceSites(VcfReference& ref, long long block) : ref_(ref), block_(block) {}
  void SetChrom(const std::string& chrom) {
    chrom_ = chrom;
    blockStart_ = -1;
  }
  long long CountKnown(long long from, long long to) override {
    if (!ref_.Fetch(chrom_, from - 1, to, scratch_)) return Fail();
    return std::count_if(scratch_.begin(), scratch_.end(), IsBase);
  }
  bool IsKnown(long long pos) override {
    if (blockStart_ < 0 || pos < blockStart_ || pos >= blockStart_ + block_) {
      blockStart_ = pos;
      if (!ref_.Fetch(chrom_, pos - 1, pos - 1 + block_, letters_)) return Fail() != 0;
    }
    const auto i = static_cast<std::size_t>(pos - blockStart_);
    return i < letters_.size() && IsBase(letters_[i]);
  }
  bool failed = false;

 private:
  static bool IsBase(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; }
  long long Fail() {
    failed = true;
    letters_.clear();
    return 0;
  }
  VcfReference& ref_;
  long long block_;
  std::string chrom_, letters_, scratch_;
  long long blockStart_ = -1;
};

void PutNumber(std::string& out, double v) {
  out += '\t';
  if (std::isnan(v)) return;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 8);
  out.append(buf, r.ptr);
}

}  // namespace

int RunScan(const std::vector<std::string>& args) {
  CliCommand cmd("scan", "VCF",
                 "Statistics in windows along the chromosomes of a VCF, VCF.gz or BCF file, "
                 "as a table with one row per window.");
  cmd.Add("reference",
          "FASTA reference (faidx-indexed, plain or bgzip): its A, C, G and T "
          "without a record count as called invariant sites.",
          "REF");
  cmd.Add("all-sites", "The VCF holds a record at every called position, variant or not.");
  cmd.Add("pops", "Groups: lines \"sample population\"; samples not named are left out.", "FILE");
  cmd.Add("window", "Window length in bp (default 10000).", "W");
  cmd.Add("step", "Distance between window starts (default: the window length).", "S");
  cmd.Add("region", "Only this region (needs an index).", "chr:start-end");
  cmd.Add("bed",
          "Only the regions of a BED file, each scanned from its start (needs an "
          "index).",
          "FILE");
  cmd.Add("stats",
          "Statistics (default pi,theta,D; Fst, FstWC, Dxy and Da need --pops with two "
          "populations).",
          "pi,theta,D,Hd,Fst,FstWC,Dxy,Da");
  cmd.Add("keep-filtered", "Records whose FILTER is not PASS are used too.");
  cmd.Add("out", "Output table (default, or \"-\": standard output).", "FILE.tsv");
  cmd.Add("force", "Overwrites an existing output table.");
  cmd.AddNote(
      "Columns: chrom, start, end (1-based, inclusive), sites (positions where two haplotypes "
      "are called), segregating, then each statistic per population (pi_POP, ...) and per pair "
      "of populations (Fst_POP1_POP2, ...); an empty cell is a value that cannot be computed.\n"
      "pi, Dxy and Da are per site, with missing data counted as pixy does (Korunes and Samuk "
      "2021): the window's differences over its pairwise comparisons, site by site. theta is "
      "Watterson's per site; D is Tajima's (1989); Hd is Nei's (1987) haplotype diversity "
      "over the segregating sites called in every haplotype; Fst is Hudson, Slatkin and "
      "Maddison's (1992) 1 - Hw/Hb; FstWC is Weir and Cockerham's (1984) from the samples' "
      "genotypes, the window's sum of a over its sum of a + b + c (vcftools' weighted Fst); Dxy "
      "and Da are Nei's (1987). Without --reference or "
      "--all-sites invariant positions are unknown and every per-site value is per variant "
      "site. Indels and records that are not SNPs are left out, and so are their positions.\n");
  if (const auto status = cmd.Parse(args, 1, 1)) return *status;

  WindowScanOptions opt;
  int window = 10000, step = 0;
  if (!cmd.Int("window", window, 1, 1000000000) || !cmd.Int("step", step, 1, 1000000000))
    return kExitUsage;
  opt.window = window;
  opt.step = step > 0 ? step : window;
  if (cmd.IsSet("stats") && !SetStats(cmd.Value("stats"), opt))
    return cmd.UsageError("unknown statistic in --stats " + cmd.Value("stats"));
  if (cmd.IsSet("region") && cmd.IsSet("bed"))
    return cmd.UsageError("--region and --bed cannot be used together");
  std::vector<Region> regions;
  if (cmd.IsSet("region")) {
    Region r;
    if (!ParseRegion(cmd.Value("region"), r))
      return cmd.UsageError("--region " + cmd.Value("region") + " is not chr:start-end");
    regions.push_back(r);
  }
  std::string error;
  if (cmd.IsSet("bed") && !ReadBed(cmd.Value("bed"), regions, error)) {
    std::cerr << "nodrix3-cli: " << error << "\n";
    return kExitFailed;
  }
  std::vector<std::pair<std::string, std::string>> pops;
  if (cmd.IsSet("pops") && !ReadPops(cmd.Value("pops"), pops, error)) {
    std::cerr << "nodrix3-cli: " << error << "\n";
    return kExitFailed;
  }

  const std::string path = cmd.Positionals()[0];
  VcfSource vcf;
  if (!vcf.Open(path)) {
    std::cerr << "nodrix3-cli: " << vcf.Error().what << "\n";
    return kExitFailed;
  }
  // Group of each sample, and the groups' names in order of first mention.
  const std::vector<std::string>& samples = vcf.SampleNames();
  std::vector<int> sampleGroup(samples.size(), pops.empty() ? 0 : -1);
  std::vector<std::string> groupNames;
  if (pops.empty()) {
    groupNames.emplace_back();
  } else {
    std::unordered_map<std::string, std::size_t> sampleIndex;
    for (std::size_t s = 0; s < samples.size(); ++s) sampleIndex.emplace(samples[s], s);
    for (const auto& [sample, pop] : pops) {
      const auto it = sampleIndex.find(sample);
      if (it == sampleIndex.end()) {
        std::cerr << "nodrix3-cli: sample " << sample << " of " << cmd.Value("pops")
                  << " is not in " << path << "\n";
        return kExitFailed;
      }
      auto g = std::find(groupNames.begin(), groupNames.end(), pop) - groupNames.begin();
      if (g == static_cast<long>(groupNames.size())) groupNames.push_back(pop);
      sampleGroup[it->second] = static_cast<int>(g);
    }
  }
  if ((opt.fst || opt.fstWC || opt.dxy || opt.da) && groupNames.size() < 2)
    return cmd.UsageError("Fst, FstWC, Dxy and Da need --pops with two populations or more");

  std::unique_ptr<VcfReference> ref;
  std::unique_ptr<ReferenceSites> known;
  if (cmd.IsSet("reference")) {
    ref = std::make_unique<VcfReference>();
    if (!ref->Open(cmd.Value("reference"))) {
      std::cerr << "nodrix3-cli: " << ref->Error() << "\n";
      return kExitFailed;
    }
    known = std::make_unique<ReferenceSites>(*ref, std::max<long long>(opt.window, 1 << 16));
  }

  const std::string outPath = cmd.IsSet("out") ? cmd.Value("out") : "-";
  const bool toStdout = outPath == "-";
  if (!toStdout && !cmd.IsSet("force") && std::ifstream(outPath).good()) {
    std::cerr << "nodrix3-cli: " << outPath << " exists; --force overwrites it\n";
    return kExitFailed;
  }
  std::ofstream file;
  if (!toStdout) {
    file.open(outPath, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "nodrix3-cli: cannot write " << outPath << "\n";
      return kExitFailed;
    }
  }
  std::ostream& out = toStdout ? std::cout : file;
  auto fail = [&](const std::string& why) {
    std::cerr << "nodrix3-cli: " << why << "\n";
    if (!toStdout) {
      file.close();
      std::remove(outPath.c_str());  // never a partial table
    }
    return kExitFailed;
  };

  std::string text;
  if (!ref && !cmd.IsSet("all-sites"))
    text +=
        "# invariant sites unknown (no --reference nor --all-sites): per-site values are per "
        "variant site\n";
  text += "chrom\tstart\tend\tsites\tsegregating";
  {
    WindowScanner names({}, groupNames, opt, nullptr, [](const WindowRow&) {});
    for (const std::string& c : names.ColumnNames()) text += '\t' + c;
  }
  text += '\n';
  out << text;

  std::unique_ptr<WindowScanner> scan;
  std::vector<std::pair<int, int>> haplotypes;  // sample, slot
  std::vector<std::int16_t> alleles;
  auto writeRow = [&out, &text](const WindowRow& r) {
    text.clear();
    text += r.chrom;
    text += '\t' + std::to_string(r.start) + '\t' + std::to_string(r.end) + '\t' +
            std::to_string(r.sites) + '\t' + std::to_string(r.segregating);
    for (double v : r.values) PutNumber(text, v);
    text += '\n';
    out << text;
  };
  // The haplotypes are laid out by the first record's ploidy of each sample.
  auto makeScanner = [&](const VcfRecord& rec) {
    std::vector<int> groupOf, individualOf;
    for (std::size_t s = 0; s < samples.size(); ++s) {
      const int p = s < rec.ploidy.size() ? std::max<int>(1, rec.ploidy[s]) : 1;
      for (int k = 0; k < p; ++k) {
        haplotypes.emplace_back(static_cast<int>(s), k);
        groupOf.push_back(sampleGroup[s]);
        individualOf.push_back(static_cast<int>(s));
      }
    }
    alleles.resize(haplotypes.size());
    scan = std::make_unique<WindowScanner>(groupOf, groupNames, opt, known.get(), writeRow);
    scan->SetIndividuals(individualOf);
  };

  std::string chrom;
  bool inChrom = false;
  auto begin = [&](const Region& r) -> bool {
    long long last = r.last;
    if (ref) {
      const long long len = ref->ChromLength(r.chrom);
      if (len < 0) return false;
      last = last == 0 ? len : std::min(last, len);
      known->SetChrom(r.chrom);
    }
    scan->BeginChromosome(r.chrom, r.first, last);
    chrom = r.chrom;
    inChrom = true;
    return true;
  };
  const bool keepFiltered = cmd.IsSet("keep-filtered");
  VcfRecord rec;
  // Reads until the end of the file or region; false after a message.
  auto readAll = [&](const Region* region) -> bool {
    for (;;) {
      const VcfSource::Next next = vcf.Read(rec);
      if (next == VcfSource::Next::End) return true;
      if (next == VcfSource::Next::Error) return false;
      if (!scan) makeScanner(rec);
      if (!inChrom || rec.chrom != chrom) {
        if (inChrom) scan->EndChromosome();
        Region r = region != nullptr ? *region : Region{rec.chrom, 1, 0};
        if (!begin(r)) {
          error = "chromosome " + rec.chrom + " is not in the reference";
          return false;
        }
      }
      const bool usable = (rec.kind == VcfKind::Snp || rec.kind == VcfKind::Reference) &&
                          rec.maxPloidy > 0 && (rec.pass || keepFiltered);
      if (!usable) {
        scan->ExcludePosition(rec.pos);
        continue;
      }
      bool unphasedHet = false;
      for (std::size_t h = 0; h < haplotypes.size(); ++h) {
        const auto [s, k] = haplotypes[h];
        alleles[h] = static_cast<std::int16_t>(
            k < rec.maxPloidy && k < rec.ploidy[static_cast<std::size_t>(s)] ? rec.Allele(s, k)
                                                                             : -1);
      }
      for (std::size_t s = 0; s < samples.size(); ++s)
        if (!rec.phased[s] && rec.ploidy[s] > 1) {
          const int a0 = rec.Allele(static_cast<int>(s), 0);
          for (int k = 1; k < rec.ploidy[s]; ++k) {
            const int ak = rec.Allele(static_cast<int>(s), k);
            if (a0 >= 0 && ak >= 0 && ak != a0) unphasedHet = true;
          }
        }
      scan->AddSite(rec.pos, alleles.data(), unphasedHet);
      if (known && known->failed) {
        error = ref->Error();
        return false;
      }
    }
  };
  auto readError = [&]() { return error.empty() ? vcf.Error().what : error; };

  if (regions.empty()) {
    if (!readAll(nullptr)) return fail(readError());
    if (inChrom) scan->EndChromosome();
  } else {
    for (const Region& r : regions) {
      if (!vcf.SetRegion(r.chrom, r.first - 1, r.last == 0 ? (1LL << 40) : r.last))
        return fail(vcf.Error().what);
      inChrom = false;
      if (!readAll(&r)) return fail(readError());
      if (!scan) continue;  // no record yet: no haplotypes to lay out
      if (!inChrom && !begin(r)) return fail("chromosome " + r.chrom + " is not in the reference");
      scan->EndChromosome();
    }
  }
  if (known && known->failed) return fail(ref->Error());
  out.flush();
  if (!out) return fail("cannot write " + outPath);
  return kExitOk;
}

namespace {
const bool kRegistered =
    RegisterCommand({"scan", "VCF", "statistics in windows along a VCF's chromosomes", RunScan});
}  // namespace
