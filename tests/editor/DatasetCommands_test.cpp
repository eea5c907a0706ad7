// SPDX-License-Identifier: GPL-3.0-or-later
// Dataset and project commands: removals with their questions, splitting, turning, thinning.
#include "editor/DatasetCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "EditorCommandFixture.h"
#include "model/ModelChecks.h"

namespace {

void FourDatasets(CommandFixture& f) {
  for (const char* n : {"D1", "D2", "D3", "D4"}) f.AddDataset(n, {{"s", "ACGT"}});
  f.project.SetCurrent(1);
}
}  // namespace

TEST(RemoveDatasetCommands, DatasetsAnnotationsAndSequencesGoAfterTheirQuestions) {
  CommandFixture f;
  FourDatasets(f);
  EXPECT_EQ(RemoveCurrentDataset(f.ctx), 0);
  EXPECT_EQ(f.Questions().back(),
            "Do you want to permanently remove the dataset D2 ?\r\nPlease note that there is NO "
            "UNDO option to restore a deleted dataset.");
  EXPECT_EQ(f.project.DatasetCount(), 4);
  EXPECT_FALSE(f.ctx.modified);
  f.Answer({true});
  EXPECT_EQ(RemoveDatasetsFromCurrentToEnd(f.ctx), 3);
  EXPECT_EQ(f.Questions().back(),
            "Do you want to permanently remove 3 datasets from current to the end of the "
            "project?\r\nPlease note that there is NO UNDO option to restore a deleted dataset.");
  EXPECT_EQ(DatasetNames(f.project), (Names{"D1"}));
  EXPECT_TRUE(f.ctx.modified);
  CommandFixture h;
  FourDatasets(h);
  h.project.SetCurrent(2);
  h.Answer({true, true});
  EXPECT_EQ(RemoveDatasetsAfterCurrent(h.ctx), 1);
  EXPECT_EQ(h.Questions().back(),
            "You are about to irreversibly delete 1 datasets. Proceed anyway?");
  EXPECT_EQ(RemoveDatasetsBeforeCurrent(h.ctx), 2);
  EXPECT_EQ(h.Questions().back(),
            "You are about to irreversibly delete 2 datasets. Proceed anyway?");
  EXPECT_EQ(DatasetNames(h.project), (Names{"D3"}));
  EXPECT_EQ(RemoveDatasetsAfterCurrent(h.ctx), 0);  // nothing after: no question
  EXPECT_EQ(h.Questions().size(), 2u);
  CommandFixture g;
  FourDatasets(g);
  g.Answer({true});
  EXPECT_EQ(RemoveDatasetsFromCurrentToStart(g.ctx), 2);
  EXPECT_EQ(DatasetNames(g.project), (Names{"D3", "D4"}));
  CommandFixture af;
  af.AddDataset("D1", {{"a", "ACGTACGT"}});
  af.AddDataset("D2", {{"b", "ACGTACGT"}});
  for (int i : {0, 1}) {
    af.Row(1, i).AddRegion(MakeRegion(1, 3, kRegCds, 1));
    af.Row(1, i).AddRegion(MakeRegion(4, 6, kRegIntron));
  }
  EXPECT_FALSE(RemoveAnnotationsInProject(af.ctx, AnnotationRemoval::NonCoding));
  EXPECT_EQ(af.Row(1, 0).regions.size(), 2u);
  af.Answer({true});
  ASSERT_TRUE(RemoveAnnotationsInProject(af.ctx, AnnotationRemoval::NonCoding));
  EXPECT_EQ(af.Questions().back(),
            "Proceed with removing all non-coding regions from the sequences in the "
            "project?\r\nWarning: there is no undo for this step");
  for (int i : {0, 1}) {
    ASSERT_EQ(af.Row(1, i).regions.size(), 1u);
    EXPECT_EQ(af.Row(1, i).regions[0].regType, kRegCds);
  }
  EXPECT_EQ(
      af.svc.progress.statuses,
      (Names{"Removing non-coding regions from sequences in the project...",
             "Removing all but CDS from dataset D1", "Removing all but CDS from dataset D2"}));
  af.Answer({true});
  ASSERT_TRUE(RemoveAnnotationsInProject(af.ctx, AnnotationRemoval::Coding));
  EXPECT_TRUE(af.Row(1, 1).regions.empty());
  EXPECT_FALSE(af.Ds(1).HasUndo());
  CommandFixture ag;
  ag.AddDataset("D1", {{"a", "AC--"}, {"b", "ACGTAC"}});
  ag.AddDataset("D2", {{"c", "A"}});
  ag.AddDataset("D3", {{"d", "ACGT"}, {"e", "ACGT"}, {"f", "ACG"}});
  ag.Answer({true});  // count usable positions: "AC--" has two
  EXPECT_EQ(RemoveShortSequencesInProject(ag.ctx, 3), 2);
  EXPECT_EQ(ag.Questions().back(), "Count usable positions? Press No to analyse total length only");
  EXPECT_EQ(ag.Notices().back(), "2 sequences were removed.");
  EXPECT_EQ(RemoveLongSequencesInProject(ag.ctx, 5), 1);
  EXPECT_EQ(ag.Notices().back(), "1 sequences were removed.");
  EXPECT_EQ(RemoveDatasetsWithManySequences(ag.ctx, 2), 1);
  EXPECT_EQ(ag.Notices().back(), "1 datasets were removed.");
  EXPECT_EQ(DatasetNames(ag.project), (Names{"D1", "D2"}));
  EXPECT_EQ(RemoveDatasetsWithFewSequences(ag.ctx, 1), 2);  // both are empty now
  EXPECT_EQ(ag.svc.progress.statuses.back(), "Removing datasets with too few seq...");
  EXPECT_EQ(RemoveShortSequencesInProject(ag.ctx, 0), -1);
}

