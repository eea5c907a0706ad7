// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <htslib/tbx.h>

#include <map>
#include <sstream>
#include <tuple>

#include "CliRun.h"
#include "GzipFiles.h"
#include "IoTestFiles.h"
#include "TextFormatSupport.h"
#include "io/VcfFormat.h"
#include "io/VcfScan.h"
#include "io/VcfSource.h"
#include "model/DataProjUnit.h"
#include "model/Datasequnit.h"
#include "model/tsequnit.h"
#include "support/RecordingServices.h"

namespace {

// Position p of chr1 holds "ACGT"[(p - 1) % 4]: 1 A, 2 C, 3 G, 4 T, 5 A, ..., 13 A, 14 C.
const std::string kReference = ">chr1\nACGTACGTAC\nGTACGTACGT\n";

// A header declaring GT and the contigs, with the samples' columns ("\tA\tB").
std::string Header(const std::string& samples,
                   const std::string& contigs = "##contig=<ID=chr1,length=20>\n") {
  return "##fileformat=VCFv4.2\n" + contigs +
         "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
         "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT" +
         samples + "\n";
}

const std::string kHeader =
    Header("\tP\tH\tU\tM",
           "##contig=<ID=chr1,length=20>\n##FILTER=<ID=q10,Description=\"Quality below 10\">\n");

// P phased diploid, H haploid, U unphased, M partly missing. Position 4 is filtered, 6 an
// indel, 9 multi-allelic, 11 a REF-only record.
const std::string kRecords =
    "chr1\t2\t.\tC\tT\t.\tPASS\t.\tGT\t0|1\t1\t0/1\t./.\n"
    "chr1\t4\t.\tT\tA\t.\tq10\t.\tGT\t1|1\t0\t1/1\t0/0\n"
    "chr1\t6\t.\tC\tCA\t.\tPASS\t.\tGT\t0|1\t1\t0/1\t0/0\n"
    "chr1\t9\t.\tA\tC,G\t.\tPASS\t.\tGT\t1|2\t2\t0/0\t1|.\n"
    "chr1\t11\t.\tG\t.\t.\t.\t.\tGT\t0|0\t0\t0/0\t./.\n"
    "chr1\t13\t.\tA\tG\t.\tPASS\t.\tGT\t1|0\t0\t1/0\t0|1\n";

// Writes text bgzip-compressed through htslib; its bytes.
std::string WriteBgzip(const TestFolder& dir, const std::string& name, const std::string& text) {
  WriteCompressed(dir.File(name), text, "w");
  return TestFolder::Read(dir.File(name));
}

// Writes text bgzip-compressed and indexes it with tabix, through htslib.
std::string WriteIndexed(const TestFolder& dir, const std::string& name, const std::string& text) {
  (void)WriteBgzip(dir, name, text);
  const std::string path = dir.File(name);
  EXPECT_EQ(tbx_index_build(path.c_str(), 0, &tbx_conf_vcf), 0);
  return path;
}

// bgzip's end-of-file marker: an empty block of 28 bytes.
constexpr std::size_t kBgzfEofSize = 28;

// Where the first BGZF block ends (its BSIZE field, bytes 16-17, is its size less one).
std::size_t FirstBlockEnd(const std::string& bytes) {
  return bytes.size() < 18
             ? bytes.size()
             : 1 + static_cast<unsigned char>(bytes[16]) +
                   256 * static_cast<std::size_t>(static_cast<unsigned char>(bytes[17]));
}

using RowMap = std::map<std::string, std::string>;

// Rows written as ParseRows takes them, by name.
RowMap Named(std::string_view text) {
  const Rows rows = ParseRows(text);
  return {rows.begin(), rows.end()};
}

RowMap RowMapOf(const TDataSeq& ds) {
  RowMap rows;
  for (int r = 1; r <= ds.Count(); ++r) rows[ds.NameAt(r)] = ds.SeqAt(r)->letters;
  return rows;
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (Contains(l, part)) return true;
  return false;
}

bool HaveProgram(const std::string& name) {
  int status = 0;
  (void)ShellOutput("command -v " + name + " >/dev/null 2>&1", &status);
  return status == 0;
}

}  // namespace

