// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/VcfSource.h"

#include "io/VcfTextPipeline.h"

#include <htslib/bgzf.h>
#include <htslib/faidx.h>
#include <htslib/hfile.h>
#include <htslib/hts.h>
#include <htslib/kstring.h>
#include <htslib/tbx.h>
#include <htslib/vcf.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// htslib writes its own complaints to stderr; the callers report ours instead.
void QuietHtslib() {
  // The local static runs the lambda only on the first call, and C++ makes that initialisation
  // thread-safe, so every entry point can call this before it touches htslib.
  static const bool once = [] {
    hts_set_log_level(HTS_LOG_OFF);
    return true;
  }();
  (void)once;
}

// Each deleter lets a unique_ptr release its htslib object with the matching free call, so an
// early return in Open or SetRegion drops whatever had already been opened.
struct HtsFileClose {
  void operator()(htsFile* f) const { hts_close(f); }
};
struct HeaderFree {
  void operator()(bcf_hdr_t* p) const { bcf_hdr_destroy(p); }
};
struct RecordFree {
  void operator()(bcf1_t* p) const { bcf_destroy(p); }
};
struct IndexFree {
  void operator()(hts_idx_t* p) const { hts_idx_destroy(p); }
};
struct TabixFree {
  void operator()(tbx_t* p) const { tbx_destroy(p); }
};
struct IterFree {
  void operator()(hts_itr_t* p) const { hts_itr_destroy(p); }
};
struct FaiFree {
  void operator()(faidx_t* p) const { fai_destroy(p); }
};
struct MallocFree {
  void operator()(void* p) const { std::free(p); }
};

// Opening at the end makes tellg the file size. An empty or unreadable file counts as ending with
// a line break, so it never raises the cut-last-line error. Only the final byte is read.
bool EndsWithLineBreak(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in || in.tellg() <= 0) return true;
  in.seekg(-1, std::ios::end);
  char last = 0;
  return in.get(last) && last == '\n';
}

// These placeholders stand for "any other allele" and carry no base of their own, so KindOf skips
// them, as it skips "*".
bool IsSymbolicAny(const char* allele) {
  return std::strcmp(allele, "<*>") == 0 || std::strcmp(allele, "<NON_REF>") == 0 ||
         std::strcmp(allele, "<X>") == 0;
}

// The kind comes from the allele strings alone. REF A with ALT AT is Indel. REF AC with ALT GT is
// Other (an MNP). REF A with only <*> is Reference. REF A with <DEL> is Other. A length change
// outranks Other when both appear.
VcfKind KindOf(const bcf1_t* rec) {
  const std::size_t refLen = std::strlen(rec->d.allele[0]);
  bool anyAlt = false, lengthChange = false, other = false;
  for (int a = 1; a < rec->n_allele; ++a) {
    const char* alt = rec->d.allele[a];
    if (IsSymbolicAny(alt) || std::strcmp(alt, "*") == 0) continue;  // no base of its own
    anyAlt = true;
    if (alt[0] == '<' || std::strchr(alt, '[') || std::strchr(alt, ']')) {
      other = true;
      continue;
    }
    if (std::strlen(alt) != refLen) lengthChange = true;
  }
  if (!anyAlt) return VcfKind::Reference;
  if (lengthChange) return VcfKind::Indel;
  if (other || refLen != 1) return VcfKind::Other;
  return VcfKind::Snp;
}

