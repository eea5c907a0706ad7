// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <tuple>

#include "model/ModelChecks.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"
#include "support/TestText.h"
#include "trees/TreeTable.h"
#include "trees/TreeTexts.h"

TEST(ExtractTree, TakesTheTextFromTheFirstBracketCountingCurlyAndTreeSquareBracketsAsRound) {
  // Text before the first bracket and everything after the tree's semicolon are dropped.
  EXPECT_EQ(ExtractTree("name ((A,B),C); rest (D,E);"), "((A,B),C);");
  // A quoted name is skipped whole, so its bracket and semicolon do not start or end the tree.
  EXPECT_EQ(ExtractTree("'a (tricky; name' ((A,B),C);"), "((A,B),C);");
  EXPECT_EQ(ExtractTree("(A,'x;y',B);"), "(A,'x;y',B);");
  // Square and curly brackets come out round, nested ones too.
  EXPECT_EQ(ExtractTree("x [[A,B],(C,D)];"), "((A,B),(C,D));");
  EXPECT_EQ(ExtractTree("{A,(B,C)};"), "(A,(B,C));");
  EXPECT_EQ(ExtractTree("x {A,[B,C],(D,E)};"), "(A,(B,C),(D,E));");
  // Keeps comments and refuses texts without a tree.
  EXPECT_EQ(ExtractTree("tree t = [&R] ((A[&x=1]:0.1,B),C);"), "((A[&x=1]:0.1,B),C);");
  // Each text here yields no tree; the last two leave a quote or a comment open.
  for (const char* text :
       {"", "no tree here;", "((A,B),C)", "((A,B),C;", "(A,B));", "{A,B};", "('A,B);", "(A[,B);"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ExtractTree(text).has_value());
  }
}

TEST(SplitTreeFile, OneRowPerSemicolonSplitAtTheFirstBracket) {
  // Each semicolon ends a row: the name is the text before the first bracket, the line break
  // inside two is removed, and square brackets stay as they are.
  const std::string file = "one ((A,B),C);\r\ntwo (D,\r\nE);\nthree [F,G];\x1a\r\n";
  EXPECT_EQ(
      SplitTreeFile(file),
      (std::vector<NamedTree>{{"one", "((A,B),C);"}, {"two", "(D,E);"}, {"three", "[F,G];"}}));
  // Text after the last semicolon still makes a row, with an empty tree; blank text makes none.
  EXPECT_EQ(SplitTreeFile("(A,B);junk"), (std::vector<NamedTree>{{"", "(A,B);"}, {"junk", ""}}));
  EXPECT_TRUE(SplitTreeFile(" \r\n").empty());
}

TEST(ReadNexusTrees, TranslatesLeafNumbersOfARealFileAndOfWhatWriteNexusWrote) {
  const std::string text = ReadWhole(std::string(NODRIX_TEST_DATA) + "/test_Nexus_input.nex");
  ASSERT_FALSE(text.empty());
  RecordingMessages messages;
  // The file holds three trees and reading it reports no errors.
  const std::vector<NamedTree> trees = ReadTreeFile(text, &messages);
  ASSERT_EQ(trees.size(), 3u);
  EXPECT_EQ(std::tuple(messages.errors.empty(), trees[0].name), std::tuple(true, "tree1"));
  // Leaf numbers are replaced by names; a quote inside a quoted name stays doubled.
  EXPECT_EQ(trees[0].text,
            "('isn''that [a] strange name?':0,('one should be punished, for (that)!':0,"
            "t1:0):0,('t2 the name':0,(t8:0,t9:0,(t6:0,(t7:0,"
            "t5:0):0):0):0):0);");
  // Supports 12, 33, 3 and 10 are above 1 and not written; 1 and 0.3 become 100 and 30.
  EXPECT_EQ(trees[2].text,
            "('isn''that [a] strange name?':0,('one should be punished, for (that)!':0.5,"
            "('t2 the name':0.3,(t8:1.2,t9:3.4,(t6:1,(t7:99.9,(t5:99,t1:0.98)"
            ":13):0.44)100:2):4)30:0.4):100);");
  TTree tree;
  // Leaves named 3, 1 and 2 are written as 1, 2, 3; reading must turn each back into its own name
  // to give the same text.
  ASSERT_TRUE(tree.ReadBrackets("((3:0.1,1:0.2):0.1,2:0.3);"));
  const std::string expected = tree.WriteBrackets(false);
  const std::vector<NamedTree> back = ReadTreeFile(tree.WriteNexus(), nullptr);
  ASSERT_EQ(back.size(), 1u);
  // The tree keeps the No_001 name WriteNexus gave it.
  EXPECT_EQ(back[0], (NamedTree{"No_001", expected}));
}

