// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "trees/SplitSupport.h"
#include "trees/TreeUnit.h"

namespace {

// Reports a parse failure through EXPECT_TRUE yet still returns the tree, so the calling test goes
// on and fails on its own checks.
TTree Read(std::string_view text) {
  TTree tree;
  EXPECT_TRUE(tree.ReadBrackets(text));
  return tree;
}

}  // namespace

TEST(TTreeLink, EdgeIsStoredAtBothEndsNegativeLengthsBecomeZeroAndRelinkingMovesTheChild) {
  TTree tree;
  Node* p = tree.At(tree.NewNode("P", 0, 0));
  Node* c = tree.At(tree.NewNode("C", 0, 0));
  // A negative length is stored as 0; the parent's side of the edge records c as a child.
  tree.Link(p, c, -0.5);
  ASSERT_EQ(p->links.size(), 1u);
  EXPECT_EQ(std::tuple(p->links[0].isParent, p->links[0].other, c->Parent(), c->BranchLength()),
            std::tuple(false, c, p, 0.0));
  // Linking the same pair again with NaN leaves c with length 0, not NaN.
  tree.Link(p, c, std::nan(""));
  EXPECT_EQ(c->BranchLength(), 0);
  TTree tree2;
  Node* p1 = tree2.At(tree2.NewNode("P1", 0, 0));
  Node* p2 = tree2.At(tree2.NewNode("P2", 0, 0));
  Node* c2 = tree2.At(tree2.NewNode("C", 0, 0));
  tree2.Link(p1, c2, 1);
  // Giving c2 a second parent moves it: p1 loses its only child and c2 still holds one link, now
  // to p2 with length 2.
  tree2.Link(p2, c2, 2);
  EXPECT_EQ(std::tuple(c2->Parent(), c2->links.size(), p1->ChildCount()), std::tuple(p2, 1ul, 0));
  EXPECT_EQ(p2->Children(), std::vector<Node*>{c2});
  EXPECT_DOUBLE_EQ(c2->BranchLength(), 2);
}

TEST(TTreeUnlink, RemovesBothEndsAndIgnoresBadIndexes) {
  TTree tree = Read("((A,B),C);");
  Node* inner = tree.At(1);
  // In ((A,B),C); anc1 is node 1 with three links; indexes 5 and -1 match none of them and change
  // nothing.
  tree.Unlink(inner, 5);
  tree.Unlink(inner, -1);
  EXPECT_EQ(inner->links.size(), 3u);
  tree.Unlink(inner, 0);  // its parent link
  EXPECT_EQ(inner->Parent(), nullptr);
  EXPECT_EQ(tree.At(0)->Children(), std::vector<Node*>{tree.At(4)});
  tree.ClearEdges();
  EXPECT_EQ(tree.Roots().size(), 5u);
}

TEST(TTreeLookups, IndexOfAndFindByNameTakeTheLastMatchIgnoringCase) {
  TTree tree = Read("(a,B,A);");
  // The root is 0, then a, B, A: "A" matches nodes 1 and 3 and the last, 3, wins.
  EXPECT_EQ(std::tuple(tree.FindByName("A"), tree.FindByName("b"), tree.FindByName("Z")),
            std::tuple(3, 2, -1));
  Node stranger;
  EXPECT_EQ(std::tuple(tree.IndexOf(tree.At(2)), tree.IndexOf(&stranger)), std::tuple(2, -1));
  EXPECT_EQ(std::tuple(tree.At(-1), tree.At(4)), std::tuple(nullptr, nullptr));
}

TEST(TTreeSplits, SubtreeAndLeafSetsPerNodeAndCompareFindsTheSameLeafSetsInTheOtherTree) {
  TTree tree = Read("((A,B),(C,D));");  // anc0, anc1, A, B, anc2, C, D
  tree.ComputeSplits();
  // segments[0] holds anc2 and its subtree (4, 5, 6); segments[1] holds only its leaves C and D.
  const Segment& inner = tree.At(4)->segments[0];
  EXPECT_TRUE(inner.Test(4) && inner.Test(5) && inner.Test(6));
  EXPECT_EQ(inner.Count(), 3);
  const Segment& leaves = tree.At(4)->segments[1];
  EXPECT_FALSE(leaves.Test(4));
  EXPECT_EQ(leaves.Count(), 2);
  EXPECT_EQ(std::tuple(tree.At(0)->segments[0].Count(), tree.At(0)->segments[1].Count(),
                       tree.At(2)->segments[1].Count()),
            std::tuple(7, 4, 1));
  // Same leaves at the same indexes, different groupings.
  TTree one, two;
  // Both trees get leaves A..D at indexes 0..3, so join's new u and root land at 4 and 5 in each.
  for (TTree* t : {&one, &two}) t->LeavesFromNames({"A", "B", "C", "D"});
  auto join = [](TTree& t, int x, int y, int z, int w) {
    Node* u = t.At(t.NewNode("u", 0, 0));
    Node* root = t.At(t.NewNode("root", 0, 0));
    t.Link(u, t.At(x), 1);
    t.Link(u, t.At(y), 1);
    t.Link(root, u, 1);
    t.Link(root, t.At(z), 1);
    t.Link(root, t.At(w), 1);
  };
  join(one, 0, 1, 2, 3);  // (A,B) together
  join(two, 0, 2, 1, 3);  // (A,C) together
  one.ComputeSplits();
  two.ComputeSplits();
  std::vector<bool> result(6);
  // Only u differs: AB|CD has no match in two, whose u groups A with C.
  one.CompareSplits(two, true, result);
  EXPECT_EQ(result, (std::vector<bool>{true, true, true, true, false, true}));
  std::vector<bool> self(6);
  one.CompareSplits(one, false, self);
  EXPECT_EQ(self, std::vector<bool>(6, true));
}