// One sample's GT slots as htslib stores them (8- or 32-bit): the alleles into gt, missing ones
// left as they are. Returns the slots filled (the ploidy), or -1 with bad set to the first
// allele the record does not have.
template <typename T>
int DecodeSlots(const T* g, int maxPloidy, T vectorEnd, T missing, int nAllele, int* gt,
                bool& phased, int& bad) {
  // k stops at the vector-end marker, which pads samples of lower ploidy. A haploid sample in a
  // diploid record therefore returns 1.
  int k = 0;
  phased = true;
  for (; k < maxPloidy && g[k] != vectorEnd; ++k) {
    // The phase bit of slot 0 is never read, so a one-slot sample stays phased.
    if (k > 0 && !bcf_gt_is_phased(g[k])) phased = false;
    // Missing slots keep the value the caller put there but still count toward the ploidy. "./."
    // gives ploidy 2 with both slots missing.
    if (g[k] == missing || bcf_gt_is_missing(g[k])) continue;
    const int allele = bcf_gt_allele(g[k]);
    // An index outside the record's alleles is reported instead of stored, so a filled gt value is
    // always a valid index into alleles.
    if (allele < 0 || allele >= nAllele) {
      bad = allele;
      return -1;
    }
    gt[k] = allele;
  }
  return k;
}

}  // namespace

// This is the same format test Open applies. htslib detects the format when it opens the file, and
// no header is read here.
bool IsVariantFile(const std::string& path) {
  QuietHtslib();
  std::unique_ptr<htsFile, HtsFileClose> f(hts_open(path.c_str(), "r"));
  if (!f) return false;
  const htsFormat* fmt = hts_get_format(f.get());
  return fmt->category == variant_data && (fmt->format == vcf || fmt->format == bcf);
}

// Trace for "chr1:1,000-2,000": the commas are dropped to give "1000-2000", start is 1000 and end
// 2000, so chrom is chr1, beg0 999 and end0 2000. "chr1:500" gives beg0 499 and end0 kVcfOpenEnd.
// "HLA:A" has no number after the colon, so the whole text becomes the chromosome.
bool ParseVcfRegion(const std::string& text, std::string& chrom, std::int64_t& beg0,
                    std::int64_t& end0) {
  chrom = text;
  beg0 = 0;
  end0 = kVcfOpenEnd;
  // Searching with rfind lets a name keep any earlier colons.
  const auto colon = text.rfind(':');
  // Without a colon the whole text names the chromosome over its full length. Only the empty
  // string fails.
  if (colon == std::string::npos) return !text.empty();
  std::string rest;
  for (char c : text.substr(colon + 1))
    if (c != ',') rest += c;
  const auto dash = rest.find('-');
  const std::string first = rest.substr(0, dash);
  const std::string second = dash == std::string::npos ? "" : rest.substr(dash + 1);
  auto number = [](const std::string& s, std::int64_t& v) {
    if (s.empty()) return false;
    // The whole string must be consumed, so "12x" is not a position.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
  };
  std::int64_t start = 0, end = 0;
  if (!number(first, start)) return !text.empty();  // no position: a name with ':'
  chrom = text.substr(0, colon);
  // ":100" has an empty chromosome and is rejected. Start 0 is rejected because positions are
  // 1-based.
  if (chrom.empty() || start < 1) return false;
  beg0 = start - 1;
  // "chr:100-" has an empty end, so end0 stays open.
  if (dash != std::string::npos && !second.empty()) {
    // A 1-based inclusive end equals the 0-based exclusive end, so it is stored unchanged. end
    // equal to start selects a single base.
    if (!number(second, end) || end < start) return false;
    end0 = end;
  }
  return true;
}