// Kinds, FILTER and GT as the VCF definition gives them.
TEST(VcfSourceRead, DecodesKindsFilterAndGenotypes) {
  TestFolder dir("vcf_source");
  const std::string path =
      dir.Write("k.vcf", kHeader + kRecords +
                             "chr1\t15\t.\tAC\tGT\t.\tPASS\t.\tGT\t0|1\t1\t0/1\t.\n"
                             "chr1\t16\t.\tA\t<DEL>\t.\tPASS\t.\tGT\t0|1\t1\t0/1\t.\n"
                             "chr1\t17\t.\tA\tG,*\t.\tq10;PASS\t.\tGT\t2|1\t.\t1/2\t0\n");
  struct Expected {
    std::int64_t pos;
    VcfKind kind;
    bool pass, multi;
    std::vector<int> ploidy, phased;
    std::vector<std::vector<int>> alleles;  // per sample, its slots
  };
  const VcfKind S = VcfKind::Snp, R = VcfKind::Reference, O = VcfKind::Other;
  const std::vector<Expected> cases = {
      {2, S, true, false, {2, 1, 2, 2}, {1, 1, 0, 0}, {{0, 1}, {1}, {0, 1}, {-1, -1}}},
      {4, S, false, false, {2, 1, 2, 2}, {1, 1, 0, 0}, {{1, 1}, {0}, {1, 1}, {0, 0}}},
      {6, VcfKind::Indel, true, false, {2, 1, 2, 2}, {1, 1, 0, 0}, {{0, 1}, {1}, {0, 1}, {0, 0}}},
      {9, S, true, true, {2, 1, 2, 2}, {1, 1, 0, 1}, {{1, 2}, {2}, {0, 0}, {1, -1}}},
      {11, R, true, false, {2, 1, 2, 2}, {1, 1, 0, 0}, {{0, 0}, {0}, {0, 0}, {-1, -1}}},
      {13, S, true, false, {2, 1, 2, 2}, {1, 1, 0, 1}, {{1, 0}, {0}, {1, 0}, {0, 1}}},
      {15, O, true, false, {2, 1, 2, 1}, {1, 1, 0, 1}, {{0, 1}, {1}, {0, 1}, {-1}}},
      {16, O, true, false, {2, 1, 2, 1}, {1, 1, 0, 1}, {{0, 1}, {1}, {0, 1}, {-1}}},
      {17, S, false, true, {2, 1, 2, 1}, {1, 1, 0, 1}, {{2, 1}, {-1}, {1, 2}, {0}}},
  };
  VcfSource src;
  ASSERT_TRUE(src.Open(path)) << src.Error().what;
  EXPECT_EQ(src.SampleNames(), (std::vector<std::string>{"P", "H", "U", "M"}));
  VcfRecord rec;
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.pos);
    ASSERT_EQ(src.Read(rec), VcfSource::Next::Record) << src.Error().what;
    EXPECT_EQ(std::tuple(rec.chrom, rec.pos, rec.kind, rec.pass, rec.IsMultiAllelic()),
              std::tuple("chr1", e.pos, e.kind, e.pass, e.multi));
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(rec.ploidy[s], e.ploidy[s]) << s;
      EXPECT_EQ(rec.phased[s], e.phased[s]) << s;
      for (int k = 0; k < rec.ploidy[s]; ++k) EXPECT_EQ(rec.Allele(s, k), e.alleles[s][k]) << s;
    }
  }
  EXPECT_EQ(src.Read(rec), VcfSource::Next::End);
}