TEST(ReadPag, ReadsBackWhatWritePagWroteAndRefusesDamagedListsWithTheLine) {
  TTree tree;
  ASSERT_TRUE(tree.ReadBrackets("((A:0.1,B:0.2):0.1,C:0.3);"));
  std::optional<TTree> back = ReadPag(tree.WritePag(), nullptr);
  ASSERT_TRUE(back.has_value());
  // Leaf rows come first, so C (row 3) is met under the root before the inner node (row 4).
  EXPECT_EQ(back->WriteBrackets(false), "(C:0.3,(A:0.1,B:0.2):0.1);");
  // ReadTreeFile finds the parent list after a leading blank line and names its one tree PAG.
  EXPECT_EQ(ReadTreeFile("\r\n" + tree.WritePag(), nullptr),
            (std::vector<NamedTree>{{"PAG", "(C:0.3,(A:0.1,B:0.2):0.1);"}}));
  struct Case {
    const char* text;
    const char* error;
  };
  // Each damaged list gives one error naming its line: the header, the leaf count, too few leaf
  // rows (reported at the line after them), a bad length, missing commas, a cycle 4 -> 5 -> 4, and
  // a node that is its own parent.
  for (const Case& c :
       {Case{"#PAX\n", "PAG tree, line 1: expected \"#PAG\""},
        Case{"#PAG\nthree 0\n",
             "PAG tree, line 2: expected the number of leaves, found \"three 0\""},
        Case{"#PAG\n3 0\nA, 4, 0.1\n", "PAG tree, line 4: expected 3 leaves, found 1"},
        Case{"#PAG\n1 0\nA, 2, x\n", "PAG tree, line 3: branch length \"x\" is not a number"},
        Case{"#PAG\n1 0\nA 2 0.1\n", "PAG tree, line 3: expected \"child, parent, length\""},
        Case{"#PAG\n1 0\nA, 2, 0.1\n2, 3, 1\n4, 5, 1\n5, 4, 1\n",
             "PAG tree, line 7: the parent list holds a cycle"},
        Case{"#PAG\n1 0\nA, 2, 0.1\n2, 2, 1\n",
             "PAG tree, line 4: node listed twice or as its own parent"}}) {
    SCOPED_TRACE(c.text);
    RecordingMessages messages;
    EXPECT_FALSE(ReadPag(c.text, &messages).has_value());
    EXPECT_EQ(messages.errors, (Names{c.error}));
  }
}

TEST(ReadTreeFile, EveryTruncationOfTheNexusSampleAndAParentListReadsWithoutCrashing) {
  const std::string nexus = ReadWhole(std::string(NODRIX_TEST_DATA) + "/test_Nexus_input.nex");
  TTree tree;
  ASSERT_TRUE(tree.ReadBrackets("((A:0.1,B:0.2):0.1,C:0.3);"));
  const std::string pag = tree.WritePag();
  for (const std::string& text : {nexus, pag}) {
    // Every prefix of both texts, from empty to whole, is read; none may give more than three
    // trees.
    for (std::size_t n = 0; n <= text.size(); ++n) {
      RecordingMessages messages;
      const std::vector<NamedTree> trees =
          ReadTreeFile(std::string_view(text).substr(0, n), &messages);
      EXPECT_LE(trees.size(), 3u);
    }
  }
  // A parent list cut inside its leaf rows says so.
  RecordingMessages messages;
  // Cutting before B's row leaves one leaf row of the 3 the header promises, and no tree.
  EXPECT_TRUE(ReadTreeFile(pag.substr(0, pag.find("B,")), &messages).empty());
  EXPECT_EQ(messages.errors, (Names{"PAG tree, line 4: expected 3 leaves, found 1"}));
}

TEST(TTreeTableAddTree, ReusesTheEmptyRowAndSizesTheDrawingByLeaves) {
  TTreeTable table;
  // The refused text lacks its semicolon; the next tree goes into the row left empty by
  // ClearTrees.
  table.ClearTrees();
  EXPECT_FALSE(table.AddTree("bad", "(A,B)", true, 10));
  EXPECT_TRUE(table.AddTree("one", "x [A,(B,C)];", false, 10));
  ASSERT_EQ(table.RowCount(), 1);
  // Square brackets come out round; vSize is 3 leaves times 10.
  EXPECT_EQ(std::tuple(table.Row(1).text, table.Row(1).vSize), std::tuple("(A,(B,C));", 30));
  EXPECT_EQ(table.Row(1).hSize, -1);
  EXPECT_TRUE(table.AddTree("two", "(D,E);", true, 10));
  EXPECT_EQ(std::tuple(table.RowCount(), table.Current()), std::tuple(2, 2));
}

