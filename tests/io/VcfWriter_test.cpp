// SPDX-License-Identifier: GPL-3.0-or-later
// The VCF, VCF.gz and BCF a dataset is saved as, read back by bcftools: the records expected
// were worked out by hand from the alignment below.
#include "io/VcfWriter.h"

#include <gtest/gtest.h>

#include "CliRun.h"
#include "IoTestFiles.h"
#include "io/FormatTables.h"
#include "io/SaveCommand.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"

namespace {

bool HaveBcftools() {
  int status = -1;
  (void)ShellOutput("bcftools --version >/dev/null 2>&1", &status);
  return status == 0;
}

// Two individuals of two rows each and a haploid sequence without one, in the row order
// ind1, ind1, hap, ind2, ind2 (so samples ind1, hap, ind2). Columns, against ind1's first row:
//  1 3 6 alike; 2 4 5 9 11 12 variable (5 with two other bases, 9 with R in ind2, 11 with a
//  gap and an N); 7 a gap in the first row only (no reference base); 8 an N only; 10 a gap
//  only. Column 12 is the one where the first row and the consensus differ.
void AddAlignment(TDataProj& proj, const std::string& name, bool sitePositions) {
  proj.NewDataset();
  proj.RenameDataset(proj.CurrentIndex(), name);
  TDataSeq& ds = *proj.CurrentDataset();
  TIndivid ind1, ind2;
  ind1.indName = "ind1";
  ind2.indName = "ind2";
  const int k1 = proj.AddIndivid(ind1), k2 = proj.AddIndivid(ind2);
  const struct {
    const char* name;
    const char* letters;
    int key;
  } rows[] = {{"ind1_1", "ACGTAC-AAAGT", k1},
              {"ind1_2", "ATGTACGAAA-C", k1},
              {"hap", "ACGTCC-NA-TC", -1},
              {"ind2_1", "ACGAACGARANC", k2},
              {"ind2_2", "ACGTGCGACAGC", k2}};
  for (const auto& r : rows) {
    auto seq = std::make_unique<TSeq>(r.name, r.letters);
    seq->individId = r.key;
    if (sitePositions)
      for (int c = 1; c <= 12; ++c) seq->polySitePos.push_back(1000 + c);
    (void)ds.AddSeq(seq, false);
  }
}

}  // namespace

TEST(SaveVcf, RecordsReadBackByBcftoolsInEveryOutputKind) {
  if (!HaveBcftools()) GTEST_SKIP() << "bcftools is not installed";
  const std::string firstRef =
      "L\t2\tC\tT\t0|1\t0\t0|0\n"
      "L\t4\tT\tA\t0|0\t0\t1|0\n"
      "L\t5\tA\tC,G\t0|0\t1\t0|2\n"
      "L\t9\tA\tC\t0|0\t0\t.|1\n"
      "L\t11\tG\tT\t0|.\t1\t.|0\n"
      "L\t12\tT\tC\t0|1\t1\t1|1\n";
  const std::string consensusRef =
      "my_locus\t1002\tC\tT\t0|1\t0\t0|0\n"
      "my_locus\t1004\tT\tA\t0|0\t0\t1|0\n"
      "my_locus\t1005\tA\tC,G\t0|0\t1\t0|2\n"
      "my_locus\t1009\tA\tC\t0|0\t0\t.|1\n"
      "my_locus\t1011\tG\tT\t0|.\t1\t.|0\n"
      "my_locus\t1012\tC\tT\t1|0\t0\t0|0\n";
  const struct {
    std::string name;
    bool sitePositions;
    VcfExportReference reference;
    std::string file;
    std::string records;
    std::string notice;
  } cases[] = {
      {"L", false, VcfExportReference::FirstSequence, "a.vcf", firstRef,
       "L as VCF: 1 ambiguity code was written as missing alleles.\r\n1 variable column without "
       "a base in the reference was left out.\r\n1 column differing from the reference only by "
       "gaps was left out."},
      {"L", false, VcfExportReference::FirstSequence, "a.vcf.gz", firstRef, ""},
      {"L", false, VcfExportReference::FirstSequence, "a.bcf", firstRef, ""},
      // Blanks cannot stand in CHROM; the rows' site positions replace column numbers.
      {"my locus", true, VcfExportReference::Consensus, "b.vcf.gz", consensusRef,
       "my locus as VCF: 1 ambiguity code was written as missing alleles.\r\n2 columns "
       "differing from the reference only by gaps were left out."},
  };
  TestFolder dir("save_vcf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RecordingServices svc;
    TDataProj proj(svc);
    AddAlignment(proj, c.name, c.sitePositions);
    const std::string path = dir.File(c.file);
    ASSERT_TRUE(SaveVcf(path, *proj.CurrentDataset(), c.reference, svc));
    if (!c.notice.empty()) {
      EXPECT_EQ(svc.messages.notices, std::vector<std::string>{c.notice});
    }
    int status = -1;
    EXPECT_EQ(ShellOutput(
                  "bcftools query -f '%CHROM\\t%POS\\t%REF\\t%ALT[\\t%GT]\\n' '" + path + "' 2>&1",
                  &status),
              c.records);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ShellOutput("bcftools query -l '" + path + "' 2>&1"), "ind1\nhap\nind2\n");
    // A strict reading of the whole file, and an index, which only BGZF and BCF allow.
    (void)ShellOutput("bcftools view '" + path + "' >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
    if (c.file.ends_with(".vcf")) continue;
    (void)ShellOutput("bcftools index '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
  }
}

// The save entry keeps a chosen ".vcf.gz" or ".bcf" whole (the kind written follows it), and
// the command-line tool tells the format from those endings.
TEST(SaveVcf, ChosenEndingsDecideTheOutputKind) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddAlignment(proj, "L", false);
  const struct {
    std::string chosen;
    bool keepExtension;
    std::string planned;
  } cases[] = {
      {"/o/x.vcf.gz", false, "/o/x.vcf.gz"}, {"/o/x.VCF.GZ", false, "/o/x.VCF.GZ"},
      {"/o/x.bcf", false, "/o/x.bcf"},       {"/o/x.txt", false, "/o/x.vcf"},
      {"/o/x.gz", false, "/o/x.vcf"},        {"/o/x.vcf.gz", true, "/o/x.vcf.gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    const auto plan = PlanSave(proj, kSaveVcf, c.chosen, false, false, c.keepExtension);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].path, c.planned);
  }
  EXPECT_EQ(PlanSave(proj, kSaveVcf, "/o/x.vcf.gz", true, false)[0].path, "/o/L.vcf.gz");

  if (!HaveBcftools()) GTEST_SKIP() << "bcftools is not installed";
  TestFolder dir("cli_vcf");
  dir.Write("in.fasta", ">r1\nGCGT\n>r2\nACTT\n>r3\nACGT\n");
  for (const std::string out : {"o.vcf.gz", "o.bcf"}) {
    SCOPED_TRACE(out);
    const CliRun r = Cli("convert '" + dir.File("in.fasta") + "' '" + dir.File(out) + "'", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ShellOutput("bcftools query -f '%POS %REF %ALT[ %GT]\\n' '" + dir.File(out) + "'"),
              "1 G A 0 1 1\n3 G T 0 1 0\n");
  }
  const CliRun r =
      Cli("convert --vcf-consensus '" + dir.File("in.fasta") + "' - --format vcf", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "\t1\t.\tA\tG\t.\t.\t.\tGT\t1\t0\t0\n")) << r.out;
}