TEST(SplitCommand, SplitTurnThinPloidyAndQuality) {
  CommandFixture f;
  f.AddDataset("All", {{"ind1 from pop A", "ACGT"}, {"ind2", "GGCC"}});
  f.AddDataset("Other", {{"x", "T"}});
  EXPECT_EQ(SplitIntoDatasets(f.ctx), 2);
  EXPECT_EQ(DatasetNames(f.project), (Names{"All", "Other", "ind1", "ind2"}));
  EXPECT_EQ(std::tuple(RowNames(f.Ds(2)), RowLetters(f.Ds(3)), f.project.CurrentIndex()),
            std::tuple((Names{"ind1"}), (Names{"GGCC"}), 1));
  CommandFixture g;
  g.AddDataset("D", {{"rev", "AACG"}, {"mixed", "ACGTAC"}, {"plain", "TTTT"}});
  g.Row(1).AddRegion(MakeRegion(1, 4, kRegCds, 1, true));
  g.Row(2).AddRegion(MakeRegion(1, 2, kRegCds, 1, true));
  g.Row(2).AddRegion(MakeRegion(4, 6, kRegGene));
  std::string report;
  EXPECT_EQ(RevComplAllToForward(g.ctx, report), -1);
  g.Answer({true});
  EXPECT_EQ(RevComplAllToForward(g.ctx, report), 1);
  EXPECT_EQ(RowLetters(g.Ds()), (Names{"CGTT", "ACGTAC", "TTTT"}));
  EXPECT_EQ(report,
            "Sequences with CDSs in opposite directions:\r\nDataset: D; Sequence: mixed\r\n");
  EXPECT_EQ(g.Notices().back(),
            "Rev-complemented 1 sequences\r\ncould not revcompl 1 sequences that contain "
            "annotations in both directions");
  EXPECT_EQ(g.svc.progress.statuses.back(), "Rev-complementing sequences...");
  CommandFixture h;
  h.AddDataset("D1", {{"a", "A"}});
  h.AddDataset("D2", {{"b", "A"}});
  EXPECT_FALSE(SetPloidy(h.ctx, 0));
  ASSERT_TRUE(SetPloidy(h.ctx, 2));
  EXPECT_EQ(std::make_pair(h.Row(1, 0).ploidy, h.Row(1, 1).ploidy), std::make_pair(0, 2));
  h.Answer({true});
  ASSERT_TRUE(SetPloidy(h.ctx, 1));
  EXPECT_EQ(h.Row(1, 0).ploidy, 1);
  h.Row(1).quality = {20, 40};
  h.Row(1).letters = "AC";
  h.Row(1).SyncLength();
  AssignBaseQuality(h.ctx);
  ASSERT_EQ(h.Notices().size(), 1u);
  EXPECT_EQ(h.Notices()[0].rfind("Average base quality = ", 0), 0u);
  CommandFixture lf;
  TDataSeq& d1 = lf.AddDataset("D1", {});
  for (auto [name, ind] :
       {std::pair{"a1", 1}, {"a2", 1}, {"a3", 1}, {"b1", 2}, {"x", -1}, {"y", -1}})
    AddRow(d1, name, "ACGT", 0, ind);
  TDataSeq& d2 = lf.AddDataset("D2", {});
  for (auto [name, ind] : {std::pair{"a1", 1}, {"b1", 2}, {"b2", 2}})
    AddRow(d2, name, "ACGT", 0, ind);
  PlatformRandom rng(7);
  EXPECT_EQ(LeaveOneSequencePerIndivid(lf.ctx, rng), -1);
  EXPECT_EQ(lf.Questions().back(),
            "This will remove all but one seq per individ in each dataset of the project. "
            "Proceed?");
  lf.Answer({true});
  EXPECT_EQ(LeaveOneSequencePerIndivid(lf.ctx, rng), 3);
  EXPECT_EQ(lf.Notices().back(), "3 sequences removed");
  // One of a1..a3, b1, and both rows without an individual.
  EXPECT_EQ(Ints({d1.Count(), d1.CountOfIndivid(1), d2.CountOfIndivid(2)}), (Ints{4, 1, 1}));
  EXPECT_TRUE(d1.HasExactName("x") && d1.HasExactName("y"));
  std::set<std::string> kept;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    CommandFixture lf;
    TDataSeq& lds = lf.AddDataset("D", {});
    for (const char* n : {"a", "b", "c"}) AddRow(lds, n, "A", 0, 5);
    PlatformRandom rng(seed * 0x9E3779B9u);
    lf.Answer({true});
    ASSERT_EQ(LeaveOneSequencePerIndivid(lf.ctx, rng), 2);
    kept.insert(lds.NameAt(1));
  }
  EXPECT_EQ(kept.size(), 3u);
}