TEST(TTreeTableEdit, StartsWithTheExampleSelectsAroundBothEndsDeletesInsertsAndAppends) {
  TTreeTable table;
  ASSERT_EQ(table.RowCount(), 1);
  EXPECT_EQ(std::tuple(table.Row(1).name, table.Row(1).text, table.Status()),
            std::tuple("Example", "((A:0.1,B:0.2):0.1,C:0.3);", "Current tree: #1 Example"));
  table.AddTree("two", "(D,E);", false, 10);
  table.AddTree("three", "(F,G);", false, 10);
  // Selection wraps: past the end gives row 1, and 0 gives the last row.
  EXPECT_EQ(table.SelectTree(4), 1);
  EXPECT_EQ(table.SelectTree(0), 3);
  EXPECT_EQ(table.Status(), "Current tree: #3 three");
  // Deleting the last row leaves two and makes the new last current.
  table.DeleteCurrent();
  EXPECT_EQ(std::tuple(table.RowCount(), table.Current()), std::tuple(2, 2));
  table.SelectTree(1);
  // The new empty row takes the current place 1 and pushes Example to 2.
  table.InsertAtCurrent();
  ASSERT_EQ(table.RowCount(), 3);
  EXPECT_EQ(std::tuple(table.Row(1).name, table.Row(2).name), std::tuple("", "Example"));
  table.AppendEmpty();
  EXPECT_EQ(table.RowCount(), 4);
  // Deleting the only tree leaves one empty row.
  TTreeTable single;
  single.DeleteCurrent();
  ASSERT_EQ(single.RowCount(), 1);
  EXPECT_EQ(std::tuple(single.Row(1).text, single.Current()), std::tuple("", 1));
}

TEST(TTreeTableFiles, SavedTreesOpenAgainInEveryForm) {
  TTreeTable table;
  // Newick writes every row; Nexus and the parent list write only the current tree.
  table.AddTree("second tree", "((D:1,E:2):0.5,F:3);", false, 10);
  const auto newick = table.SaveText(TreeFileFormat::Newick);
  ASSERT_TRUE(newick);
  EXPECT_EQ(*newick, "Example ((A:0.1,B:0.2):0.1,C:0.3);\r\nsecond tree ((D:1,E:2):0.5,F:3);\r\n");
  TTreeTable back;
  back.LoadFile(*newick, nullptr);
  ASSERT_EQ(back.RowCount(), 2);
  EXPECT_EQ(back.Row(2).name, "second tree");
  EXPECT_EQ(back.Row(2).text, "((D:1,E:2):0.5,F:3);");
  table.SelectTree(2);
  const auto nexus = table.SaveText(TreeFileFormat::Nexus);
  ASSERT_TRUE(nexus);
  back.LoadFile(*nexus, nullptr);
  ASSERT_EQ(back.RowCount(), 1);
  // Lengths come back as written: 1, 2 and 0.5.
  EXPECT_EQ(back.Row(1).text, "((D:1,E:2):0.5,F:3);");
  const auto pag = table.SaveText(TreeFileFormat::Pag);
  ASSERT_TRUE(pag);
  back.LoadFile(*pag, nullptr);
  // Leaf rows are read first, so F is met under the root before the inner node.
  EXPECT_EQ(back.Row(1).text, "(F:3,(D:1,E:2):0.5);");
  // An unreadable current tree writes nothing in the two forms that need the tree.
  table.CurrentRow().text = "(D,E";
  EXPECT_FALSE(table.SaveText(TreeFileFormat::Pag) || table.SaveText(TreeFileFormat::Nexus));
}

TEST(TTreeTableBifurcate, AsksThenSplitsWithATenthOfTheShortestLength) {
  TTreeTable table;
  table.CurrentRow().text = "(A:1,B:2,C:0.5);";
  RecordingMessages no;
  EXPECT_FALSE(table.Bifurcate(no));
  EXPECT_EQ(no.questions, (Names{"Convert current tree to a bifurcating tree?"}));
  EXPECT_EQ(table.CurrentRow().text, "(A:1,B:2,C:0.5);");
  RecordingMessages yes;
  yes.answers = {true};
  EXPECT_TRUE(table.Bifurcate(yes));
  // The shortest length, 0.5, gives a new edge of 0.05 taken off A and B: 0.95 and 1.95.
  EXPECT_EQ(table.CurrentRow().text, "(C:0.5,(A:0.95,B:1.95):0.05);");
  table.CurrentRow().text = "no tree";
  RecordingMessages bad;
  // Text with no tree is refused with a notice.
  EXPECT_FALSE(table.Bifurcate(bad));
  EXPECT_EQ(bad.notices, (Names{"Error: can not create tree"}));
}