// A file of many samples (read on several threads where the machine has the cores) comes back
// whole and in order, through records that make htslib add to the header (an undeclared
// contig and FILTER) and through region queries one after another; a damaged line late in the
// file still stops the read at its own line.
TEST(VcfSourceRead, ManySamplesComeBackInOrderThroughHeaderChangesAndRegions) {
  TestFolder dir("vcf_source_many");
  constexpr int kSamples = 20;
  std::string samples;
  for (int s = 0; s < kSamples; ++s) samples += "\tS" + std::to_string(s);
  const std::string header = Header(samples, "##contig=<ID=chr1,length=1000>\n");
  auto allele = [](int i, int s, int slot) { return (i * 7 + s * 3 + slot) % 5 == 0 ? 1 : 0; };
  auto line = [&](const std::string& chrom, int i, const std::string& filter) {
    std::string l = chrom + "\t" + std::to_string(i) + "\t.\tA\tG\t.\t" + filter + "\t.\tGT";
    for (int s = 0; s < kSamples; ++s)
      l += "\t" + std::to_string(allele(i, s, 0)) + "|" + std::to_string(allele(i, s, 1));
    return l + '\n';
  };
  std::string chr1, rest;
  for (int i = 1; i <= 400; ++i) chr1 += line("chr1", i, i == 200 ? "lowq" : "PASS");
  for (int i = 1; i <= 60; ++i) rest += line("chrU", i, "PASS");
  auto expectRecords = [&](VcfSource& src, const std::string& chrom, int from, int to) {
    VcfRecord rec;
    for (int i = from; i <= to; ++i) {
      SCOPED_TRACE(chrom + ":" + std::to_string(i));
      ASSERT_EQ(src.Read(rec), VcfSource::Next::Record) << src.Error().what;
      EXPECT_EQ(std::tuple(rec.chrom, rec.pos, rec.pass),
                std::tuple(chrom, i, i != 200 || chrom != "chr1"));
      for (int s = 0; s < kSamples; ++s)
        for (int k = 0; k < 2; ++k) ASSERT_EQ(rec.Allele(s, k), allele(i, s, k)) << s;
    }
  };
  VcfSource src;
  ASSERT_TRUE(src.Open(dir.Write("many.vcf", header + chr1 + rest)));
  expectRecords(src, "chr1", 1, 400);
  expectRecords(src, "chrU", 1, 60);
  VcfRecord rec;
  EXPECT_EQ(src.Read(rec), VcfSource::Next::End);

  std::string bad = rest;
  bad.replace(bad.rfind("0|0"), 3, "0|x");  // in the last line
  ASSERT_TRUE(src.Open(dir.Write("bad.vcf", header + chr1 + bad)));
  expectRecords(src, "chr1", 1, 400);
  expectRecords(src, "chrU", 1, 59);
  EXPECT_EQ(src.Read(rec), VcfSource::Next::Error);
  EXPECT_EQ(src.Error().line, 4 + 460);

  ASSERT_TRUE(src.Open(WriteIndexed(dir, "many.vcf.gz", header + chr1)));
  ASSERT_TRUE(src.SetRegion("chr1:101-150"));
  expectRecords(src, "chr1", 101, 150);
  EXPECT_EQ(src.Read(rec), VcfSource::Next::End);
  ASSERT_TRUE(src.SetRegion("chr1:190-210"));
  expectRecords(src, "chr1", 190, 210);
  ASSERT_TRUE(src.SetRegion("chr1:5-6"));
  expectRecords(src, "chr1", 5, 6);
  EXPECT_EQ(src.Read(rec), VcfSource::Next::End);
}

