// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli distances and nj as a script runs them.
#include <gtest/gtest.h>

#include <tuple>

#include "io/CliRun.h"
#include "support/CoreTestText.h"
#include "trees/TreeUnit.h"

namespace {

// s1..s4 differ from s1 at 1, 2 and 3 sites of 10; the outgroup og at four more.
const char* kFasta =
    ">s1\nAAAAAAAAAA\n>s2\nGAAAAAAAAA\n>s3\nGGAAAAAAAA\n>s4\nGGGAAAAAAA\n>og\nAAAAAACCCC\n";

}  // namespace

TEST(Nodrix3CliTrees, DistancesPrintTheMatrixOfEveryGroupAndNoTree) {
  TestFolder dir("cli_trees_d");
  const std::string fasta = dir.Write("d.fas", kFasta);
  const std::string groups = dir.Write("g.csv", "s1,east\ns2,east\ns3,east\nog,Outgroups\n");
  const CliRun r = Cli("distances " + fasta + " --groups " + groups + " --model differences", dir);
  ASSERT_EQ(r.status, 0) << r.out;
  // Row s4: 3, 2 and 1 differences from s1, s2, s3 (names of 2 letters widen to 4 + 1). The
  // outgroup sits in the east group's matrix with its own differences (4 from s1) and takes
  // no part in the polymorphism counts.
  ExpectHasAll(r.out,
               {"Number of nucleotide differences\r\nK in lower left matrix and SD(K) in "
                "upper right one\r\n",
                "\r\n   s4     3     2     1       ", "Group: east", "\r\n   og     4     5     6 ",
                "Number of sites segregating in the population: 3\r\n"});
  EXPECT_FALSE(Has(r.out, "Neighbor-joining tree:"));
  EXPECT_EQ(Cli("distances", dir).status, 2);
  EXPECT_EQ(Cli("distances " + fasta + " --model nonsense", dir).status, 2);
  EXPECT_EQ(Cli("distances " + dir.File("missing.fas"), dir).status, 1);
}

TEST(Nodrix3CliTrees, NjPrintsOneNewickLinePerTreeAndRepeatsWithASeed) {
  TestFolder dir("cli_trees_nj");
  const std::string fasta = dir.Write("t.fas", kFasta);
  const CliRun plain = Cli("nj " + fasta, dir);
  ASSERT_EQ(plain.status, 0) << plain.out;
  ASSERT_FALSE(plain.out.empty());
  EXPECT_EQ(plain.out.find('\n'), plain.out.size() - 1);  // one tree, one line
  TTree tree;
  ASSERT_TRUE(tree.ReadBrackets(plain.out));
  EXPECT_EQ(tree.LeafCount(), 5);
  const std::string boot =
      "nj " + fasta + " --bootstrap 20 --seed 4 --titled --force --report " + dir.File("rep.txt");
  const CliRun a = Cli(boot, dir), b = Cli(boot, dir);
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(std::tuple(a.out, a.out.rfind("t.fas (", 0)), std::tuple(b.out, 0u));
  EXPECT_TRUE(Has(TestFolder::Read(dir.File("rep.txt")), "Bootstrap: 20 replicates"));
  EXPECT_EQ(Cli("nj " + fasta + " --bootstrap 0", dir).status, 2);
}

TEST(Nodrix3CliTrees, UndefinedDistancesPrintErrAndNjExitsThreeKeepingTheTreesItBuilt) {
  // s4 differs from s1 at all ten sites and from s2, s3 at nine: past the Jukes-Cantor
  // saturation (p > 3/4), so the whole dataset gets no tree; the group east (s1..s3) does.
  TestFolder dir("cli_trees_undefined");
  const std::string fasta =
      dir.Write("u.fas", ">s1\nAAAAAAAAAA\n>s2\nAAAAAAAAAC\n>s3\nAAAAAAAAGA\n>s4\nCCCCCCCCCC\n");
  const std::string groups = dir.Write("g.csv", "s1,east\ns2,east\ns3,east\n");
  const CliRun d = Cli("distances " + fasta, dir);
  ASSERT_EQ(d.status, 0) << d.out;
  // The undefined distances and their SDs print "Err", not 0 (cells of 4 + 1 characters).
  // SD of JC d at p = 1/10 over 10 sites: sqrt(p (1 - p) / (10 (1 - 4p/3)^2)) = 0.1094635.
  ExpectHasAll(d.out, {"\r\n   s4   Err   Err   Err       \r\n",
                       "\r\n   s1       0.109463 0.109463   Err \r\n"});
  const CliRun nj = Cli("nj " + fasta + " --groups " + groups + " --titled", dir);
  EXPECT_EQ(nj.status, 3) << nj.out << nj.err;
  const std::size_t at = nj.out.find("u.fas_east (");
  ASSERT_NE(at, std::string::npos) << nj.out;
  TTree tree;
  ASSERT_TRUE(tree.ReadBrackets(nj.out.substr(at + 11, nj.out.find('\n', at) - at - 11)));
  EXPECT_EQ(std::tuple(tree.LeafCount(), nj.out.find("u.fas (")), std::tuple(3, std::string::npos));
  const CliRun help = Cli("nj --help", dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(Has((help.out + help.err), "Exit status 3: some results undefined"));
}
