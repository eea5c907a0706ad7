// SPDX-License-Identifier: GPL-3.0-or-later
// The window-scan workflow (workflows/scan.smk) on a tiny indexed VCF: the regions it cuts
// from the index, one scan job each, and the joined table.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "IoTestFiles.h"

TEST(ScanWorkflow, RegionsFromTheIndexScannedApartAndJoined) {
  int status = -1;
  (void)ShellOutput("snakemake --version >/dev/null 2>&1 && bcftools --version >/dev/null 2>&1",
                    &status);
  if (status != 0) GTEST_SKIP() << "snakemake or bcftools is not installed";
  const TestFolder dir("scan_workflow");
  // chr3's header gives no length: it stays one region whatever the chunk.
  dir.Write("calls.vcf",
            "##fileformat=VCFv4.2\n##contig=<ID=chr1,length=2500000>\n"
            "##contig=<ID=chr2,length=800000>\n##contig=<ID=chr3>\n##contig=<ID=chr4,length=9>\n"
            "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
            "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\ts1\n"
            "chr1\t100\t.\tA\tC\t.\t.\t.\tGT\t0|1\nchr1\t2400000\t.\tA\tC\t.\t.\t.\tGT\t0|1\n"
            "chr2\t5\t.\tG\tT\t.\t.\t.\tGT\t1|1\nchr3\t7\t.\tG\tT\t.\t.\t.\tGT\t1|1\n");
  const std::string vcf = dir.File("calls.vcf.gz");
  (void)ShellOutput("bcftools view -Oz -o '" + vcf + "' '" + dir.File("calls.vcf") +
                        "' && bcftools index -t '" + vcf + "'",
                    &status);
  ASSERT_EQ(status, 0);
  const std::string snakemake = "cd '" + dir.Path() + "' && snakemake -s '" +
                                std::string(NODRIX_TEST_DATA) + "/../../workflows/Snakefile' ";

  // Dry run, one region per chromosome with records (chr4 has none).
  const std::string dry = ShellOutput(
      snakemake + "-n -p --config vcf='" + vcf + "' window=1000 pops=pops.txt 2>&1", &status);
  EXPECT_EQ(status, 0) << dry;
  int jobs = 0;
  for (auto at = dry.find("rule scan_region:"); at != std::string::npos;
       at = dry.find("rule scan_region:", at + 1))
    ++jobs;
  EXPECT_EQ(jobs, 3) << dry;
  for (const char* region : {"chr1:1-2500000'", "chr2:1-800000'", "chr3'"})
    EXPECT_TRUE(Contains(dry, std::string("--region '") + region)) << region;
  EXPECT_TRUE(Contains(dry, "--pops 'pops.txt' --window 1000 --step 1000 --stats pi,theta,D"))
      << dry;
  EXPECT_TRUE(Contains(dry, "rule scan_join:")) << dry;

  // A real run with a stand-in for the scan that writes its region under a header: 1.5 Mb
  // chunks become whole steps of 400 kb (1.6 Mb), the tables join in the index's order and
  // the header comes once.
  dir.Write("scan.sh",
            "#!/bin/sh\nwhile [ $# -gt 0 ]; do case \"$1\" in --out) out=$2; shift;; --region) "
            "region=$2; shift;; esac; shift; done\nprintf 'chrom\\tstart\\tend\\n%s\\n' "
            "\"$region\" > \"$out\"\n");
  (void)ShellOutput(snakemake + "--cores 2 --quiet --config vcf='" + vcf +
                        "' chunk=1.5 window=800000 step=400000 cli='sh " + dir.File("scan.sh") +
                        "' out=res >/dev/null 2>&1",
                    &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(TestFolder::Read(dir.File("res/scan.tsv")),
            "chrom\tstart\tend\nchr1:1-1600000\nchr1:1600001-2500000\nchr2:1-800000\nchr3\n");
}