// Letters worked out by hand from kRecords against the reference (see kReference).
TEST(ReadVcf, RowsColumnsAndLeftOutRecords) {
  TestFolder dir("vcf_rows");
  const std::string plain = dir.Write("a.vcf", kHeader + kRecords);
  const std::string packed = WriteIndexed(dir, "a.vcf.gz", kHeader + kRecords);
  const std::string ref = dir.Write("ref.fa", kReference);
  VcfReadOptions none, filtered, region, bed, bedNoRef;
  filtered.includeFiltered = true;
  region.region = "chr1:1-14";
  region.referencePath = ref;
  bed.bedPath = dir.Write("loci.bed", "# loci\nchr1\t0\t5\tfirst\nchr1\t8\t14\n");
  bed.referencePath = ref;
  bedNoRef.bedPath = bed.bedPath;
  // rows: ParseRows of each dataset; positions of the first dataset, empty with a reference.
  const auto check = [](const char* what, const std::string& path, const VcfReadOptions& opt,
                        const std::vector<std::string>& datasets,
                        const std::vector<const char*>& rows,
                        const std::vector<std::int32_t>& positions, const std::string& notice) {
    SCOPED_TRACE(what);
    RecordingServices svc;
    TDataProj proj(svc);
    EXPECT_TRUE(ReadVcf(path, opt, proj, svc));
    EXPECT_TRUE(svc.messages.errors.empty()) << svc.messages.errors.front();
    ASSERT_EQ(proj.DatasetCount(), static_cast<int>(datasets.size()));
    for (int d = 0; d < proj.DatasetCount(); ++d) {
      const TDataSeq& ds = *proj.DatasetAt(d);
      EXPECT_EQ(ds.dsName, datasets[d]);
      EXPECT_EQ(RowMapOf(ds), Named(rows[d]));
      const TSeq& first = *ds.SeqAt(1);
      EXPECT_EQ(first.seqType == kSeqSnp, opt.referencePath.empty());
      if (d == 0) {
        EXPECT_EQ(first.polySitePos, positions);
      }
      // The two haplotypes of P are one individual; H its own.
      EXPECT_EQ(ds.SeqAt(1)->individId, ds.SeqAt(2)->individId);
      EXPECT_NE(ds.SeqAt(1)->individId, ds.SeqAt(3)->individId);
    }
    EXPECT_EQ(proj.IndividCount(), 4);
    if (!notice.empty()) {
      EXPECT_TRUE(AnyContains(svc.messages.notices, notice));
    }
  };
  check("variant columns", plain, none, {"chr1"},
        {"P_1=CCGG|P_2=TGGA|H=TGGA|U=YAGR|M_1=NCNA|M_2=NNNG"}, {2, 9, 11, 13},
        "left out 1 indel, 1 filtered record(s)");
  check("filtered kept", plain, filtered, {"chr1"},
        {"P_1=CACGG|P_2=TAGGA|H=TTGGA|U=YAAGR|M_1=NTCNA|M_2=NTNNG"}, {2, 4, 9, 11, 13},
        "left out 1 indel");
  check("region with reference", packed, region, {"chr1:1-14"},
        {"P_1=ACGTACGTCCGTGC|P_2=ATGTACGTGCGTAC|H=ATGTACGTGCGTAC|U=AYGTACGTACGTRC|"
         "M_1=ANGTACGTCCNTAC|M_2=ANGTACGTNCNTGC"},
        {}, "left out 1 indel, 1 filtered record(s)");
  check("BED with reference", packed, bed, {"first", "chr1:9-14"},
        {"P_1=ACGTA|P_2=ATGTA|H=ATGTA|U=AYGTA|M_1=ANGTA|M_2=ANGTA",
         "P_1=CCGTGC|P_2=GCGTAC|H=GCGTAC|U=ACGTRC|M_1=CCNTAC|M_2=NCNTGC"},
        {}, "");
  check("BED without reference", packed, bedNoRef, {"first", "chr1:9-14"},
        {"P_1=C|P_2=T|H=T|U=Y|M_1=N|M_2=N", "P_1=CGG|P_2=GGA|H=GGA|U=AGR|M_1=CNA|M_2=NNG"}, {2},
        "L is unknown");
}

// One read lays out each sample's rows alike in every locus: U has an unphased heterozygote in
// the second locus only, so it is one row of ambiguity codes in both; X has haploid calls in
// the first locus and phased diploid ones in the second, so it is two rows in both, the second
// haplotype unknown where the call was haploid. Letters by hand against kReference.
TEST(ReadVcf, EverySampleHasTheSameRowsInEveryLocus) {
  TestFolder dir("vcf_same_rows");
  const std::string header = Header("\tU\tX");
  VcfReadOptions opt;
  opt.bedPath = dir.Write("loci.bed", "chr1\t0\t4\tL1\nchr1\t10\t14\tL2\n");
  opt.referencePath = dir.Write("ref.fa", kReference);
  const std::string path = WriteIndexed(dir, "x.vcf.gz",
                                        header +
                                            "chr1\t2\t.\tC\tT\t.\tPASS\t.\tGT\t0|1\t1\n"
                                            "chr1\t3\t.\tG\tA\t.\tPASS\t.\tGT\t1|1\t0\n"
                                            "chr1\t12\t.\tT\tC\t.\tPASS\t.\tGT\t0/1\t0|1\n"
                                            "chr1\t13\t.\tA\tG\t.\tPASS\t.\tGT\t0|0\t1|1\n");
  RecordingServices svc;
  TDataProj proj(svc);
  ASSERT_TRUE(ReadVcf(path, opt, proj, svc));
  ASSERT_EQ(proj.DatasetCount(), 2);
  const std::vector<RowMap> expected = {
      {{"U", "AYAT"}, {"X_1", "ATGT"}, {"X_2", "ANNT"}},
      {{"U", "GYAC"}, {"X_1", "GTGC"}, {"X_2", "GCGC"}},
  };
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(RowMapOf(*proj.DatasetAt(d)), expected[d]);
  }
  EXPECT_EQ(proj.IndividCount(), 2);
}