// Open replaces this struct as a whole, so reopening frees the earlier file's handles. The
// pipeline's line sources hold a raw pointer to this struct, valid only while it lives.
struct VcfSource::Handles {
  std::unique_ptr<htsFile, HtsFileClose> file;
  std::unique_ptr<bcf_hdr_t, HeaderFree> hdr;
  std::unique_ptr<bcf1_t, RecordFree> rec;
  std::unique_ptr<hts_idx_t, IndexFree> idx;  // BCF
  std::unique_ptr<tbx_t, TabixFree> tbx;      // VCF.gz
  std::unique_ptr<hts_itr_t, IterFree> itr;
  // Text VCF of many samples: lines parsed on worker threads. Declared after the handles it
  // reads through, so that it stops before they close.
  std::unique_ptr<VcfTextPipeline> pipe;
  // This buffer receives text lines from tabix region reads and is reused from record to record.
  kstring_t line = KS_INITIALIZE;
  bool bcf = false;
  bool bgzf = false;
  bool compressed = false;  // gzip or bgzip: read through htslib's BGZF layer
  // Set at open when a bgzip file lacks its end-of-file block. Read uses it to report a possibly
  // cut file.
  bool missingEof = false;
  // The GT buffer htslib fills, kept from record to record.
  int32_t* gt = nullptr;
  // gtLen is the capacity of gt, kept so that bcf_get_genotypes can grow the buffer and reuse it.
  int gtLen = 0;
  // After this body, the members are destroyed in reverse order of declaration, so pipe is
  // destroyed before the file and index handles it reads through.
  ~Handles() {
    ks_free(&line);
    free(gt);  // NOLINT: allocated by htslib with malloc
  }
};

VcfSource::VcfSource() : h(std::make_unique<Handles>()) {}
VcfSource::~VcfSource() = default;

// It always returns false, so callers can write return Fail(...). failed stays set until Open or
// SetRegion clears it, and Read answers Error while it is set.
bool VcfSource::Fail(std::string what, bool cutShort) {
  failed = true;
  error.what = std::move(what);
  error.cutShort = cutShort;
  return false;
}

// All per-file state, including any region, is reset before the open is tried, so after a failed
// Open, Read answers Error.
bool VcfSource::Open(const std::string& filePath) {
  QuietHtslib();
  path = filePath;
  h = std::make_unique<Handles>();
  samples.clear();
  error = {};
  failed = false;
  recordsRead = 0;
  lastChrom.clear();
  lastPos = 0;
  inRegion = false;
  // errno is cleared first so that strerror is appended only when hts_open itself set it.
  errno = 0;
  h->file.reset(hts_open(path.c_str(), "r"));
  if (!h->file)
    return Fail("the file cannot be opened" +
                (errno ? std::string(": ") + std::strerror(errno) : std::string()));
  const htsFormat* fmt = hts_get_format(h->file.get());
  if (fmt->category != variant_data || (fmt->format != vcf && fmt->format != bcf))
    return Fail("not a VCF or BCF file");
  h->bcf = fmt->format == bcf;
  h->bgzf = fmt->compression == bgzf;
  h->compressed = fmt->compression == bgzf || fmt->compression == gzip;
  // bgzf_check_EOF returns 0 only when the end-of-file block is absent; any other result leaves
  // missingEof false.
  if (h->bgzf && bgzf_check_EOF(h->file->fp.bgzf) == 0) h->missingEof = true;
  h->hdr.reset(bcf_hdr_read(h->file.get()));
  if (!h->hdr) {
    // A header lost to a BGZF error or a missing end-of-file block is reported as a cut-short file
    // rather than a malformed one.
    const bool streamError = h->compressed && h->file->fp.bgzf->errcode != 0;
    if (streamError || h->missingEof)
      return Fail("the compressed data end or break before the end of the VCF header", true);
    return Fail("the VCF header cannot be read (a line of it is malformed)");
  }
  h->rec.reset(bcf_init());
  const int n = bcf_hdr_nsamples(h->hdr.get());
  for (int s = 0; s < n; ++s) samples.emplace_back(h->hdr->samples[s]);
  // Only text VCF gets the worker pipeline, and only when WorkersFor returns a positive count for
  // n samples. It reads lines from the whole file and uses the same stream-error probe.
  if (!h->bcf) {
    if (const int workers = VcfTextPipeline::WorkersFor(n); workers > 0)
      h->pipe = std::make_unique<VcfTextPipeline>(h->hdr.get(), workers, WholeFileLines(),
                                                  StreamFailed());
  }
  return true;
}

