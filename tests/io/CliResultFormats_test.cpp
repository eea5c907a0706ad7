// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli reading assemblies, BLAST results and SNP files by their --from names, with the
// reader options of the SNP table and the BLAST queries.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "support/TestPaths.h"

TEST(Nodrix3Cli, ReadsAssembliesBlastResultsAndSnpFiles) {
  TestFolder dir("cli_results");
  // info on an .ace file must report the contig assembly format and count 18 sequences.
  CliRun r = Cli("info " + Data("contig1.ace"), dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "format: 25 Contig assembly (*.ace)"));
  EXPECT_TRUE(Contains(r.out, ": contig1.ace, 18 sequences"));

  // --blast-query supplies the query sequences; the XML result is expected to give two datasets.
  r = Cli("info --blast-query " + Data("blastn_hits_query.fa") + " " + Data("blastn_hits.xml"),
          dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "datasets: 2"));
  EXPECT_TRUE(Contains(r.out, "    query_one first query\t300\n"));  // the full-length query

  const std::string ref = dir.Write("ref.fa", ">r\n" + std::string(40, 'A') + "\n");
  const std::string csv = dir.Write("snps.csv", "acc,pos,wt,mut\nx,12,A,G\ny,20,A,T\n");
  // Columns are counted from 1: name, position, wild type, mutant. The positions 12 and 20 less
  // the offset 2 give 10 and 18, so the reference row spans 10-18 with 9 sites.
  r =
      Cli("info --from snp-table --headers --snp-name-col 1 --snp-pos-col 2 --snp-wt-col 3 "
          "--snp-col 4 --snp-offset 2 --snp-reference " +
              ref + " " + csv,
          dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "    ref.fa[10-18]\t9\n"));
  EXPECT_TRUE(Contains(r.out, "    y\t9\n"));

  // A single SDI record; the run is expected to report two individuals.
  const std::string sdi = dir.Write("s1.sdi", "chr1\t10\t0\tC\tT\t.\t7\t1.5\n");
  r = Cli("info --from sdi " + sdi, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "    s1_chr1\t1\n"));
  EXPECT_TRUE(Contains(r.out, "individuals: 2"));
  // A --snp-col of 0 is refused with status 2.
  EXPECT_EQ(Cli("info --from sdi --snp-col 0 " + sdi, dir).status, 2);
}