TEST(IupacPair, TwoBasesGiveTheirAmbiguityCode) {
  const char* pairs[] = {"AGR", "CTY", "CGS", "ATW", "GTK", "ACM", "GAR", "AAA", "ANN", "-AN"};
  for (const char* p : pairs) EXPECT_EQ(IupacPair(p[0], p[1]), p[2]) << p;
}

// Damaged and refused files through the command line: a message and exit 1, never a partial
// result with exit 0.
TEST(CliVcf, DamagedOrRefusedFilesFailWithAClearMessage) {
  TestFolder dir("cli_vcf_damaged");
  const std::string ref = dir.Write("ref.fa", kReference);
  std::string many = kHeader;  // past one bgzip block (64 KiB), so the header stays whole
  for (int p = 1; p <= 3000; ++p)
    many += "chr1\t" + std::to_string(p) + "\t.\tA\tG\t.\tPASS\t.\tGT\t0|1\t1\t0/1\t0|0\n";
  const std::string whole = TestFolder::Read(WriteIndexed(dir, "many.vcf.gz", many));
  ASSERT_GT(whole.size(), 4000u);
  (void)dir.Write("cut.vcf.gz", whole.substr(0, whole.size() - 1500));  // in the last data block
  (void)dir.Write("noeof.vcf.gz", whole.substr(0, whole.size() - kBgzfEofSize));
  // Cut at a block's end inside the last GT: "0|0" left as "0" still reads, as a haploid call.
  const std::string lastCut = WriteBgzip(dir, "lastcut.vcf.gz", many.substr(0, many.size() - 3));
  (void)dir.Write("lastcut.vcf.gz", lastCut.substr(0, lastCut.size() - kBgzfEofSize));
  const std::string record = "chr1\t3\t.\tG\tT\t.\tPASS\t.\tGT\t";
  (void)dir.Write("badgt.vcf", kHeader + "chr1\t2\t.\tC\tT\t.\tPASS\t.\tGT\t0|1\t1\t0/1\t0|0\n" +
                                   record + "0|x\t1\t0/1\t0|0\n");
  (void)dir.Write("range.vcf", kHeader + record + "0|5\t1\t0/1\t0|0\n");
  // A line that stops after its ID: htslib gives a record without alleles (found by fuzzing).
  (void)dir.Write("noref.vcf", kHeader + "chr1\t112\t.\n");
  // A FORMAT column ":GT" leaves GT stored as text, on which htslib would end the process.
  (void)dir.Write("textgt.vcf", kHeader + "chr1\t3\t.\tG\tT\t.\tPASS\t.\t:GT\t0|1\t1\t0/1\t0|0\n");
  (void)dir.Write("a.vcf", kHeader + kRecords);
  // Cut inside the last GT: "0|1" left as "0" would read as a haploid call.
  (void)dir.Write("cutline.vcf", kHeader + kRecords.substr(0, kRecords.size() - 3));
  (void)WriteIndexed(dir, "a.vcf.gz", kHeader + kRecords);
  std::filesystem::copy_file(dir.File("a.vcf.gz"), dir.File("noindex.vcf.gz"));
  const std::string d = dir.Path() + "/";
  std::vector<CliCase> bcfCases;
  if (HaveProgram("bcftools")) {
    (void)dir.Write("many.vcf", many);
    int status = 0;
    (void)ShellOutput("bcftools view -Ob -o " + d + "many.bcf " + d + "many.vcf", &status);
    ASSERT_EQ(status, 0);
    const std::string bcf = TestFolder::Read(d + "many.bcf");
    ASSERT_GT(bcf.size(), FirstBlockEnd(bcf) + kBgzfEofSize);
    (void)dir.Write("noeof.bcf", bcf.substr(0, bcf.size() - kBgzfEofSize));
    (void)dir.Write("blockcut.bcf", bcf.substr(0, FirstBlockEnd(bcf)));
    // bcftools' own count of the records the cut left whole.
    const std::string whole =
        ShellOutput("bcftools view -H " + d + "blockcut.bcf 2>/dev/null | wc -l", &status);
    const std::string kept = "    M_2\t" + whole.substr(0, whole.find('\n')) + "\n";
    ASSERT_NE(kept, "    M_2\t0\n");
    bcfCases = {
        {"info " + d + "noeof.bcf", 1, "", "without the bgzip end-of-file block"},
        {"info " + d + "noeof.bcf --keep-partial", 0, "    M_2\t3000\n", "is cut short"},
        {"info " + d + "blockcut.bcf", 1, "", "blockcut.bcf is cut short"},
        {"info " + d + "blockcut.bcf --keep-partial", 0, kept, "ends inside a record"},
    };
  }
  ExpectCli(bcfCases, dir);
  ExpectCli(
      {
          {"info " + d + "cut.vcf.gz", 1, "", "cut.vcf.gz is cut short at line"},
          {"info " + d + "cut.vcf.gz --keep-partial", 0, "", "compressed data end"},
          {"info " + d + "noeof.vcf.gz", 1, "", "without the bgzip end-of-file block"},
          {"info " + d + "noeof.vcf.gz --keep-partial", 0, "    M_2\t3000\n", "is cut short"},
          {"info " + d + "lastcut.vcf.gz", 1, "", "lastcut.vcf.gz is cut short at line 3005"},
          {"info " + d + "lastcut.vcf.gz --keep-partial", 0, "    M_2\t2999\n", "is cut short"},
          {"info " + d + "cutline.vcf", 1, "", "cutline.vcf is cut short at line 11"},
          {"info " + d + "cutline.vcf --keep-partial", 0, "    P_1\t3\n", "is cut short"},
          {"info " + d + "badgt.vcf", 1, "", "badgt.vcf: line 7: malformed record after chr1:2"},
          {"info " + d + "range.vcf", 1, "", "names allele 5, but the record has 2 alleles"},
          {"info " + d + "noref.vcf", 1, "", "no REF allele"},
          {"info " + d + "textgt.vcf", 1, "", "cannot be read as a genotype"},
          {"info " + d + "a.vcf --region chr1:1-14", 1, "", "not bgzip-compressed"},
          {"info " + d + "noindex.vcf.gz --region chr1:1-14", 1, "", "noindex.vcf.gz.tbi"},
          {"info " + d + "a.vcf.gz --region chr9:1-14", 1, "", "no chromosome \"chr9\""},
          {"info " + d + "a.vcf.gz --region chr1:1-14 --reference " + d + "missing.fa", 1, "",
           "missing.fa cannot be read"},
          {"info " + d + "a.vcf --unphased refuse", 1, "",
           "sample U has an unphased heterozygous genotype at chr1:2"},
          {"info " + d + "a.vcf --unphased maybe", 2, "", "--unphased takes iupac or refuse"},
      },
      dir);
}

