// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli scan against vcftools on a simulated sample, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CliRun.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Tab-separated lines; lines starting with '#' are left out.
Table ScanTsv(const std::string& text) {
  return ReadTsv(text, true);
}

double Num(const std::string& s) {
  return s.empty() ? std::nan("") : std::stod(s);
}

void CopyData(const TestFolder& dir, const std::vector<std::string>& names) {
  for (const std::string& n : names) std::filesystem::copy_file(Data("scan/" + n), dir.File(n));
}

// tests/data/scan: 20 haplotypes simulated by scrm (sim.scrm), made into a reference and a
// phased VCF of 10 diploid samples by scrm_to_vcf.py; sim.windowed.pi and sim.Tajima.D are
// vcftools 0.1.16's --window-pi 5000 and --TajimaD 5000 of sim.vcf, and sim.windowed.weir.fst
// its --weir-fst-pop of samples s0-s4 against s5-s9 with --fst-window-size 5000. Every reference
// base is called, so vcftools' division by the window length is the per-site pi; theta_W is S /
// a_20 / 5000 with vcftools' number of SNPs. vcftools prints six significant digits.
TEST(CliScan, EqualsVcftoolsWindowPiAndTajimaDOnASimulatedSample) {
  TestFolder dir("cli_scan_vcftools");
  CopyData(dir, {"sim.vcf", "sim.fa"});
  const CliRun r = CliExpect("scan " + dir.File("sim.vcf") + " --reference " + dir.File("sim.fa") +
                                 " --window 5000 --stats pi,theta,D",
                             dir);
  const Table t = ScanTsv(r.out);
  ASSERT_EQ(t.size(), 11u) << r.out;
  EXPECT_EQ(t[0], (std::vector<std::string>{"chrom", "start", "end", "sites", "segregating", "pi",
                                            "theta", "D"}));
  EXPECT_EQ(r.out.find('#'), std::string::npos);  // invariant sites are known
  const Table pi = ScanTsv(TestFolder::Read(Data("scan/sim.windowed.pi")));
  const Table taj = ScanTsv(TestFolder::Read(Data("scan/sim.Tajima.D")));
  ASSERT_EQ(pi.size(), 11u);
  ASSERT_EQ(taj.size(), 11u);
  double a20 = 0;
  for (int i = 1; i < 20; ++i) a20 += 1.0 / i;
  for (std::size_t w = 1; w < t.size(); ++w) {
    SCOPED_TRACE(t[w][1]);
    EXPECT_EQ(std::tuple(t[w][1], t[w][2], t[w][3], t[w][4]),
              std::tuple(pi[w][1], pi[w][2], "5000", pi[w][3]));
    EXPECT_EQ(std::stoll(t[w][1]) - 1, std::stoll(taj[w][1]));
    EXPECT_NEAR(Num(t[w][5]), Num(pi[w][4]), 1e-5 * Num(pi[w][4]));
    const double theta = Num(taj[w][2]) / a20 / 5000;
    EXPECT_NEAR(Num(t[w][6]), theta, 1e-6 * theta);
    EXPECT_NEAR(Num(t[w][7]), Num(taj[w][3]), 1e-5 * std::abs(Num(taj[w][3])));
  }

  // Weir and Cockerham's Fst: vcftools' weighted Fst of each window.
  dir.Write("pops.txt", "s0 A\ns1 A\ns2 A\ns3 A\ns4 A\ns5 B\ns6 B\ns7 B\ns8 B\ns9 B\n");
  const Table wc =
      ScanTsv(CliExpect("scan " + dir.File("sim.vcf") + " --window 5000 --stats FstWC --pops " +
                            dir.File("pops.txt"),
                        dir)
                  .out);
  const Table weir = ScanTsv(TestFolder::Read(Data("scan/sim.windowed.weir.fst")));
  ASSERT_EQ(wc.size(), weir.size());
  EXPECT_EQ(wc[0].back(), "FstWC_A_B");
  for (std::size_t w = 1; w < wc.size(); ++w) {
    SCOPED_TRACE(wc[w][1]);
    EXPECT_EQ(wc[w][1], weir[w][1]);
    EXPECT_NEAR(Num(wc[w][5]), Num(weir[w][4]), std::max(1e-9, 1e-5 * std::abs(Num(weir[w][4]))));
  }

  // Without the reference only the 144 variant sites are sites: said on the first line.
  const CliRun v = CliExpect("scan " + dir.File("sim.vcf") + " --window 5000", dir, 0,
                             {"# invariant sites unknown"});
  const Table tv = ScanTsv(v.out);
  ASSERT_EQ(tv.size(), 11u);
  EXPECT_EQ(tv[1][3], pi[1][3]);
  EXPECT_NEAR(Num(tv[1][5]), Num(pi[1][4]) * 5000 / Num(pi[1][3]), 1e-5 * Num(tv[1][5]));
}

