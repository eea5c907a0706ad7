// SPDX-License-Identifier: GPL-3.0-or-later
// VcfSource: VCF, VCF.gz and BCF records through htslib, the whole file or one region through
// its .tbi/.csi index, as plain C++ data; VcfReference: letters of a faidx-indexed FASTA.
// Nothing here parses VCF text itself, and no htslib type leaves these two classes.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// REF-only records (ALT "." or "<*>"/"<NON_REF>" alone) are Reference; records whose alleles
// are all one base are Snp; a length change is Indel; MNPs and symbolic alleles are Other.
struct bcf1_t;
struct kstring_t;

enum class VcfKind { Reference, Snp, Indel, Other };

constexpr int kVcfMissingAllele = -1;

struct VcfRecord {
  std::string chrom;
  std::int64_t pos = 0;              // 1-based, as in the file
  std::vector<std::string> alleles;  // alleles[0] is REF, then the ALTs (none for ALT ".")
  bool pass = true;                  // FILTER is PASS or "."
  VcfKind kind = VcfKind::Reference;
  // Genotypes: maxPloidy slots per sample, allele indices into alleles or kVcfMissingAllele.
  // maxPloidy is 0 when the record has no GT.
  int maxPloidy = 0;
  std::vector<int> gt;
  std::vector<std::uint8_t> ploidy;  // per sample: the slots it fills (haploid 1, diploid 2)
  std::vector<std::uint8_t> phased;  // per sample: every allele after the first is joined by '|'

  [[nodiscard]] bool IsSnp() const { return kind == VcfKind::Snp; }
  [[nodiscard]] bool IsIndel() const { return kind == VcfKind::Indel; }
  [[nodiscard]] bool IsMultiAllelic() const { return alleles.size() > 2; }
  [[nodiscard]] int Allele(int sample, int slot) const {
    return gt[static_cast<std::size_t>(sample) * static_cast<std::size_t>(maxPloidy) +
              static_cast<std::size_t>(slot)];
  }
};

// What went wrong. line is the file's line for a plain or compressed VCF read from its start
// (0 when not known: BCF, region queries); cutShort marks a file that ends before its data do.
struct VcfError {
  std::string what;
  std::int64_t line = 0;
  bool cutShort = false;
};

class VcfSource {
 public:
  VcfSource();
  ~VcfSource();
  VcfSource(const VcfSource&) = delete;
  VcfSource& operator=(const VcfSource&) = delete;

  // Opens a VCF, bgzip/gzip VCF or BCF and reads its header; false with Error() set.
  [[nodiscard]] bool Open(const std::string& path);
  // Restricts reading to records whose POS lies in a region, through the file's index:
  // "chr", "chr:start-end" (1-based, inclusive, commas allowed) or a 0-based half-open
  // [beg, end) on chrom. False with Error() set when there is no index or no such chromosome.
  // Reading goes on from the region's first record.
  [[nodiscard]] bool SetRegion(const std::string& region);
  [[nodiscard]] bool SetRegion(const std::string& chrom, std::int64_t beg0, std::int64_t end0);

  enum class Next { Record, End, Error };
  // The next record in file order; End after the last, Error (with Error() set) for a damaged
  // record or a file that ends early, after which nothing more is read.
  Next Read(VcfRecord& rec);

  [[nodiscard]] const std::vector<std::string>& SampleNames() const { return samples; }
  [[nodiscard]] std::vector<std::string> Contigs() const;  // as the header declares them
  [[nodiscard]] const VcfError& Error() const { return error; }
  [[nodiscard]] const std::string& Path() const { return path; }
  [[nodiscard]] std::int64_t RecordsRead() const { return recordsRead; }
  // How far into the file (in its own, possibly compressed, bytes) reading has got: progress
  // against the file's size for a read from its start.
  [[nodiscard]] std::int64_t BytesRead() const;

 private:
  struct Handles;
  bool Fail(std::string what, bool cutShort = false);
  bool Decode(bcf1_t* r, VcfRecord& rec);
  [[nodiscard]] std::function<int(kstring_t*)> WholeFileLines() const;
  [[nodiscard]] std::function<bool()> StreamFailed() const;
  std::int64_t LineOfRecord(std::int64_t recordIndex) const;
  std::string After() const;  // where the record that failed lies, for messages

  std::unique_ptr<Handles> h;
  std::string path;
  std::vector<std::string> samples;
  VcfError error;
  std::int64_t recordsRead = 0;
  std::string lastChrom;
  std::int64_t lastPos = 0;  // the last record returned; 0 before the first
  bool inRegion = false;
  std::int64_t regionBeg0 = 0, regionEnd0 = 0;  // POS-1 must lie in [beg, end)
  bool failed = false;
  std::vector<std::int32_t> gtBuf;
};

// True when htslib takes the file for VCF (plain, gzip or bgzip) or BCF.
[[nodiscard]] bool IsVariantFile(const std::string& path);

// "chr", "chr:start" (to the chromosome's end) or "chr:start-end", 1-based and inclusive, commas
// allowed in the numbers, as the 0-based half-open [beg0, end0); end0 is a huge number when open.
// A name holding ':' is taken whole when what follows its last ':' is not a position.
[[nodiscard]] bool ParseVcfRegion(const std::string& text, std::string& chrom, std::int64_t& beg0,
                                  std::int64_t& end0);
constexpr std::int64_t kVcfOpenEnd = INT64_MAX / 2;

// A FASTA reference through its faidx index (made beside the file when missing; a compressed
// reference must be bgzip, not gzip).
class VcfReference {
 public:
  VcfReference();
  ~VcfReference();
  VcfReference(const VcfReference&) = delete;
  VcfReference& operator=(const VcfReference&) = delete;

  [[nodiscard]] bool Open(const std::string& path);  // false with Error() set
  [[nodiscard]] bool HasChrom(const std::string& chrom) const;
  [[nodiscard]] std::int64_t ChromLength(const std::string& chrom) const;  // -1 when absent
  // Upper-case letters of [beg0, end0) clipped to the chromosome; false with Error() set when
  // the chromosome is absent or the file cannot be read.
  [[nodiscard]] bool Fetch(const std::string& chrom, std::int64_t beg0, std::int64_t end0,
                           std::string& letters);
  [[nodiscard]] const std::string& Error() const { return error; }

 private:
  struct Handle;
  std::unique_ptr<Handle> h;
  std::string path;
  std::string error;
};