// Detection without --from, populations and outgroup, and BCF when bcftools is at hand.
TEST(CliVcf, DetectsVcfAndBcfAndMakesPopulations) {
  TestFolder dir("cli_vcf_read");
  const std::string d = dir.Path() + "/";
  (void)dir.Write("a.vcf", kHeader + kRecords);
  (void)WriteIndexed(dir, "a.vcf.gz", kHeader + kRecords);
  (void)dir.Write("pops.txt", "P\tnorth\nH north\nU,south\nM\tfar\nX\tnorth\n");
  std::vector<CliCase> cases = {
      {"info " + d + "a.vcf", 0, "    P_1\t4\n", "left out 1 indel, 1 filtered record(s)"},
      {"info " + d + "a.vcf.gz --include-filtered", 0, "    U\t5\n", ""},
      {"info " + d + "a.vcf.gz --pops " + d + "pops.txt --outgroup-pop far", 0,
       "    north\t2 individuals\n    south\t1 individuals\n",
       "1 sample(s) not in the VCF file: X"},
      {"info " + d + "a.vcf.gz --pops " + d + "pops.txt --outgroup-pop none", 1, "",
       "the outgroup population none is not in"},
  };
  if (HaveProgram("bcftools")) {
    int status = 0;
    (void)ShellOutput(
        "bcftools view -Ob -o " + d + "a.bcf " + d + "a.vcf && bcftools index " + d + "a.bcf",
        &status);
    ASSERT_EQ(status, 0);
    const std::string bcf = TestFolder::Read(d + "a.bcf");
    (void)dir.Write("cut.bcf", bcf.substr(0, bcf.size() / 2));
    cases.push_back({"info " + d + "a.bcf --region chr1:5-20", 0, "    P_1\t3\n", ""});
    cases.push_back({"info " + d + "cut.bcf", 1, "", "cut.bcf"});
  }
  ExpectCli(cases, dir);
  const CliRun r = Cli("info " + d + "a.vcf.gz --pops " + d + "pops.txt --outgroup-pop far", dir);
  EXPECT_TRUE(Contains(r.out, "    M\tOutgroups\n")) << r.out;
}

