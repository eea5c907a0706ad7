// SPDX-License-Identifier: GPL-3.0-or-later
// A window scan of a VCF: regions, populations and the reference's known sites set up, records
// handed to the scanner one at a time, rows written as the windows close.
#include "io/VcfScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/VcfProgress.h"
#include "io/VcfSource.h"

namespace {

// A scan region: 1-based and inclusive. ReadBed turns a BED start into first by adding one.
struct Region {
  std::string chrom;
  long long first = 1, last = 0;  // 1-based inclusive; last 0: to the chromosome's end
};

// Commas are dropped, so "1,000,000" reads as 1000000. The whole text must be digits, so an empty
// or negative text fails.
bool ParsePositive(std::string_view text, long long& value) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return ec == std::errc() && end == digits.data() + digits.size() && value >= 0;
}

// "chr", "chr:from-to" or "chr:from" (1-based, inclusive).
bool ParseRegion(const std::string& text, Region& r) {
  // rfind keeps earlier colons in the name: "a:b:10-20" gives chromosome "a:b".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) {
    r.chrom = text;
    return !text.empty();
  }
  r.chrom = text.substr(0, colon);
  const std::string span = text.substr(colon + 1);
  const auto dash = span.find('-');
  // With no dash the whole span is the start and last stays 0: "chr:500" runs from 500 to the end.
  // "chr:500-" fails, because its end is empty.
  if (!ParsePositive(span.substr(0, dash), r.first) || r.first < 1) return false;
  if (dash != std::string::npos && !ParsePositive(span.substr(dash + 1), r.last)) return false;
  return !r.chrom.empty() && (r.last == 0 || r.last >= r.first);
}

// BED records (0-based start, end exclusive); header, track and comment lines are skipped.
bool ReadBed(const std::string& path, std::vector<Region>& regions, std::string& error) {
  // Example: "chr1 0 100" becomes first 1, last 100. An end not past the start is refused.
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string line;
  for (long long n = 1; std::getline(in, line); ++n) {
    // Drops the carriage return of CRLF line endings.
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
  // Only the first word is checked for '#'. A sample with no population refuses the file, and so
  // does a file naming no sample.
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
  // Counts from..to inclusive and 1-based. Only uppercase A, C, G and T count, so lowercase
  // reference letters are not called known.
  long long CountKnown(long long from, long long to) override {
    if (!Cover(from, to)) return 0;
    const auto at = letters_.begin() + (from - blockStart_);
    return std::count_if(at, at + (to - from + 1), IsBase);
  }
  bool IsKnown(long long pos) override {
    if (!Cover(pos, pos)) return false;
    return IsBase(letters_[static_cast<std::size_t>(pos - blockStart_)]);
  }
  bool failed = false;

 private:
  static bool IsBase(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; }
  // Letters of from..to in the block, fetched from `from` when they are not (a window and the
  // records in it are then read from one block); false when they cannot be read.
  bool Cover(long long from, long long to) {
    // Reuses the current block when it already holds from..to.
    if (blockStart_ >= 0 && from >= blockStart_ &&
        to < blockStart_ + static_cast<long long>(letters_.size()))
      return true;
    blockStart_ = from;
    // Fetches 0-based [from-1, max(to, from-1+block)). Example: from 1001, to 1100, block 1<<20
    // fetches [1000, 1049576).
    if (!ref_.Fetch(chrom_, from - 1, std::max(to, from - 1 + block_), letters_)) {
      Fail();
      return false;
    }
    // Past the chromosome's end nothing is called.
    letters_.resize(
        static_cast<std::size_t>(std::max(to - from + 1, static_cast<long long>(letters_.size()))),
        'N');
    return true;
  }
  // failed stays set; readAll checks it after each AddSite and stops the scan.
  long long Fail() {
    failed = true;
    letters_.clear();
    return 0;
  }
  VcfReference& ref_;
  long long block_;
  std::string chrom_, letters_;
  long long blockStart_ = -1;
};

// The tab is always written, so NaN leaves an empty cell. Values use 8 significant digits: 2/3
// prints as 0.66666667.
void PutNumber(std::string& out, double v) {
  out += '\t';
  if (std::isnan(v)) return;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 8);
  out.append(buf, r.ptr);
}

}  // namespace