TEST(TTreeLeavesBelow, CountsLeavesMarksTheirNamesAndFindsTheSmallestPositiveLength) {
  TTree tree = Read("((A,B),(C,D));");
  std::vector<bool> marks(3, false);
  // Below anc2 lie C and D; marks follow the name list, so D and C are true and A false.
  EXPECT_EQ(tree.LeavesBelow(tree.At(4), {"D", "A", "C"}, marks), 2);
  EXPECT_EQ(marks, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(tree.LeavesBelow(tree.At(0), {}, marks), 4);
  // The smallest length above zero, or -1.
  EXPECT_DOUBLE_EQ(Read("(A:0,B:0.5,(C:0.2,D:0.7):0.3);").MinPositiveLength(), 0.2);
  EXPECT_DOUBLE_EQ(Read("(A,B,C);").MinPositiveLength(), -1);
}

TEST(TTreeResolveMultifurcations, PairsChildrenUnderNewNodesKeepingPathLengths) {
  TTree tree = Read("(A:1,B:2,C:3,D:4);");
  // Each new edge takes 0.1 off its children's edges, so root to A stays 0.1 + 0.9 = 1.
  tree.ResolveMultifurcations(0.1);
  ASSERT_EQ(tree.Count(), 7);
  EXPECT_EQ(std::tuple(tree.At(5)->name, tree.At(6)->name), std::tuple("node_6", "node_7"));
  EXPECT_EQ(tree.WriteBrackets(false), "((A:0.9,B:1.9):0.1,(C:2.9,D:3.9):0.1);");
  // A length shorter than the new edge becomes 0, not negative.
  TTree shortOnes = Read("(A:0.05,B,C);");
  // For A, 0.05 - 0.1 is clamped to 0; B and C have no length and stay at 0.
  shortOnes.ResolveMultifurcations(0.1);
  EXPECT_EQ(shortOnes.WriteBrackets(false), "(C:0,(A:0,B:0):0.1);");
}

TEST(WriteNexusAndPag, NexusNumbersLeavesFromOnePagCountsParentsFromTheEnd) {
  TTree tree = Read("((A:0.1,'B b':0.2):0.1,C:0.3);");
  // Leaves are numbered 1..3 in tree order; the translate list keeps the quoted name and the tree
  // uses the numbers.
  EXPECT_EQ(tree.WriteNexus(),
            "#NEXUS\r\nbegin trees;\r\ntranslate\r\n1 A,\r\n2 'B b',\r\n3 C;\r\n"
            "tree No_001 = ((1:0.1,2:0.2):0.1,3:0.3);\r\nend;");
  // WriteNexus also stores each leaf's number on the node: C, index 4, gets 3.
  EXPECT_EQ(tree.At(4)->translateId, 3);
  // PAG lists leaves then inner nodes with parent numbers counted from the end:
  // anc0=5 anc1=4 A=3 B=2 C=1.
  EXPECT_EQ(Read("((A:0.1,B:0.2):0.1,C:0.3);").WritePag(),
            "#PAG\r\n3 0\r\nA, 4, 0.1\r\nB, 4, 0.2\r\nC, 5, 0.3\r\n4, 5, 0.1\r\n");
}

TEST(AssignSplitSupport, ShareOfReplicatesHoldingTheSameBipartitionAndNoneWithoutReplicates) {
  TTree tree = Read("((A,B),C,(D,E));");
  // Splits AB|CDE and DE|ABC. The second replicate is rooted elsewhere but holds AB|CDE
  // (as the complement CDE); the third holds DE|ABC only; the last lacks leaf E.
  const TTree r1 = Read("((B,A),C,(E,D));");
  const TTree r2 = Read("(((C,D),E),A,B);");
  const TTree r3 = Read("((A,C),B,(D,E));");
  const TTree r4 = Read("((A,B),C,D);");
  // (A,B): r1 and r2, 2/4; (D,E): r1 and r3, 2/4; r4, lacking E, matches neither yet still counts
  // in the 4.
  AssignSplitSupport(tree, {&r1, &r2, &r3, &r4});
  EXPECT_DOUBLE_EQ(tree.At(1)->support, 2.0 / 4);  // (A,B)
  EXPECT_DOUBLE_EQ(tree.At(5)->support, 2.0 / 4);  // (D,E)
  EXPECT_DOUBLE_EQ(tree.At(0)->support, -1);       // the root has no edge above
  // Support 0.5 is written as 50 before the inner node's length.
  EXPECT_EQ(tree.WriteBrackets(false), "((A:0,B:0)50:0,C:0,(D:0,E:0)50:0);");
  TTree tree2 = Read("((A,B)0.7,C,D);");
  // With no replicates the support read from the text, 0.7, stays.
  AssignSplitSupport(tree2, {});
  EXPECT_DOUBLE_EQ(tree2.At(1)->support, 0.7);
}
