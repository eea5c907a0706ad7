// SPDX-License-Identifier: GPL-3.0-or-later
// Name commands: prefixes, cuts and the rule that names never become duplicates.
#include "editor/NameCommands.h"

#include <gtest/gtest.h>

#include "EditorCommandFixture.h"
#include "model/ModelChecks.h"

TEST(CutNamesCommand, CutsPrefixesAndRowCommandsKeepNamesUnique) {
  CommandFixture f;
  f.AddDataset("D1", {{"pop1_ind7", "A"}, {"abc_", "A"}, {"x_y_z", "A"}});
  f.AddDataset("D2", {{"ind7", "A"}});
  EXPECT_EQ(CutSequenceNames(f.ctx, NameCut::BeforeFirstUnderscore), 2);
  EXPECT_EQ(RowNames(f.Ds(0)), (Names{"ind7", "abc_", "y_z"}));
  EXPECT_EQ(RowNames(f.Ds(1)), (Names{"ind7"}));
  EXPECT_TRUE(f.Questions().empty());
  EXPECT_EQ(f.Ds(0).RowByName("IND7"), 1);  // the lookups follow the new names
  EXPECT_TRUE(f.ctx.modified);
  CommandFixture f2;
  TDataSeq& ds =
      f2.AddDataset("D", {{"ind7", "A"}, {"pop1_ind7", "A"}, {"ind7~1", "A"}, {"pop2_ind7", "A"}});
  EXPECT_EQ(CutSequenceNames(f2.ctx, NameCut::BeforeFirstUnderscore), 2);
  EXPECT_EQ(RowNames(ds), (Names{"ind7", "ind7~2", "ind7~1", "ind7~3"}));
  CommandFixture g;
  TDataSeq& gds =
      g.AddDataset("D", {{"a_b_c", "A"}, {"_x", "A"}, {"seq one two", "A"}, {" lead", "A"}});
  EXPECT_EQ(CutSequenceNames(g.ctx, NameCut::AfterLastUnderscore), 1);
  EXPECT_EQ(CutSequenceNames(g.ctx, NameCut::AfterFirstSpace), 1);
  EXPECT_EQ(RowNames(gds), (Names{"a_b", "_x", "seq", " lead"}));
  CommandFixture g2;
  g2.AddDataset("geneA_1", {});
  g2.AddDataset("geneA_2", {});
  g2.AddDataset("plain", {});
  EXPECT_EQ(CutDatasetNames(g2.ctx, NameCut::AfterLastUnderscore), 2);
  EXPECT_EQ(g2.project.DatasetAt(0)->dsName, "geneA");
  EXPECT_EQ(g2.project.DatasetAt(1)->dsName, "geneA~1");
  EXPECT_EQ(CutDatasetNames(g2.ctx, NameCut::BeforeFirstUnderscore), 0);
  CommandFixture pf;
  pf.AddDataset("D1", {{"a", "A"}});
  pf.AddDataset("D2", {{"a", "A"}, {"D2_a", "A"}});
  EXPECT_EQ(PrefixSeqNamesWithDatasetName(pf.ctx), 2);
  EXPECT_EQ(pf.Questions(), Names{"Proceed with all datasets in the project?"});
  EXPECT_EQ(RowNames(pf.Ds(1)), (Names{"D2_a~1", "D2_D2_a"}));
  EXPECT_EQ(RowNames(pf.Ds(0)), (Names{"a"}));
  pf.Answer({true, true});
  EXPECT_EQ(PrefixSeqNamesWithAt(pf.ctx), 3);
  EXPECT_EQ(AppendSeqNamesWithAt(pf.ctx), 3);
  EXPECT_EQ(RowNames(pf.Ds(0)), (Names{"@a@"}));
  EXPECT_EQ(pf.svc.progress.statuses.back(), "Processing dataset D2");
  pf.Answer({false});
  EXPECT_EQ(AppendDatasetNamesWithAt(pf.ctx), 1);
  pf.Answer({true});
  EXPECT_EQ(PrefixDatasetNamesWithAt(pf.ctx), 2);
  EXPECT_EQ(pf.project.DatasetAt(0)->dsName, "@D1");
  EXPECT_EQ(pf.project.DatasetAt(1)->dsName, "@D2@");
  CommandFixture pg;
  TDataSeq& pgds = pg.AddDataset("D", {{"p_a b", "A"}, {"q_c d", "A"}});
  pgds.Select(2);
  ASSERT_TRUE(WhitespacesFromSeqNames(pg.ctx));
  ASSERT_TRUE(PrefixFromSeqNames(pg.ctx));
  EXPECT_EQ(RowNames(pgds), (Names{"p_a b", "c_d"}));
  CommandFixture empty;
  EXPECT_FALSE(WhitespacesFromSeqNames(empty.ctx));
  EXPECT_EQ(CutSequenceNames(empty.ctx, NameCut::AfterFirstSpace), 0);
  EXPECT_EQ(empty.project.DatasetCount(), 0);
}