std::vector<std::string> VcfSource::Contigs() const {
  std::vector<std::string> names;
  if (!h->hdr) return names;
  int n = 0;
  // bcf_hdr_seqnames allocates only the array of pointers; the names belong to the header, so only
  // the array is freed.
  const char** seqs = bcf_hdr_seqnames(h->hdr.get(), &n);
  for (int i = 0; i < n; ++i) names.emplace_back(seqs[i]);
  std::free(static_cast<void*>(seqs));
  return names;
}

bool VcfSource::SetRegion(const std::string& region) {
  std::string chrom;
  std::int64_t beg0 = 0, end0 = 0;
  if (!ParseVcfRegion(region, chrom, beg0, end0))
    return Fail("the region \"" + region + "\" is not of the form chr, chr:start or chr:start-end");
  return SetRegion(chrom, beg0, end0);
}

// The earlier failure and the last position are cleared, so messages restart "at the start of the
// region". Unindexable files are refused before any index is looked for.
bool VcfSource::SetRegion(const std::string& chrom, std::int64_t beg0, std::int64_t end0) {
  if (!h->hdr) return Fail("the file is not open");
  failed = false;
  error = {};
  lastChrom.clear();
  lastPos = 0;
  h->itr.reset();
  if (!h->bgzf)
    return Fail(
        "a region query needs a bgzip-compressed file with an index (.tbi or .csi); "
        "this file is " +
        std::string(h->bcf ? "an uncompressed BCF" : "not bgzip-compressed"));
  int tid = -1;
  if (h->bcf) {
    // The index is loaded once and kept for later SetRegion calls on the same open file.
    // HTS_IDX_SILENT_FAIL keeps htslib quiet when no index exists.
    if (!h->idx) h->idx.reset(bcf_index_load3(path.c_str(), nullptr, HTS_IDX_SILENT_FAIL));
    if (!h->idx)
      return Fail("a region query needs an index beside the file (" + path +
                  ".csi); make one with \"bcftools index\"");
    tid = bcf_hdr_name2id(h->hdr.get(), chrom.c_str());
  } else {
    if (!h->tbx) h->tbx.reset(tbx_index_load3(path.c_str(), nullptr, HTS_IDX_SILENT_FAIL));
    if (!h->tbx)
      return Fail("a region query needs an index beside the file (" + path + ".tbi or " + path +
                  ".csi); make one with \"tabix -p vcf\" or \"bcftools index\"");
    tid = tbx_name2id(h->tbx.get(), chrom.c_str());
  }
  // A chromosome may be declared in the header but absent from the index, or the reverse. The
  // query fails only when it is in neither.
  const bool declared = bcf_hdr_name2id(h->hdr.get(), chrom.c_str()) >= 0;
  if (tid < 0 && !declared) return Fail("the file has no chromosome \"" + chrom + "\"");
  inRegion = true;
  regionBeg0 = beg0;
  regionEnd0 = end0;
  // With inRegion set and no iterator, Read returns End at once.
  if (tid < 0) return true;  // declared, but no record on it: the region is empty
  // kVcfOpenEnd may exceed the largest position htslib accepts, so the end is clamped to it.
  const hts_pos_t itrEnd = end0 > HTS_POS_MAX ? HTS_POS_MAX : end0;
  h->itr.reset(h->bcf ? bcf_itr_queryi(h->idx.get(), tid, beg0, itrEnd)
                      : tbx_itr_queryi(h->tbx.get(), tid, beg0, itrEnd));
  if (!h->itr) return Fail("the index cannot answer a query on \"" + chrom + "\"");
  // The pipeline is switched to read lines from the tabix iterator instead of the whole file. A
  // pipe exists only for text VCF, so the tabix index applies here.
  if (h->pipe) {
    Handles* hs = h.get();
    h->pipe->Restart(h->hdr.get(), [hs](kstring_t* s) {
      return tbx_itr_next(hs->file.get(), hs->tbx.get(), hs->itr.get(), s);
    });
  }
  return true;
}

