// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli neutrality --mk --hka on a project of two loci with two groups and an outgroup:
// the McDonald-Kreitman and HKA sections and their table values, worked by hand.
#include <gtest/gtest.h>

#include <string>

#include "CliRun.h"
#include "IoTestFiles.h"
#include "io/ProjectFile.h"
#include "model/DatasetBuilders.h"
#include "support/RecordingServices.h"

namespace {

// L1: five codons, one CDS per row (the alignment of the McDonald-Kreitman counting test):
// X = s1..s3 and Y = s4..s6 differ at cols 3 (Met/Ile) and 6 (Lys, synonymous); s4 has a
// replacement at col 7, s2 and s5 a synonymous change at col 9, s1 one at col 12; the
// outgroup og has GCT at col 12 (no ingroup letter) and TTA (Leu) for TTT (Phe) at 13..15.
// L2: noncoding; every ingroup row differs from og at cols 1..3, s1 also at col 10.
std::string TwoLoci(const TestFolder& dir, RecordingServices& svc) {
  TDataProj project(svc);
  const int x = project.AddGroup(Group("X"));
  const int y = project.AddGroup(Group("Y"));
  std::vector<int> ind;
  for (int k = 1; k <= 6; ++k)
    ind.push_back(project.AddIndivid(Individ("s" + std::to_string(k), -1, k <= 3 ? x : y)));
  ind.push_back(project.AddIndivid(Individ("og", -1, kOutgroupKey)));
  const std::vector<std::vector<std::string>> loci = {
      {"ATGAAACTGGCGTTT", "ATGAAACTAGCATTT", "ATGAAACTGGCATTT", "ATAAAGATGGCATTT",
       "ATAAAGCTAGCATTT", "ATAAAGCTGGCATTT", "ATGAAACTGGCTTTA"},
      {"CCCAAAAAAT", "CCCAAAAAAA", "CCCAAAAAAA", "CCCAAAAAAA", "CCCAAAAAAA", "CCCAAAAAAA",
       "AAAAAAAAAA"}};
  for (std::size_t d = 0; d < loci.size(); ++d) {
    project.NewDataset();
    project.RenameDataset(static_cast<int>(d), "L" + std::to_string(d + 1));
    TDataSeq& ds = *project.DatasetAt(static_cast<int>(d));
    for (std::size_t r = 0; r < loci[d].size(); ++r) {
      TSeq& s = AddRow(ds, r < 6 ? "s" + std::to_string(r + 1) : "og", loci[d][r], 0, ind[r]);
      if (d == 0) s.regions.push_back(MakeRegion(1, 15, kRegCds, 1));
    }
  }
  project.SetCurrent(0);
  const std::string file = dir.File("loci.df");
  EXPECT_TRUE(WriteProject(file, project, GridFileSettings{}));
  return file;
}

TEST(Nodrix3CliNeutrality, McDonaldKreitmanAndHKASections) {
  const TestFolder dir("cli_mk_hka");
  RecordingServices svc;
  const std::string file = TwoLoci(dir, svc);
  // McDonald-Kreitman, X vs Y: Dn 1, Ds 1, Pn 1, Ps 2. Fisher: margins 2, 3, 2 of N = 5,
  // C(2,a) C(3,2-a) = 3, 6, 1 for a = 0..2 of 10; the observed 6 is the most probable: P = 1.
  // G = 2 sum O ln(O N / (R C)) = 0.13844 / Williams' q = 1 + (5/2 + 5/3 - 1)^2 / 30 = 1.33426:
  // 0.1038, P(chi2_1 > G) = 0.7474. NI = (1/2)/(1/1), alpha = 1 - 1/2.
  // Ingroup vs og: Dn 1, Ds 1, Pn 2, Ps 3: C(3,a) C(4,2-a) = 6, 12, 3 of 21, P = 1;
  // G = 0.0451, P = 0.8318; NI = (2/3)/1, alpha = 1 - 2/3.
  // HKA, n = 6: C = 137/60, C2 = 5269/3600. L1: S = 5 (cols 3, 6, 7, 9, 12), D = (2 + 3 + 2 +
  // 5 + 5 + 4) / 6 = 3.5; L2: S = 1, D = (4 + 5 * 3) / 6 = 19/6. sum theta = 6 / C = 360/137,
  // T + 1 = (20/3) / (360/137) = 2.537037; theta = 8.5 / (C + T + 1) = 1.7633 and
  // (25/6) / 4.820370 = 0.8644; E(S) = theta C = 4.0263, 1.9737; E(D) = theta (T + 1) =
  // 4.4737, 2.1930; Var(S) = E(S) + theta^2 C2 = 8.5773, 3.0672; Var(D) = E(D) + theta^2 =
  // 7.5831, 2.9401; X^2 = 0.9737^2/8.5773 + 0.9737^2/3.0672 + 0.9737^2/7.5831 +
  // 0.9737^2/2.9401 = 0.8671, P(chi2_1 > X^2) = 0.3518.
  const CliRun r =
      CliExpect("neutrality " + file + " --mk --hka --table " + dir.File("t.csv"), dir, 0,
                {"\r\nX vs Y:\r\nFixed differences: nonsynonymous Dn = 1, synonymous Ds = 1\r\n"
                 "Polymorphic sites: nonsynonymous Pn = 1, synonymous Ps = 2\r\n"
                 "Fisher's exact test P (two-sided) = 1.0000\r\n"
                 "G-test with Williams' correction G = 0.1038, P = 0.7474\r\n"
                 "Neutrality index NI = (Pn/Ps)/(Dn/Ds) = 0.5000\r\n"
                 "alpha = 1 - (Ds Pn)/(Dn Ps) = 0.5000\r\n",
                 "\r\ningroup vs outgroup og:\r\nFixed differences: nonsynonymous Dn = 1, "
                 "synonymous Ds = 1\r\n"
                 "Polymorphic sites: nonsynonymous Pn = 2, synonymous Ps = 3\r\n"
                 "Fisher's exact test P (two-sided) = 1.0000\r\n"
                 "G-test with Williams' correction G = 0.0451, P = 0.8318\r\n"
                 "Neutrality index NI = (Pn/Ps)/(Dn/Ds) = 0.6667\r\n"
                 "alpha = 1 - (Ds Pn)/(Dn Ps) = 0.3333\r\n",
                 "The McDonald-Kreitman test needs coding regions: L2 has none analysed.",
                 "Locus\tn\tS\tD\ttheta\tE(S)\tE(D)\r\n"
                 "L1\t6\t5\t3.5000\t1.7633\t4.0263\t4.4737\r\n"
                 "L2\t6\t1\t3.1667\t0.8644\t1.9737\t2.1930\r\n"
                 "T = 1.5370\r\n"
                 "X^2 = 0.8671, degrees of freedom = 1, P = 0.3518\r\n"});
  // One column per value; L2 has no coding region, so its McDonald-Kreitman cells are empty.
  const std::string table = TestFolder::Read(dir.File("t.csv"));
  EXPECT_TRUE(Contains(table,
                       ",MK Dn (X vs Y),MK Ds (X vs Y),MK Pn (X vs Y),MK Ps (X vs Y),"
                       "MK Fisher P (X vs Y),MK NI (X vs Y),MK alpha (X vs Y),"
                       "MK Dn (ingroup vs outgroup),"))
      << table;
  EXPECT_TRUE(Contains(table,
                       ",1,1,1,2,1.00000,0.50000,0.50000,1,1,2,3,1.00000,0.66667,"
                       "0.33333,1.76335\r\n"))
      << table;
  EXPECT_TRUE(Contains(table, std::string(14, ',') + ",0.86439\r\n")) << table;
  // Without the options neither section appears.
  const CliRun plain = CliExpect("neutrality " + file, dir);
  EXPECT_FALSE(Contains(plain.out, "McDonald-Kreitman") || Contains(plain.out, "HKA test"));
}

}  // namespace
