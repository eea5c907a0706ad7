// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>

#include "trees/TreeLayout.h"
#include "trees/TreeRooting.h"

namespace {

TTree Laid(std::string_view text) {
  TTree tree;
  EXPECT_TRUE(tree.ReadBrackets(text));
  EXPECT_EQ(LayoutTree(tree), "");
  return tree;
}

const Node& N(const TTree& tree, std::string_view name) {
  return *tree.At(tree.FindByName(name));
}

// Distance of each leaf from the root, by name.
std::map<std::string, double> LeafDepths(TTree& tree) {
  EXPECT_TRUE(LayoutDepths(tree));
  std::map<std::string, double> out;
  for (const auto& node : tree.nodes)
    if (node->ChildCount() == 0) out[node->name] = node->depth;
  return out;
}

TTree Read(const std::string& text) {
  TTree tree;
  EXPECT_TRUE(tree.ReadBrackets(text));
  return tree;
}

}  // namespace

TEST(LayoutTree, ExampleTreePutsTheLastLeafOnTopAndInnerNodesBetweenTheirChildren) {
  const TTree tree = Laid("((A:0.1,B:0.2):0.1,C:0.3);");
  // The root lies halfway between C and its inner child: (2.5 + 1) / 2.
  EXPECT_EQ(std::tuple(N(tree, "C").yPos, N(tree, "A").yPos, N(tree, "B").yPos, tree.At(1)->yPos,
                       tree.At(0)->yPos, tree.maxYPos),
            std::tuple(1.0, 2.0, 3.0, 2.5, 1.75, 3.0));
  EXPECT_NEAR(N(tree, "A").depth, 0.2, 1e-12);
  EXPECT_NEAR(N(tree, "B").depth, 0.3, 1e-12);
  EXPECT_NEAR(tree.At(1)->depth, 0.1, 1e-12);
  EXPECT_NEAR(tree.maxDepth, 0.3, 1e-12);
  EXPECT_EQ(tree.layoutLeafCount, 3);
}

TEST(LayoutTree, WithoutLengthsEdgesGetOneOverTheLeafsEdgeCountAndAChildlessInnerNodeIsAnError) {
  // A: 2 edges -> 1/2 each; then B: 3 edges -> 1/3 on B, anc2 and anc1 (overwriting A's);
  // C likewise; D: 1 edge -> 1.
  const TTree tree = Laid("((A,(B,C)),D);");
  EXPECT_NEAR(N(tree, "A").BranchLength(), 0.5, 1e-12);
  EXPECT_NEAR(N(tree, "B").depth, 1, 1e-12);
  EXPECT_NEAR(N(tree, "A").depth, 0.5 + 1.0 / 3, 1e-12);
  EXPECT_NEAR(N(tree, "D").depth, 1, 1e-12);
  // The parent's side of an edge holds the same length.
  EXPECT_NEAR(tree.At(0)->links[0].branchLength, 1.0 / 3, 1e-12);
  // A tree with one positive length keeps its lengths.
  const TTree some = Laid("(A:0,B:0.5,C);");
  EXPECT_EQ(N(some, "A").BranchLength(), 0);
  TTree tree2;
  ASSERT_TRUE(tree2.ReadBrackets("((),A);"));
  EXPECT_EQ(LayoutTree(tree2), "Tree error!");
}

TEST(TreeGeometry, ScalesDepthAndRowsToTheDrawingSize) {
  const TTree tree = Laid("((A:0.1,B:0.2):0.1,C:0.3);");
  const TreeGeometry g(tree, 300, 150, 1, 1);  // sx = 300 / 0.3 = 1000, sy = 150 / 3 = 50
  EXPECT_EQ(g.X(N(tree, "A").depth), 206);     // 0.2 * 1000 + 1 + 5
  EXPECT_EQ(g.Y(N(tree, "A").yPos), 121);      // 2 * 50 + 1 + 20
  EXPECT_EQ(g.Y(tree.At(0)->yPos), 108);       // 1.75 * 50 + 21 = 108.5, half to even
}

TEST(SupportPercent, ProportionsShowAsPercent) {
  EXPECT_DOUBLE_EQ(SupportPercent(0.95), 95);
  EXPECT_DOUBLE_EQ(SupportPercent(87), 87);
  EXPECT_DOUBLE_EQ(SupportPercent(-1), -1);
}

// Depths worked out by hand: the root halves the outgroup's edge (5 -> 2.5 + 2.5).
TEST(RootOnLeaves, NeighbourJoiningTreeIsRootedHalfwayAlongTheOutgroupEdge) {
  TTree tree = Read("((A:1,B:2):3,C:4,(O1:1,O2:1):5);");
  const int before = tree.Count();
  EXPECT_EQ(RootOnLeaves(tree, {"o1", "O2"}), RootOutcome::Rooted);
  ASSERT_EQ(tree.Roots().size(), 1u);
  EXPECT_EQ(tree.Roots()[0]->ChildCount(), 2);
  EXPECT_EQ(tree.Count(), before + 1);  // the old root keeps three neighbours
  const std::map<std::string, double> expected{
      {"A", 6.5}, {"B", 7.5}, {"C", 6.5}, {"O1", 3.5}, {"O2", 3.5}};
  EXPECT_EQ(LeafDepths(tree), expected);
  // Rooted there already: nothing moves.
  EXPECT_EQ(RootOnLeaves(tree, {"O1", "O2"}), RootOutcome::Rooted);
  EXPECT_EQ(tree.Count(), before + 1);
  EXPECT_EQ(LeafDepths(tree), expected);
}

TEST(RootOnLeaves, OldRootIsJoinedIntoOneEdgeAndLeavesThatAreNoCladeAreRefused) {
  TTree tree = Read("((A:1,B:1):1,(C:1,O:3):1);");
  Node* ab = tree.At(tree.FindByName("A"))->Parent();
  ab->support = 0.9;
  const int before = tree.Count();
  EXPECT_EQ(RootOnLeaves(tree, {"O"}), RootOutcome::Rooted);
  EXPECT_EQ(tree.Count(), before);  // one root gone, one come
  EXPECT_EQ(LeafDepths(tree),
            (std::map<std::string, double>{{"A", 4.5}, {"B", 4.5}, {"C", 2.5}, {"O", 1.5}}));
  EXPECT_EQ(tree.At(tree.FindByName("A"))->Parent()->support, 0.9);
  EXPECT_DOUBLE_EQ(tree.At(tree.FindByName("A"))->Parent()->BranchLength(), 2.0);
  TTree tree2 = Read("((A:1,B:2):3,C:4,(O1:1,O2:1):5);");
  EXPECT_EQ(RootOnLeaves(tree2, {"Z"}), RootOutcome::NoLeaf);
  EXPECT_EQ(RootOnLeaves(tree2, {"A", "O1"}), RootOutcome::NotAClade);
  // Then above the first of them, A: 0.5 below the root.
  EXPECT_DOUBLE_EQ(LeafDepths(tree2).at("A"), 0.5);
}

TEST(ScaleBarLength, OneTwoOrFiveTimesAPowerOfTenUpToAQuarterOfTheSpan) {
  EXPECT_DOUBLE_EQ(ScaleBarLength(0.37), 0.05);
  EXPECT_DOUBLE_EQ(ScaleBarLength(10), 2);
  EXPECT_DOUBLE_EQ(ScaleBarLength(4), 1);
  EXPECT_DOUBLE_EQ(ScaleBarLength(0.0021), 0.0005);
  EXPECT_EQ(ScaleBarLength(0), 0);
}
