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
            "##contig=<ID=chr2,length=1700000>\n##contig=<ID=chr3>\n##contig=<ID=chr4,length=9>\n"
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
  for (const char* region : {"chr1:1-2500000'", "chr2:1-1700000'", "chr3'"})
    EXPECT_TRUE(Contains(dry, std::string("--region '") + region)) << region;
  EXPECT_TRUE(Contains(dry, "--pops 'pops.txt' --window 1000 --step 1000 --stats pi,theta,D"))
      << dry;
  EXPECT_TRUE(Contains(dry, "rule scan_join:")) << dry;

  // A real run with a stand-in for the scan that lists its windows as the scan places them
  // (from the region's start, every step, until one reaches the region's end). 1.5 Mb chunks
  // become whole steps of 400 kb (chr2's first chunk reaches its end: no second one); the
  // joined table must hold the windows of one scan of each whole chromosome, in the index's
  // order, under one header.
  dir.Write(
      "scan.sh",
      "#!/bin/sh\nwhile [ $# -gt 0 ]; do case \"$1\" in --out) out=$2;; --region) r=$2;; "
      "--window) w=$2;; --step) s=$2;; esac; shift; done\n"
      "case $r in *:*) ;; *) printf 'chrom\\tstart\\tend\\n%s\\n' \"$r\" > \"$out\"; "
      "exit;; esac\nspan=${r#*:}\nawk -v c=\"${r%%:*}\" -v f=\"${span%-*}\" -v l=\"${span#*-}\" "
      "-v w=\"$w\" -v s=\"$s\" 'BEGIN { print \"chrom\\tstart\\tend\"; for (x = f; ; x += "
      "s) { e = x + w - 1; if (e > l) e = l; print c \"\\t\" x \"\\t\" e; if (e >= l) break } "
      "}' > \"$out\"\n");
  (void)ShellOutput(snakemake + "--cores 2 --quiet --config vcf='" + vcf +
                        "' chunk=1.5 window=800000 step=400000 cli='sh " + dir.File("scan.sh") +
                        "' out=res >/dev/null 2>&1",
                    &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(
      TestFolder::Read(dir.File("res/scan.tsv")),
      "chrom\tstart\tend\n"
      "chr1\t1\t800000\nchr1\t400001\t1200000\nchr1\t800001\t1600000\n"
      "chr1\t1200001\t2000000\nchr1\t1600001\t2400000\nchr1\t2000001\t2500000\n"
      "chr2\t1\t800000\nchr2\t400001\t1200000\nchr2\t800001\t1600000\nchr2\t1200001\t1700000\n"
      "chr3\n");
}