// The same haplotypes as a VCF region with its reference and as a FASTA alignment give the
// same polymorphism report.
TEST(CliVcf, RegionReportEqualsTheFastaAlignmentOfItsHaplotypes) {
  TestFolder dir("cli_vcf_polym");
  const std::string d = dir.Path() + "/";
  // Phased diploids only, so the rows carry no ambiguity codes.
  const std::string header = Header("\tA\tB\tC");
  (void)WriteIndexed(dir, "p.vcf.gz",
                     header +
                         "chr1\t3\t.\tG\tA\t.\tPASS\t.\tGT\t0|1\t1|1\t0|0\n"
                         "chr1\t7\t.\tG\tC,T\t.\tPASS\t.\tGT\t1|0\t0|2\t0|1\n"
                         "chr1\t12\t.\tT\tC\t.\tPASS\t.\tGT\t0|0\t0|1\t0|0\n"
                         "chr1\t16\t.\tT\tG\t.\tPASS\t.\tGT\t1|1\t1|0\t0|1\n");
  (void)dir.Write("ref.fa", kReference);
  // RowMap by hand: reference ACGTACGTACGTACGTACGT with each haplotype's alleles.
  (void)dir.Write("chr1_3-16.fas",
                  ">A_1\nGTACCTACGTACGG\n>A_2\nATACGTACGTACGG\n"
                  ">B_1\nATACGTACGTACGG\n>B_2\nATACTTACGCACGT\n"
                  ">C_1\nGTACGTACGTACGT\n>C_2\nGTACCTACGTACGG\n");
  const CliRun vcf =
      Cli("polymorphism " + d + "p.vcf.gz --region chr1:3-16 --reference " + d + "ref.fa", dir);
  const CliRun fasta = Cli("polymorphism " + d + "chr1_3-16.fas", dir);
  ASSERT_EQ(vcf.status, 0) << vcf.err;
  ASSERT_EQ(fasta.status, 0) << fasta.err;
  std::string expected = fasta.out;
  for (std::size_t at = 0; (at = expected.find("chr1_3-16.fas", at)) != std::string::npos;)
    expected.replace(at, 13, "chr1:3-16");
  EXPECT_EQ(vcf.out, expected);
  EXPECT_TRUE(Contains(vcf.out, "chr1:3-16")) << vcf.out;
}