TEST(CliScan, RegionsGroupsAndRefusals) {
  TestFolder dir("cli_scan_refusals");
  CopyData(dir, {"sim.vcf", "sim.fa"});
  const std::string vcf = dir.File("sim.vcf"), gz = vcf + ".gz", ref = dir.File("sim.fa");
  int status = -1;
  ShellOutput("bgzip -c '" + vcf + "' > '" + gz + "' && tabix -p vcf '" + gz + "'", &status);
  ASSERT_EQ(status, 0);
  dir.Write("pops.txt", "s0\tP1\ns1\tP1\ns2\tP1\ns3 P2\ns4,P2\n");
  dir.Write("stranger.txt", "s0\tP1\nnobody\tP2\n");
  dir.Write("region.bed", "chr1\t10000\t20000\n");
  dir.Write("unsorted.vcf",
            "##fileformat=VCFv4.2\n##contig=<ID=chr1>\n"
            "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
            "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\ta\n"
            "chr1\t5\t.\tA\tG\t.\tPASS\t.\tGT\t0|1\nchr1\t3\t.\tA\tG\t.\tPASS\t.\tGT\t0|1\n");
  // A bgzip file cut in its second half.
  const std::string whole = TestFolder::Read(gz);
  dir.Write("cut.vcf.gz", whole.substr(0, whole.size() / 2));
  const std::string out = dir.File("out.tsv");
  const std::vector<CliCase> cases = {
      {"scan " + gz + " --reference " + ref + " --window 5000 --region chr1:10001-20000", 0,
       "chr1\t10001\t15000\t5000\t25\t0.0017210"},
      // No record before 112: every base called, nothing varies.
      {"scan " + gz + " --reference " + ref + " --window 100 --region chr1:1-100", 0,
       "chr1\t1\t100\t100\t0\t0\t0\t\n"},
      {"scan " + gz + " --reference " + ref + " --window 5000 --bed " + dir.File("region.bed"), 0,
       "chr1\t15001\t20000\t5000\t10\t0.00042947"},
      {"scan " + gz + " --pops " + dir.File("pops.txt") + " --stats pi,Hd,Fst,Dxy,Da --out " + out,
       0},
      {"scan " + gz + " --out " + out, 1, "", "exists; --force overwrites it"},
      {"scan " + gz + " --stats Fst", 2, "",
       "nodrix3-cli: Fst, FstWC, Dxy and Da need populations"},
      {"scan " + gz + " --stats pi,tajima", 2, "", "unknown statistic"},
      {"scan " + gz + " --pops " + dir.File("stranger.txt"), 1, "", "sample nobody"},
      {"scan " + vcf + " --region chr1:1-100", 1},  // no index
      {"scan " + dir.File("unsorted.vcf"), 1, "", "not sorted: chr1:3 comes after chr1:5"},
      {"scan " + dir.File("cut.vcf.gz") + " --out " + dir.File("cut.tsv"), 1},
  };
  ExpectCli(cases, dir);
  const Table t = ScanTsv(TestFolder::Read(out));
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t[0], (std::vector<std::string>{"chrom", "start", "end", "sites", "segregating",
                                            "pi_P1", "pi_P2", "Hd_P1", "Hd_P2", "Fst_P1_P2",
                                            "Dxy_P1_P2", "Da_P1_P2"}));
  EXPECT_FALSE(std::filesystem::exists(dir.File("cut.tsv")));  // never a partial table
}

