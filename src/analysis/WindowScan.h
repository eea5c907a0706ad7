// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics in windows along a chromosome, from sites given one at a time in position order
// (alleles per haplotype): diversity, Watterson's theta, Tajima's D and haplotype diversity per
// group, divergence and differentiation per pair of groups. Only the windows that hold the
// current position are kept, so memory does not grow with the chromosome's length.
//
// Missing data are handled as pixy does (Korunes and Samuk 2021): pi and Dxy are the window's
// sum of per-site differences over its sum of per-site comparisons, counting only the
// haplotypes called at each site; positions with no record that the caller knows to be
// called (an all-sites file, or a reference) add comparisons without differences.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct WindowScanOptions {
  long long window = 10000, step = 10000;  // base pairs
  bool pi = true, theta = true, tajimaD = true, hd = false;
  bool fst = false, dxy = false, da = false;  // need two groups or more
  bool fstWC = false;  // Weir and Cockerham's, from the individuals' genotypes
};

// Which positions without a record count as called, invariant sites (a reference's non-N
// bases, say). Both take 1-based positions of the current chromosome.
class IKnownSites {
 public:
  virtual ~IKnownSites() = default;
  virtual long long CountKnown(long long from, long long to) = 0;
  virtual bool IsKnown(long long pos) = 0;
};

struct WindowRow {
  std::string chrom;
  long long start = 0, end = 0;  // 1-based, inclusive
  long long sites = 0;           // positions where two analysed haplotypes are called
  long long segregating = 0;     // of those, with two alleles or more
  std::vector<double> values;    // as WindowScanner::ColumnNames; NaN when undefined
};

class WindowScanner {
 public:
  // groupOf: one entry per haplotype, the group index (0..groupNames.size()-1) or -1 to leave
  // it out. known may be null (only the records' positions are sites).
  WindowScanner(std::vector<int> groupOf, std::vector<std::string> groupNames,
                const WindowScanOptions& options, IKnownSites* known,
                std::function<void(const WindowRow&)> emit);
  ~WindowScanner();
  WindowScanner(const WindowScanner&) = delete;
  WindowScanner& operator=(const WindowScanner&) = delete;

  // Haplotypes of one individual (a sample's genotype) share a number; without this call each
  // haplotype is an individual of its own. Weir and Cockerham's Fst needs it.
  void SetIndividuals(const std::vector<int>& individualOf);

  // "pi_A", "Fst_A_B" ...; without a group name (one unnamed group) just "pi".
  std::vector<std::string> ColumnNames() const;

  // Windows start at first, every step, until one reaches last; last 0: the chromosome ends
  // at its last record.
  void BeginChromosome(const std::string& chrom, long long first, long long last);
  // alleles: one per haplotype (allele index, -1 missing). unphasedHet: a called genotype at
  // this site is heterozygous and unphased, so haplotypes are unknown (Hd left undefined).
  // Positions must not decrease; a second site at the same position is ignored, as are
  // positions outside first..last.
  void AddSite(long long pos, const std::int16_t* alleles, bool unphasedHet = false);
  // A record left out (an indel, a filtered record): its position is not a called site.
  void ExcludePosition(long long pos);
  void EndChromosome();

 private:
  struct Window;
  struct SiteCounts;
  void Advance(long long pos);
  void OpenUntil(long long pos);
  void WeirCockerham(int alleles, const std::int16_t* hapAlleles);
  void CloseFront();
  void NewPosition(long long pos);
  bool NextStartAllowed() const;

  std::vector<int> groupOf_;
  std::vector<std::string> names_;
  WindowScanOptions opt_;
  IKnownSites* known_;
  std::function<void(const WindowRow&)> emit_;
  int groups_ = 0;
  std::vector<int> groupSize_;
  std::vector<std::vector<int>> members_;      // haplotypes of each group
  std::vector<double> invA_;                   // 1 / a_n by n
  std::vector<int> slot_;                      // per haplotype: its group's first count slot
  std::vector<std::vector<int>> individuals_;  // haplotypes of each individual in a group

  std::string chrom_;
  long long first_ = 1, last_ = 0, nextStart_ = 1, lastPos_ = 0, lastEnd_ = 0;
  bool lastWasSite_ = false, inChrom_ = false;
  std::vector<std::unique_ptr<Window>> open_;  // by start
  std::unique_ptr<SiteCounts> site_;
};

// Weir and Cockerham's (1984) a and a + b + c of one allele at one site, summed by the caller
// over alleles and sites: n individuals called in each population, p the allele's frequency
// and h the fraction heterozygous for it there.
struct WCParts {
  double a = 0, abc = 0;
};
WCParts WeirCockerhamParts(const std::vector<double>& n, const std::vector<double>& p,
                           const std::vector<double>& h);

// Watterson's a_n = sum of 1/i for i < n.
double HarmonicA1(int n);
// Tajima's D (Tajima 1989, eq. 38) from the mean pairwise differences k and S segregating
// sites among n sequences; NaN when S is 0 or n < 3.
double TajimaDOf(double k, long long s, int n);