// Each pass fetches one record from the pipeline, the region iterator or a sequential read. It
// then sorts the result: a clean end, damaged data, a record with error flags, one outside the
// region, or a record to decode.
VcfSource::Next VcfSource::Read(VcfRecord& rec) {
  if (failed || !h->hdr) return Next::Error;
  bcf1_t* r = h->rec.get();
  while (true) {
    int ret = 0;
    bool streamError = false;
    if (inRegion && !h->itr) return Next::End;
    if (h->pipe) {
      ret = h->pipe->Next(h->hdr.get(), &r, streamError);
    } else if (inRegion) {
      if (h->bcf) {
        ret = bcf_itr_next(h->file.get(), h->itr.get(), r);
      } else {
        ret = tbx_itr_next(h->file.get(), h->tbx.get(), h->itr.get(), &h->line);
        // A parse failure becomes -4 so that it is not taken for the end of data at -1.
        if (ret >= 0) ret = vcf_parse(&h->line, h->hdr.get(), r) == 0 ? 0 : -4;
      }
    } else {
      ret = bcf_read(h->file.get(), h->hdr.get(), r);
    }
    // The pipeline reports stream errors itself; otherwise the BGZF error state is checked after
    // each read.
    if (!h->pipe) streamError = StreamFailed()();
    if (ret == -1 && !streamError) {
      // A clean end on a bgzip file without its end-of-file block may still be a cut file. It is
      // reported with the line of the last good record.
      if (h->missingEof) {
        Fail("the file ends without the bgzip end-of-file block, so its last record may be cut",
             true);
        error.line = LineOfRecord(recordsRead);
        return Next::Error;
      }
      // A plain VCF whose last line has no line end may have lost the rest of that line.
      if (!h->compressed && !h->bcf && !inRegion && !EndsWithLineBreak(path)) {
        Fail("the last line has no line end, so its record may be cut", true);
        error.line = LineOfRecord(recordsRead);
        return Next::Error;
      }
      return Next::End;
    }
    if (ret < 0 || streamError) {
      if (streamError)
        Fail("the compressed data end or break inside a block" + After(), true);
      else if (h->missingEof)
        Fail("the file ends inside a record" + After(), true);
      else
        Fail("malformed record" + After() + " (a column such as GT cannot be read)");
      // The failing record is the one after the last record counted, hence recordsRead + 1.
      error.line = LineOfRecord(recordsRead + 1);
      return Next::Error;
    }
    // Only the undefined-contig and undefined-tag flags are let through. Any other error bit, or a
    // negative POS, makes the record malformed.
    if ((r->errcode & ~(BCF_ERR_CTG_UNDEF | BCF_ERR_TAG_UNDEF)) != 0 || r->pos < 0) {
      Fail("malformed record" + After() +
           ((r->errcode & BCF_ERR_NCOLS) ? " (wrong number of columns)"
            : r->pos < 0                 ? " (POS is not a position)"
                                         : ""));
      error.line = LineOfRecord(recordsRead + 1);
      return Next::Error;
    }
    ++recordsRead;
    // An index query also returns records that overlap the region but start before it. These are
    // counted as read but skipped, so only records whose POS lies in [beg0, end0) are returned.
    if (inRegion && (r->pos < regionBeg0 || r->pos >= regionEnd0)) continue;
    if (!Decode(r, rec)) {
      error.line = LineOfRecord(recordsRead);
      return Next::Error;
    }
    lastChrom = rec.chrom;
    lastPos = rec.pos;
    return Next::Record;
  }
}