// The user's cancel, raised while the progress bar processes events, stops both passes over the
// records: the scan with its own status and short of its windows, the read with nothing added
// (not even the dataset of a locus read whole before the cancel).
TEST(VcfProgress, CancelStopsTheScanAndTheReadWithNothingKept) {
  TestFolder dir("vcf_cancel");
  std::string text =
      Header("\tA\tB", "##contig=<ID=chr1,length=20>\n##contig=<ID=chr2,length=20>\n");
  for (const char* chrom : {"chr1", "chr2"})
    for (int pos = 1; pos <= 20; ++pos)
      text +=
          std::string(chrom) + "\t" + std::to_string(pos) + "\t.\tA\tC\t.\tPASS\t.\tGT\t0|1\t1|1\n";
  const std::string plain = dir.Write("c.vcf", text);
  const std::string packed = WriteIndexed(dir, "c.vcf.gz", text);
  const std::string bed = dir.Write("c.bed", "chr1\t0\t20\nchr2\t0\t20\n");
  // A whole file is cancelled at its first record's step; two regions at the bar's midpoint,
  // which the second region's start reaches after the first region was read whole.
  struct Case {
    std::string name, path, bed;
    int cancelAfterSteps;
    std::size_t scanRowsAtMost;  // windows of 5 written before the cancel (8 in the file)
  };
  for (const Case& c :
       {Case{"whole file", plain, "", 1, 0}, Case{"BED loci", packed, bed, 500, 4}}) {
    SCOPED_TRACE(c.name);
    RecordingProgress progress;
    progress.cancelAfterSteps = c.cancelAfterSteps;
    VcfScanRequest request;
    request.vcf = c.path;
    request.bed = c.bed;
    request.stats.window = request.stats.step = 5;
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(RunVcfScan(request, out, error, &progress), VcfScanStatus::Cancelled);
    EXPECT_TRUE(Contains(error, "cancelled")) << error;
    std::size_t rows = 0;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      rows += line.starts_with("chr1\t") || line.starts_with("chr2\t") ? 1 : 0;
    EXPECT_LE(rows, c.scanRowsAtMost) << out.str();
    EXPECT_EQ(progress.starts, progress.ends);

    RecordingServices svc;
    svc.progress.cancelAfterSteps = c.cancelAfterSteps;
    TDataProj proj(svc);
    VcfReadOptions opt;
    opt.bedPath = c.bed;
    EXPECT_FALSE(ReadVcf(c.path, opt, proj, svc));
    EXPECT_EQ(std::tuple(proj.DatasetCount(), proj.IndividCount()), std::tuple(0, 0));
    EXPECT_TRUE(AnyContains(svc.messages.errors, "cancelled"));
  }
}

// A region read (with its reference, or as SNP columns) and saved as VCF again gives the input's
// records of that region: genome positions and the chromosome, not column numbers and the
// dataset's name. The first haplotype carries REF everywhere, so it serves as the reference.
TEST(CliVcf, RegionSavedAsVcfKeepsTheRecordsOfTheRegion) {
  if (!HaveProgram("bcftools")) GTEST_SKIP() << "bcftools is not installed";
  TestFolder dir("cli_vcf_roundtrip");
  const std::string d = dir.Path() + "/";
  const std::string header = Header("\tA\tB\tC");
  (void)WriteIndexed(dir, "in.vcf.gz",
                     header +
                         "chr1\t2\t.\tC\tT\t.\tPASS\t.\tGT\t0|1\t1|1\t0|0\n"
                         "chr1\t3\t.\tG\tA\t.\tPASS\t.\tGT\t0|1\t1|1\t0|0\n"
                         "chr1\t7\t.\tG\tC,T\t.\tPASS\t.\tGT\t0|1\t0|2\t0|1\n"
                         "chr1\t12\t.\tT\tC\t.\tPASS\t.\tGT\t0|0\t0|1\t0|0\n"
                         "chr1\t16\t.\tT\tG\t.\tPASS\t.\tGT\t0|1\t1|0\t0|1\n"
                         "chr1\t18\t.\tC\tA\t.\tPASS\t.\tGT\t0|1\t1|0\t0|1\n");
  (void)dir.Write("ref.fa", kReference);
  const std::string query = "bcftools query -f '%CHROM\\t%POS\\t%REF\\t%ALT[\\t%GT]\\n' ";
  int status = 0;
  const std::string expected =
      ShellOutput("bcftools view -r chr1:3-16 " + d + "in.vcf.gz | " + query + "-", &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(Contains(expected, "chr1\t16\tT\tG\t0|1\t1|0\t0|1\n")) << expected;
  for (const std::string& reference : {" --reference " + d + "ref.fa", std::string()}) {
    SCOPED_TRACE(reference);
    CliExpect("convert " + d + "in.vcf.gz --from vcf --region chr1:3-16" + reference + " " + d +
                  "out.vcf --force",
              dir);
    EXPECT_EQ(ShellOutput(query + d + "out.vcf", &status), expected);
    EXPECT_EQ(status, 0);
  }
}