// An all-sites VCF with missing genotypes, an indel, a filtered record and an unphased
// heterozygote. Called haplotypes and comparisons per site, worked out by hand: 1: 4, 6 pairs,
// none differ; 2: 2, 1 pair differs; 3: 2, 1 pair; 6: 4 with alleles {0, 1, 1, 1}, 3 of 6 pairs
// differ; 5 (filtered): 4, 6 pairs, none differ. theta: 1/a_2 + 1/a_4 = 1 + 6/11 over the sites.
TEST(CliScan, MissingGenotypesCountOnlyTheCalledPairs) {
  TestFolder dir("cli_scan_missing");
  const std::string vcf =
      dir.Write("all.vcf",
                "##fileformat=VCFv4.2\n##contig=<ID=chr1,length=100>\n"
                "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                "##FILTER=<ID=q10,Description=\"low\">\n"
                "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\ta\tb\n"
                "chr1\t1\t.\tA\t.\t.\tPASS\t.\tGT\t0|0\t0|0\n"
                "chr1\t2\t.\tA\tG\t.\tPASS\t.\tGT\t0|1\t./.\n"
                "chr1\t3\t.\tC\t.\t.\tPASS\t.\tGT\t0|0\t.|.\n"
                "chr1\t4\t.\tAT\tA\t.\tPASS\t.\tGT\t0|1\t1|1\n"
                "chr1\t5\t.\tA\tG\t.\tq10\t.\tGT\t1|1\t1|1\n"
                "chr1\t6\t.\tC\tT\t.\tPASS\t.\tGT\t0/1\t1|1\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "chr1\t1\t6\t4\t2\t0.28571429\t0.38636364\t\n"},  // Hd: unphased, undefined
      {" --keep-filtered", "chr1\t1\t6\t5\t2\t0.2\t0.30909091\t\n"},
  };
  for (const auto& [option, row] : cases) {
    SCOPED_TRACE(option);
    const CliRun r =
        CliExpect("scan " + vcf + " --all-sites --window 10 --stats pi,theta,Hd" + option, dir);
    EXPECT_EQ(r.out, "chrom\tstart\tend\tsites\tsegregating\tpi\ttheta\tHd\n" + row);
  }
}

}  // namespace

namespace {

// Unphased diploid genotypes of two populations of four samples with one call in about six
// missing ("./."), a whole population missing at one site, from a fixed pseudo-random sequence.
std::string VcfWithMissingGenotypes() {
  std::string text =
      "##fileformat=VCFv4.2\n##contig=<ID=chr1,length=2000>\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\ts0\ts1\ts2\ts3\ts4\ts5\ts6\ts7\n";
  unsigned state = 11;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16 & 0x7fff; };
  for (int pos = 23; pos <= 2000; pos += 47) {
    text += "chr1\t" + std::to_string(pos) + "\t.\tA\tG\t.\tPASS\t.\tGT";
    for (int s = 0; s < 8; ++s) {
      const unsigned freq = s < 4 ? 9830 : 19660;  // allele G at 0.3 and 0.6 of 32768
      const bool missing = next() % 6 == 0 || (pos == 493 && s < 4);
      text += missing ? "\t./."
                      : "\t" + std::to_string(int{next() < freq}) + "/" +
                            std::to_string(int{next() < freq});
    }
    text += '\n';
  }
  return text;
}

}  // namespace

// vcftools' --weir-fst-pop computes a, b and c of each site over the individuals called there;
// FstWC sums them over a window in the same way, so the weighted Fst agrees to vcftools' six
// significant digits with missing genotypes too.
TEST(CliScan, FstWCEqualsVcftoolsWeightedFstWithMissingGenotypes) {
  int status = 0;
  (void)ShellOutput("vcftools --version >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "vcftools is not installed";
  TestFolder dir("cli_scan_wc_missing");
  const std::string d = dir.Path() + "/";
  (void)dir.Write("m.vcf", VcfWithMissingGenotypes());
  (void)dir.Write("a.txt", "s0\ns1\ns2\ns3\n");
  (void)dir.Write("b.txt", "s4\ns5\ns6\ns7\n");
  (void)dir.Write("pops.txt", "s0 A\ns1 A\ns2 A\ns3 A\ns4 B\ns5 B\ns6 B\ns7 B\n");
  (void)ShellOutput("cd " + d + " && vcftools --vcf m.vcf --weir-fst-pop a.txt --weir-fst-pop " +
                        "b.txt --fst-window-size 500 --out m >/dev/null 2>&1",
                    &status);
  ASSERT_EQ(status, 0);
  const Table peer = ScanTsv(TestFolder::Read(d + "m.windowed.weir.fst"));
  const CliRun run = CliExpect(
      "scan " + d + "m.vcf --pops " + d + "pops.txt --window 500 --step 500 --stats FstWC --out -",
      dir);
  const Table ours = ScanTsv(run.out);
  ASSERT_EQ(peer.size(), 5u);  // header and four windows
  ASSERT_EQ(ours.size(), peer.size());
  for (std::size_t w = 1; w < peer.size(); ++w) {
    SCOPED_TRACE(peer[w][1]);
    EXPECT_EQ(ours[w][1], peer[w][1]);  // start
    EXPECT_NEAR(Num(ours[w][5]), Num(peer[w][4]), 1e-6);
  }
}