bool VcfSource::Decode(bcf1_t* r, VcfRecord& rec) {
  bcf_hdr_t* hdr = h->hdr.get();
  bcf_unpack(r, BCF_UN_STR | BCF_UN_FLT);
  const char* name = bcf_seqname(hdr, r);
  rec.chrom = name ? name : "";
  rec.pos = r->pos + 1;
  // htslib passes on a line whose REF column is missing as a record without alleles.
  if (r->n_allele < 1 || r->d.allele == nullptr || r->d.allele[0] == nullptr)
    return Fail("the record at " + rec.chrom + ":" + std::to_string(rec.pos) +
                " has no REF allele");
  rec.alleles.resize(static_cast<std::size_t>(r->n_allele));
  for (int a = 0; a < r->n_allele; ++a) rec.alleles[static_cast<std::size_t>(a)] = r->d.allele[a];
  // No FILTER value ("." ) and a lone PASS both count as passing; "PASS;q10" does not.
  if (r->d.n_flt == 0) {
    rec.pass = true;
  } else {
    const int passId = bcf_hdr_id2int(hdr, BCF_DT_ID, "PASS");
    rec.pass = r->d.n_flt == 1 && r->d.flt[0] == passId;
  }
  rec.kind = KindOf(r);
  rec.maxPloidy = 0;
  rec.gt.clear();
  const int nSamples = bcf_hdr_nsamples(hdr);
  rec.ploidy.assign(static_cast<std::size_t>(nSamples), 0);
  rec.phased.assign(static_cast<std::size_t>(nSamples), 0);
  auto badAllele = [&](int sample, int allele) {
    return Fail("the GT of sample " + samples[static_cast<std::size_t>(sample)] + " at " +
                rec.chrom + ":" + std::to_string(rec.pos) + " names allele " +
                std::to_string(allele) + ", but the record has " + std::to_string(r->n_allele) +
                " allele" + (r->n_allele == 1 ? "" : "s"));
  };
  // Nearly every GT is stored as 8-bit values: read them in place rather than through
  // bcf_get_genotypes' copy into 32 bits, which was most of a scan's time per record.
  bcf_unpack(r, BCF_UN_FMT);
  const bcf_fmt_t* fmt = bcf_get_fmt(hdr, r, "GT");
  // Fast path: the values are read straight from fmt->p. Each sample starts fmt->size bytes after
  // the previous one and holds fmt->n slots.
  if (fmt != nullptr && fmt->type == BCF_BT_INT8 && fmt->n > 0 && nSamples > 0) {
    const int maxPloidy = fmt->n;
    rec.maxPloidy = maxPloidy;
    rec.gt.assign(static_cast<std::size_t>(nSamples) * static_cast<std::size_t>(maxPloidy),
                  kVcfMissingAllele);
    for (int s = 0; s < nSamples; ++s) {
      const auto* g = reinterpret_cast<const int8_t*>(
          fmt->p + static_cast<std::size_t>(s) * static_cast<std::size_t>(fmt->size));
      bool phased = true;
      int bad = 0;
      const int k =
          DecodeSlots<int8_t>(g, maxPloidy, bcf_int8_vector_end, bcf_int8_missing, r->n_allele,
                              &rec.gt[static_cast<std::size_t>(s * maxPloidy)], phased, bad);
      // The first out-of-range allele fails the whole record, and the message names that sample.
      if (k < 0) return badAllele(s, bad);
      rec.ploidy[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(k);
      rec.phased[static_cast<std::size_t>(s)] = phased ? 1 : 0;
    }
    return true;
  }
  // htslib ends the process when asked for genotypes stored as anything but integers (a FORMAT
  // column such as ":GT" leaves GT stored as text).
  if (fmt != nullptr && fmt->type != BCF_BT_INT8 && fmt->type != BCF_BT_INT16 &&
      fmt->type != BCF_BT_INT32)
    return Fail("the GT of the record at " + rec.chrom + ":" + std::to_string(rec.pos) +
                " cannot be read as a genotype (malformed FORMAT column)");
  // Other integer widths go through bcf_get_genotypes, which widens them to 32 bits in h->gt. n is
  // the slot total over all samples, so n / nSamples gives the slots per sample.
  const int n = bcf_get_genotypes(hdr, r, &h->gt, &h->gtLen);
  const int32_t* buf = h->gt;
  // When there is no GT, the record comes back with maxPloidy 0, an empty gt and every ploidy 0.
  if (n <= 0 || nSamples == 0) return true;
  const int maxPloidy = n / nSamples;
  rec.maxPloidy = maxPloidy;
  rec.gt.assign(static_cast<std::size_t>(n), kVcfMissingAllele);
  for (int s = 0; s < nSamples; ++s) {
    bool phased = true;
    int bad = 0;
    // bcf_int32_missing is the missing allele's own code: bcf_gt_is_missing covers both.
    const int k =
        DecodeSlots<int32_t>(buf + static_cast<std::ptrdiff_t>(s) * maxPloidy, maxPloidy,
                             bcf_int32_vector_end, bcf_int32_missing, r->n_allele,
                             &rec.gt[static_cast<std::size_t>(s * maxPloidy)], phased, bad);
    if (k < 0) return badAllele(s, bad);
    rec.ploidy[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(k);
    rec.phased[static_cast<std::size_t>(s)] = phased ? 1 : 0;
  }
  return true;
}

std::function<int(kstring_t*)> VcfSource::WholeFileLines() const {
  Handles* hs = h.get();
  // The lambda captures the Handles pointer rather than this, and the pipe that calls it lives
  // inside the same Handles.
  return [hs](kstring_t* s) { return hts_getline(hs->file.get(), 2 /* KS_SEP_LINE */, s); };
}

std::function<bool()> VcfSource::StreamFailed() const {
  Handles* hs = h.get();
  // The compressed flag is tested first because plain files expose an hFILE rather than BGZF.
  return [hs] { return hs->compressed && hs->file->fp.bgzf->errcode != 0; };
}

std::string VcfSource::After() const {
  // For example, lastChrom chr2 with lastPos 1500 gives " after chr2:1500".
  if (lastPos == 0) return inRegion ? " at the start of the region" : " at the start of the file";
  return " after " + lastChrom + ":" + std::to_string(lastPos);
}

std::int64_t VcfSource::LineOfRecord(std::int64_t recordIndex) const {
  // BCF has no text lines, and region reads skip lines that are never counted, so both return 0.
  if (h->bcf || inRegion || recordIndex <= 0) return 0;
  // The header's lines, counted on a fresh read of the file (only when a message needs them).
  std::unique_ptr<htsFile, HtsFileClose> f(hts_open(path.c_str(), "r"));
  if (!f) return 0;
  kstring_t s = KS_INITIALIZE;
  std::int64_t headerLines = 0;
  while (hts_getline(f.get(), 2 /* KS_SEP_LINE */, &s) >= 0 && s.l > 0 && s.s[0] == '#')
    ++headerLines;
  ks_free(&s);
  return headerLines + recordIndex;
}

bool VcfSource::LastRecordMayBeCut() const {
  // This asks whether the record returned last was the unterminated text after the final line
  // break. It applies only to a cut-short text VCF with at least one record returned.
  if (!error.cutShort || h->bcf || !h->hdr || lastPos == 0) return false;
  // The text after the last line end, read through BGZF (which passes plain files through).
  BGZF* in = bgzf_open(path.c_str(), "r");
  if (in == nullptr) return false;
  std::string tail;
  std::vector<char> buffer(1 << 20);
  ssize_t got = 0;
  // The file is read in 1 MiB chunks, keeping only the bytes after the last '\n' seen. A chunk
  // without a break extends the tail, so at the end the tail holds the unterminated final text.
  while ((got = bgzf_read(in, buffer.data(), buffer.size())) > 0) {
    const char* data = buffer.data();
    const char* end = data + got;
    const char* lastBreak =
        static_cast<const char*>(memrchr(data, '\n', static_cast<std::size_t>(got)));
    if (lastBreak != nullptr)
      tail.assign(lastBreak + 1, end);
    else
      tail.append(data, end);
  }
  const bool broken = got < 0;
  (void)bgzf_close(in);
  // An empty tail means the file ended with a line break, so nothing can have been cut.
  if (broken || tail.empty()) return false;
  // The final line was returned when it parses as the record returned last did.
  std::unique_ptr<bcf1_t, RecordFree> r(bcf_init());
  kstring_t line = KS_INITIALIZE;
  kputsn(tail.data(), tail.size(), &line);
  const bool parsed = vcf_parse(&line, h->hdr.get(), r.get()) == 0 &&
                      (r->errcode & ~(BCF_ERR_CTG_UNDEF | BCF_ERR_TAG_UNDEF)) == 0;
  ks_free(&line);
  // The tail matches when its CHROM and 1-based POS equal those of the last record returned, for
  // example chr1 and 2000.
  if (!parsed || r->pos + 1 != lastPos) return false;
  const char* name = bcf_seqname(h->hdr.get(), r.get());
  return name != nullptr && lastChrom == name;
}

// ---- VcfReference ----

struct VcfReference::Handle {
  std::unique_ptr<faidx_t, FaiFree> fai;
};

VcfReference::VcfReference() : h(std::make_unique<Handle>()) {}
VcfReference::~VcfReference() = default;

bool VcfReference::Open(const std::string& filePath) {
  QuietHtslib();
  path = filePath;
  error.clear();
  // FAI_CREATE makes htslib build the .fai beside the FASTA when it is missing.
  h->fai.reset(fai_load3(path.c_str(), nullptr, nullptr, FAI_CREATE));
  if (!h->fai) {
    error = "the reference " + path +
            " cannot be read or indexed (a FASTA file, plain or bgzip-compressed, not gzip; "
            "its .fai index is made beside it when missing)";
    return false;
  }
  return true;
}

bool VcfReference::HasChrom(const std::string& chrom) const {
  return h->fai && faidx_has_seq(h->fai.get(), chrom.c_str());
}

std::int64_t VcfReference::ChromLength(const std::string& chrom) const {
  if (!HasChrom(chrom)) return -1;
  return faidx_seq_len(h->fai.get(), chrom.c_str());
}

// The range is clipped to [0, length). For a 1000-letter chromosome, [990, 1200) becomes [990,
// 1000) and returns 10 letters. An empty range returns true with no letters.
bool VcfReference::Fetch(const std::string& chrom, std::int64_t beg0, std::int64_t end0,
                         std::string& letters) {
  letters.clear();
  const std::int64_t length = ChromLength(chrom);
  if (length < 0) {
    error = "the reference " + path + " has no sequence \"" + chrom + "\"";
    return false;
  }
  if (end0 > length) end0 = length;
  if (beg0 < 0) beg0 = 0;
  if (beg0 >= end0) return true;
  hts_pos_t got = 0;
  std::unique_ptr<char, MallocFree> seq(
      faidx_fetch_seq64(h->fai.get(), chrom.c_str(), beg0, end0 - 1, &got));
  if (!seq || got < 0) {
    error = "the reference " + path + " cannot be read at " + chrom + ":" +
            std::to_string(beg0 + 1) + "-" + std::to_string(end0);
    return false;
  }
  letters.assign(seq.get(), static_cast<std::size_t>(got));
  // Lower-case letters are raised to upper case, so callers need only compare against A, C, G and
  // T.
  for (char& c : letters)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return true;
}

std::int64_t VcfSource::BytesRead() const {
  // For plain text the hFILE offset is the byte count; no open file reports 0.
  if (!h->file) return 0;
  // BCF, gzip and bgzip go through BGZF, whose block address is the compressed offset.
  if (h->bcf || h->compressed) return h->file->fp.bgzf->block_address;
  return htell(h->file->fp.hfile);
}