// Clears every flag first, then sets one per comma-separated name. An empty list leaves all off
// and succeeds. An unknown name, or an empty one as in "pi,,D", returns false with the earlier
// flags still set.
bool ScanStatsFromList(const std::string& list, WindowScanOptions& o) {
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

// Request mistakes return BadRequest, unreadable or unsorted files Failed, and a user stop
// Cancelled. The header is written first. The scanner is built from a record's ploidies, and rows
// are written as the scanner closes windows.
VcfScanStatus RunVcfScan(const VcfScanRequest& request, std::ostream& out, std::string& error,
                         IProgress* progress) {
  error.clear();
  WindowScanOptions opt = request.stats;
  if (opt.window < 1 || opt.step < 1) {
    error = "the window and the step must be positive";
    return VcfScanStatus::BadRequest;
  }
  if (!request.region.empty() && !request.bed.empty()) {
    error = "a region and a BED file cannot be used together";
    return VcfScanStatus::BadRequest;
  }
  std::vector<Region> regions;
  if (!request.region.empty()) {
    Region r;
    if (!ParseRegion(request.region, r)) {
      error = "region " + request.region + " is not chr:start-end";
      return VcfScanStatus::BadRequest;
    }
    regions.push_back(r);
  }
  // A bad BED file is Failed, while a malformed region string is BadRequest.
  if (!request.bed.empty() && !ReadBed(request.bed, regions, error)) return VcfScanStatus::Failed;
  std::vector<std::pair<std::string, std::string>> pops;
  if (!request.pops.empty() && !ReadPops(request.pops, pops, error)) return VcfScanStatus::Failed;

  const std::string& path = request.vcf;
  VcfSource vcf;
  if (!vcf.Open(path)) {
    error = vcf.Error().what;
    return VcfScanStatus::Failed;
  }
  // Group of each sample, and the groups' names in order of first mention.
  const std::vector<std::string>& samples = vcf.SampleNames();
  // Without populations every sample is in group 0, whose name is empty. With them, samples not
  // listed stay at -1.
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
        error = "sample " + sample + " of " + request.pops + " is not in " + path;
        return VcfScanStatus::Failed;
      }
      // Groups are numbered by first mention: popX, popY, popX gives popX 0 and popY 1.
      auto g = std::find(groupNames.begin(), groupNames.end(), pop) - groupNames.begin();
      if (g == static_cast<long>(groupNames.size())) groupNames.push_back(pop);
      sampleGroup[it->second] = static_cast<int>(g);
    }
  }
  if ((opt.fst || opt.fstWC || opt.dxy || opt.da) && groupNames.size() < 2) {
    error = "Fst, FstWC, Dxy and Da need populations (two or more)";
    return VcfScanStatus::BadRequest;
  }

  std::unique_ptr<VcfReference> ref;
  std::unique_ptr<ReferenceSites> known;
  if (!request.reference.empty()) {
    ref = std::make_unique<VcfReference>();
    if (!ref->Open(request.reference)) {
      error = ref->Error();
      return VcfScanStatus::Failed;
    }
    // Each reference block holds at least 1<<20 letters or four windows, whichever is more.
    known = std::make_unique<ReferenceSites>(*ref, std::max<long long>(4 * opt.window, 1 << 20));
  }

  auto fail = [&error](const std::string& why) {
    error = why;
    return VcfScanStatus::Failed;
  };
  // With no progress given, the bar drives a NullProgress, so the pass runs the same code either
  // way.
  NullProgress quiet;
  VcfProgress bar(progress != nullptr ? *progress : quiet, vcf, "Window scan of " + path,
                  regions.size());
  bool cancelled = false;
  auto stopped = [&]() {
    error = "the scan was cancelled; the table is not complete";
    return VcfScanStatus::Cancelled;
  };

  std::string text;
  if (!ref && !request.allSites)
    text +=
        "# invariant sites unknown (no --reference nor --all-sites): per-site values are per "
        "variant site\n";
  text += "chrom\tstart\tend\tsites\tsegregating";
  {
    // A scanner with no haplotypes exists here only for its column names, so the header matches
    // the rows.
    WindowScanner names({}, groupNames, opt, nullptr, [](const WindowRow&) {});
    for (const std::string& c : names.ColumnNames()) text += '\t' + c;
  }
  text += '\n';
  out << text;

  std::unique_ptr<WindowScanner> scan;
  std::vector<std::pair<int, int>> haplotypes;  // sample, slot
  std::vector<std::int16_t> alleles;
  int uniformPloidy = -1;  // every sample has this many haplotypes; -1: they differ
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
    uniformPloidy = haplotypes.size() == samples.size() * static_cast<std::size_t>(rec.maxPloidy)
                        ? rec.maxPloidy
                        : -1;
    scan = std::make_unique<WindowScanner>(groupOf, groupNames, opt, known.get(), writeRow);
    scan->SetIndividuals(individualOf);
  };

  std::string chrom;
  bool inChrom = false;
  long long lastPos = 0;
  std::unordered_set<std::string> seenChroms;
  // With a reference the end is clipped to the chromosome's length, and an open end takes that
  // length. A chromosome the reference lacks returns false. Without a reference, last is passed as
  // given.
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
  const bool keepFiltered = request.keepFiltered;
  VcfRecord rec;
  // Reads until the end of the file or region; false after a message.
  auto readAll = [&](const Region* region) -> bool {
    for (;;) {
      const VcfSource::Next next = vcf.Read(rec);
      if (next == VcfSource::Next::End) return true;
      if (next == VcfSource::Next::Error) return false;
      if (bar.At(rec.chrom, rec.pos)) {
        cancelled = true;
        return false;
      }
      if (!scan) makeScanner(rec);
      // Windows are closed as the records pass them, so the records must come in order.
      if (inChrom && rec.chrom == chrom && rec.pos < lastPos) {
        error = "the records are not sorted: " + chrom + ":" + std::to_string(rec.pos) +
                " comes after " + chrom + ":" + std::to_string(lastPos);
        return false;
      }
      lastPos = rec.pos;
      if (!inChrom || rec.chrom != chrom) {
        if (inChrom) scan->EndChromosome();
        // Only a whole-file pass refuses a chromosome seen before; each region is read on its own.
        if (region == nullptr && !seenChroms.insert(rec.chrom).second) {
          error = "the records are not sorted: " + rec.chrom + " appears again after " + chrom;
          return false;
        }
        Region r = region != nullptr ? *region : Region{rec.chrom, 1, 0};
        if (!begin(r)) {
          error = "chromosome " + rec.chrom + " is not in the reference";
          return false;
        }
      }
      // Unusable records are excluded, so their positions are not counted as invariant reference
      // sites.
      const bool usable = (rec.kind == VcfKind::Snp || rec.kind == VcfKind::Reference) &&
                          rec.maxPloidy > 0 && (rec.pass || keepFiltered);
      if (!usable) {
        scan->ExcludePosition(rec.pos);
        continue;
      }
      bool unphasedHet = false;
      // When the layout matches, the GT slots are copied straight across. Otherwise each slot past
      // a sample's ploidy or the record's maxPloidy becomes -1.
      if (rec.maxPloidy == uniformPloidy && rec.gt.size() == alleles.size()) {
        // The usual layout: GT slots are the haplotypes, missing and absent slots already -1.
        for (std::size_t h = 0; h < alleles.size(); ++h)
          alleles[h] = static_cast<std::int16_t>(rec.gt[h]);
      } else {
        for (std::size_t h = 0; h < haplotypes.size(); ++h) {
          const auto [s, k] = haplotypes[h];
          alleles[h] = static_cast<std::int16_t>(
              k < rec.maxPloidy && k < rec.ploidy[static_cast<std::size_t>(s)] ? rec.Allele(s, k)
                                                                               : -1);
        }
      }
      // Samples are scanned only when some sample is unphased. A site counts as heterozygous when
      // any called slot differs from a called first slot.
      if (std::find(rec.phased.begin(), rec.phased.end(), 0) != rec.phased.end())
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
  // A message readAll has already set takes precedence over the source's error.
  auto readError = [&]() { return error.empty() ? vcf.Error().what : error; };

  if (regions.empty()) {
    if (!readAll(nullptr)) return cancelled ? stopped() : fail(readError());
    if (inChrom) scan->EndChromosome();
  } else {
    // The haplotypes are laid out from the file's first record, so that a region without
    // records still gets its windows.
    switch (vcf.Read(rec)) {
      case VcfSource::Next::Record:
        makeScanner(rec);
        break;
      case VcfSource::Next::End:
        break;
      case VcfSource::Next::Error:
        return fail(vcf.Error().what);
    }
    for (std::size_t i = 0; i < regions.size(); ++i) {
      const Region& r = regions[i];
      // An open end becomes 1<<40, beyond any chromosome.
      if (!vcf.SetRegion(r.chrom, r.first - 1, r.last == 0 ? (1LL << 40) : r.last))
        return fail(vcf.Error().what);
      const long long chromLength = ref ? ref->ChromLength(r.chrom) : -1;
      // The bar's end is the region's end, else the reference length, else open, in which case the
      // bar moves per region.
      bar.BeginRegion(i, r.first - 1,
                      r.last != 0       ? r.last
                      : chromLength > 0 ? chromLength
                                        : kVcfOpenEnd);
      // Cleared so each region's first record begins that region, even on the chromosome just
      // read.
      inChrom = false;
      if (!readAll(&r)) return cancelled ? stopped() : fail(readError());
      if (!scan) continue;  // the file has no record
      // A region with no records is still begun and ended, so its windows are written.
      if (!inChrom && !begin(r)) return fail("chromosome " + r.chrom + " is not in the reference");
      scan->EndChromosome();
    }
  }
  if (known && known->failed) return fail(ref->Error());
  out.flush();
  // A write error surfaces only here, after the flush.
  if (!out) return fail("the table could not be written");
  return VcfScanStatus::Ok;
}
