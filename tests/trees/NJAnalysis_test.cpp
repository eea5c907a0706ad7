// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RecordingServices.h"
#include "support/TestText.h"
#include "trees/NJAnalysis.h"

namespace {

DistanceMatrix FourLeaves() {
  DistanceMatrix m = DistanceMatrix::Zero(4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < i; ++j) m.Set(i, j, {1, 0});
  return m;
}

}  // namespace

TEST(NJAnalyseGroup, TreesGoToTheListAndGroupTreesToTheFileOnlyWithPopOut) {
  const auto dir = std::filesystem::temp_directory_path() / "nodrix_nj_group_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  NJTreeOptions o;
  o.geneTree = true;
  o.tableFileName = (dir / "genes").string();
  RecordingMessages messages;
  NJTreeRun run;
  const std::vector<std::string> names{"A", "B", "C", "D"};
  ASSERT_TRUE(NJAnalyseGroup(names, FourLeaves(), "locus1", "", true, o, run, messages));
  ASSERT_TRUE(NJAnalyseGroup(names, FourLeaves(), "locus1", "north", false, o, run, messages));
  o.popOut = true;
  ASSERT_TRUE(NJAnalyseGroup(names, FourLeaves(), "locus1", "south", false, o, run, messages));
  const std::string tree = "((A:0.500,B:0.500):0.000,C:0.500,D:0.500);";
  EXPECT_EQ(run.trees, (std::vector<NamedTree>{
                           {"locus1", tree}, {"locus1_north", tree}, {"locus1_south", tree}}));
  EXPECT_EQ(ReadWhole(dir / "genes.tree"), "locus1\t" + tree + "\r\nlocus1\t" + tree + "\r\n");
  EXPECT_NE(run.report.find("Neighbor-joining tree:\r\n" + tree), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(NJAnalyseGroup, AnUnwritableGeneTreeFileStopsTheRunAndOneSequenceAddsNothing) {
  NJTreeOptions o;
  o.geneTree = true;
  o.tableFileName = "/nonexistent-folder/x/genes";
  RecordingMessages messages;
  NJTreeRun run;
  EXPECT_FALSE(
      NJAnalyseGroup({"A", "B", "C", "D"}, FourLeaves(), "locus1", "", true, o, run, messages));
  EXPECT_TRUE(run.geneTreeFailed);
  EXPECT_TRUE(run.trees.empty());
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0].rfind(
                "Can not append the tree of locus1 to /nonexistent-folder/x/genes.tree", 0),
            0u);
  NJTreeRun run2;
  RecordingMessages messages2;
  EXPECT_TRUE(NJAnalyseGroup({"A"}, DistanceMatrix::Zero(1), "d", "", true, {}, run2, messages2));
  EXPECT_TRUE(run2.report.empty());
  EXPECT_TRUE(run2.trees.empty());
}
