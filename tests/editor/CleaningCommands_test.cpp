// SPDX-License-Identifier: GPL-3.0-or-later
// Gap, end and N cleaning, padding and the row-wise removals.
#include "editor/CleaningCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "EditorCommandFixture.h"
#include "model/ModelChecks.h"

TEST(SharedGapsCommand, ScopeQuestionDecidesTheDatasetsAndTheProjectVariantAsksItsOwn) {
  CommandFixture f;
  f.AddDataset("D1", {{"a", "A-C"}, {"b", "G-T"}});
  f.AddDataset("D2", {{"c", "A--C"}, {"d", "G--T"}});
  EXPECT_EQ(RemoveSharedGaps(f.ctx), 2);
  EXPECT_EQ(f.Questions().at(0),
            "Proceed with all datasets in the project?\r\n(will remove any gaps(-) that are "
            "present in all sequences)\r\n\r\nPress NO to delete gaps only in the current "
            "dataset");
  EXPECT_EQ(std::tuple(RowLetters(f.Ds(0)), RowLetters(f.Ds(1)), f.svc.progress.statuses.at(0)),
            std::tuple((Names{"A-C", "G-T"}), (Names{"AC", "GT"}), "Removing gaps..."));
  ASSERT_TRUE(f.Ds(1).Undo());
  f.Answer({true});
  EXPECT_EQ(RemoveSharedGaps(f.ctx), 3);
  EXPECT_EQ(RowLetters(f.Ds(0)), (Names{"AC", "GT"}));
  CommandFixture f2;
  f2.AddDataset("D1", {{"a", "A-C"}, {"b", "G-T"}});
  EXPECT_EQ(RemoveSharedGapsInProject(f2.ctx), -1);
  EXPECT_EQ(f2.Questions().at(0),
            "Remove gaps present in all sequences?\r\n(Will be done for all datasets in the "
            "project)");
  EXPECT_EQ(f2.Row(1).letters, "A-C");
  EXPECT_FALSE(f2.ctx.modified);
  f2.Answer({true});
  EXPECT_EQ(RemoveSharedGapsInProject(f2.ctx), 1);
  EXPECT_EQ(f2.Row(1).letters, "AC");
}

TEST(CutEndsCommand, CutEndsPadNRunsAndRowRemovals) {
  CommandFixture f;
  f.AddDataset("D1", {{"a", "ACGTAC"}, {"b", "GTA"}});
  f.Row(2).columnShift = 2;
  f.Answer({true, false});
  ASSERT_TRUE(CutEndsToEqualLength(f.ctx));
  EXPECT_EQ(f.Questions(), (Names{"Proceed with removing seq ends to make seq equal length?",
                                  "Cut CDS to full codons?"}));
  EXPECT_EQ(RowLetters(f.Ds()), (Names{"GTA", "GTA"}));
  const auto& st = f.svc.progress.statuses;
  EXPECT_NE(std::find(st.begin(), st.end(), "Removing seq ends from D1"), st.end());
  EXPECT_FALSE(CutEndsToEqualLength(f.ctx));  // No: nothing
  CommandFixture g;
  TDataSeq& gds = g.AddDataset("D", {{"a", "ACGT"}, {"b", "AC"}});
  ASSERT_TRUE(PadWithNs(g.ctx));
  EXPECT_EQ(g.Row(2).Length(), 4);
  ASSERT_TRUE(gds.Undo());
  ASSERT_TRUE(PadWithGapLetters(g.ctx));
  EXPECT_EQ(g.Row(2).letters, "AC--");
  EXPECT_TRUE(g.Questions().empty());
  CommandFixture n;
  n.AddDataset("D1", {{"a", "NNnACGTN"}, {"b", "ACGT"}, {"c", "NNNN"}});
  n.AddDataset("D2", {{"d", "nACnn"}});
  EXPECT_EQ(DeleteLeadingNs(n.ctx), 3);
  EXPECT_EQ(RowLetters(n.Ds(0)), (Names{"ACGTN", "ACGT", "N"}));
  EXPECT_EQ(n.Row(1, 0).columnShift, 3);  // the letters stay in their columns
  EXPECT_EQ(DeleteTrailingNs(n.ctx), 2);
  EXPECT_EQ(RowLetters(n.Ds(0)), (Names{"ACGT", "ACGT", "N"}));
  EXPECT_EQ(n.Row(1, 1).letters, "AC");
  EXPECT_TRUE(n.Questions().empty());
  EXPECT_FALSE(n.Ds(0).HasUndo());
  EXPECT_TRUE(n.ctx.modified);
  CommandFixture ng;
  TDataSeq& ngds = ng.AddDataset("D", {{"a", "A-C-"}, {"b", "AN-N"}});
  ng.Row(1).quality = {1, 2, 3, 4};
  ng.Row(1).traceA = {1};
  ng.Row(1).peakPos = {1};
  ng.Row(1).hasTrace = true;
  ASSERT_TRUE(RemoveChromatograms(ng.ctx));
  ASSERT_TRUE(RemoveBaseQualities(ng.ctx));
  EXPECT_FALSE(ng.Row(1).hasTrace);
  EXPECT_TRUE(ng.Row(1).quality.empty());
  ASSERT_TRUE(RemoveGapsFromSelected(ng.ctx));
  EXPECT_EQ(std::tuple(ng.Row(1).letters, ng.Row(2).letters), std::tuple("AC", "AN-N"));
  ASSERT_TRUE(ngds.Undo());
  EXPECT_EQ(ng.Row(1).letters, "A-C-");
  ng.ctx.locked = true;
  EXPECT_FALSE(RemoveGapsFromSelected(ng.ctx) || DeleteLeadingNs(ng.ctx));
}
