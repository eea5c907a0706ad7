// SPDX-License-Identifier: GPL-3.0-or-later
// Property dialogs without windows: sequence, dataset and project fields, the datasets list,
// the region kinds shown and the restriction site marks.
#include "editor/PropertyCommands.h"

#include <gtest/gtest.h>

#include <tuple>

#include "EditorCommandFixture.h"
#include "editor/DatasetList.h"
#include "editor/EnzymeSites.h"
#include "editor/ShownRegionKinds.h"
#include "model/ModelChecks.h"

TEST(ApplySeqProperties, WritesEveryFieldKeepingNamesUniqueAndLookupsCurrent) {
  CommandFixture f;
  TDataSeq& ds = f.AddDataset("D", {{"a", "ACGTACGT"}, {"b", "ACGT"}});
  const TIndivid ind = Individ("Individual_0", -1, f.project.AddGroup(Group("Pop")));
  f.project.AddIndivid(ind);
  TSeq& seq = *ds.SeqAt(1);
  seq.seqType = kSeqRflp;
  SeqProperties p = ReadSeqProperties(seq, f.project);
  EXPECT_EQ(p.seqTypeIndex, 6);  // RFLP at its own entry: "OK" alone keeps the type
  EXPECT_EQ(p.ploidy, 1);        // stored 0, the box starts at 1
  EXPECT_EQ(p.individName, "");
  p.seqName = "b";  // taken by row 2
  p.seqTypeIndex = 3;
  p.forward = p.plusStrand = false;
  p.showTrace = true;  // no trace: stays off
  p.organism = "Drosophila";
  p.poorQualityLeft = 3;
  // "New" twice while the dialog was open; the second is the one chosen.
  const std::string first = NewIndividualName(f.project, {});
  const std::string second = NewIndividualName(f.project, {first});
  EXPECT_EQ(std::tuple(first, second), std::tuple("Individual_1", "Individual_2"));
  p.individName = "Individual_0";
  std::vector<TRegion> regions{MakeRegion(2, 5, kRegCds, 1)};
  regions[0].regId = 4;
  ASSERT_TRUE(ApplySeqProperties(f.project, ds, 1, p, {first, second}, regions));
  EXPECT_EQ(std::tuple(seq.seqName, ds.RowByName("b~1")), std::tuple("b~1", 1));
  EXPECT_EQ(std::tuple(ds.RowByName("a"), seq.seqType), std::tuple(-1, kSeqProtein1));
  EXPECT_TRUE(seq.reversed);
  EXPECT_FALSE(seq.plusStrand || seq.showTrace);
  EXPECT_EQ(seq.organism, "Drosophila");
  EXPECT_EQ(std::tuple(seq.poorQualityLeft, seq.ploidy), std::tuple(3, 1));
  EXPECT_EQ(std::tuple(seq.regions, f.project.IndividCount()), std::tuple(regions, 3));
  EXPECT_EQ(f.project.IndividName(2), "Individual_2");
  EXPECT_EQ(seq.individId, f.project.Individs()[0].indKey);
  EXPECT_EQ(seq.groupNum, ind.indGroup);  // the group follows the individual
  // Read back unchanged, written again: nothing changes.
  EXPECT_FALSE(
      ApplySeqProperties(f.project, ds, 1, ReadSeqProperties(seq, f.project), {}, seq.regions));
  // A name already taken by an individual is not offered again.
  EXPECT_EQ(NewIndividualName(f.project, {}), "Individual_3");
  f.project.RenameIndivid(0, "Individual_3");
  EXPECT_EQ(NewIndividualName(f.project, {}), "Individual_3~1");
}

TEST(ApplyDatasetProperties, DatasetFieldsShownKindsTicksAndSiteMarks) {
  CommandFixture f;
  f.AddDataset("Adh", {});
  f.AddDataset("Ddc", {});
  DatasetProperties p = ReadDatasetProperties(*f.project.DatasetAt(1));
  p.name = "Adh";
  p.comment = "second";
  p.chromosome = -7;
  p.genePosition = 1200;
  p.selected = false;
  ASSERT_TRUE(ApplyDatasetProperties(f.project, 1, p));
  const TDataSeq& ds = *f.project.DatasetAt(1);
  EXPECT_EQ(std::tuple(ds.dsName, f.project.IndexByName("Adh~1")), std::tuple("Adh~1", 1));
  EXPECT_EQ(std::tuple(ds.chromosome, ds.genePosition), std::tuple(-2, 1200));
  EXPECT_FALSE(ds.dsSelected || ApplyDatasetProperties(f.project, 1, ReadDatasetProperties(ds)));
  EXPECT_FALSE(ApplyDatasetProperties(f.project, 5, p));
  f.project.AddGroup(Group("Pop"));
  EXPECT_EQ(
      ProjectContentsLines(f.project),
      (std::array<std::string, 4>{"Datasets: 2", "Individuals: 0", "Groups: 2", "Sequences: 0"}));
  CommandFixture g;
  g.AddDataset("D1", {{"a", "AC--GT-"}});
  g.AddDataset("D2", {{"b", "A---C"}, {"c", "ACGT"}});
  std::vector<RegionDisplayEntry> grid = DefaultRegionDisplay(), trace = DefaultRegionDisplay();
  const std::vector<std::string> names = ShownKindNames(grid);
  ASSERT_EQ(names.size(), 23u);
  EXPECT_EQ(names[17], "Indel or gap");  // file code 18
  std::vector<bool> gridTicks = ShownKindTicks(grid), traceTicks(23, false);
  gridTicks[9] = true;  // Restr.site
  EXPECT_EQ(ApplyShownKinds(g.project, grid, gridTicks, trace, traceTicks), 0);
  EXPECT_TRUE(grid[10].shown);
  EXPECT_TRUE(grid[0].shown);  // "Sequence" is not listed and stays
  EXPECT_FALSE(trace[1].shown);
  EXPECT_TRUE(g.Row(1, 0).regions.empty());
  traceTicks[17] = true;
  EXPECT_EQ(ApplyShownKinds(g.project, grid, gridTicks, trace, traceTicks), 2);
  ASSERT_EQ(g.Row(1, 0).regions.size(), 2u);
  EXPECT_EQ(g.Row(1, 0).regions[1].regStart, 7);
  EXPECT_EQ(g.Row(1, 1).regions.size(), 1u);
  EXPECT_EQ(ApplyShownKinds(g.project, grid, gridTicks, trace, traceTicks), 0);
  std::vector<bool> t(5, false);
  TickToStart(t, 2);  // third of five highlighted
  EXPECT_EQ(t, (std::vector<bool>{true, true, true, false, false}));
  TickToEnd(t, 3);
  EXPECT_EQ(t, (std::vector<bool>{true, true, true, true, true}));
  UntickAll(t);
  EXPECT_EQ(t, std::vector<bool>(5, false));
  t[1] = true;
  InvertTicks(t);
  EXPECT_EQ(t, (std::vector<bool>{true, false, true, true, true}));
  TickToEnd(t, -1);  // nothing highlighted
  TickAll(t);
  EXPECT_EQ(t, std::vector<bool>(5, true));
  CommandFixture tf;
  for (const char* name : {"Gene A", "Gene B", "Gene C"}) tf.AddDataset(name, {});
  EXPECT_EQ(DeleteTickedDatasets(tf.project, {false, false, false}, tf.svc.messages), 0);
  EXPECT_TRUE(tf.Questions().empty());
  const std::vector<bool> two{true, false, true};
  tf.Answer({false});
  EXPECT_EQ(DeleteTickedDatasets(tf.project, two, tf.svc.messages), 0);
  tf.Answer({true, false});
  EXPECT_EQ(DeleteTickedDatasets(tf.project, two, tf.svc.messages), 0);
  EXPECT_EQ(tf.project.DatasetCount(), 3);
  tf.Answer({true, true});
  EXPECT_EQ(DeleteTickedDatasets(tf.project, two, tf.svc.messages), 2);
  const std::string warning =
      "Warning: you are about to delete data. There is no undo for this action. Would you like "
      "to proceed?";
  EXPECT_EQ(tf.Questions(), (Names{"Delete 2 selected datasets?", "Delete 2 selected datasets?",
                                   warning, "Delete 2 selected datasets?", warning}));
  // Names sharing their lookup key ("GENE") still stand for their own datasets.
  ASSERT_EQ(tf.project.DatasetCount(), 1);
  EXPECT_EQ(tf.project.DatasetAt(0)->dsName, "Gene B");
  tf.Questions().clear();
  tf.AddDataset("Gene D", {});
  tf.Answer({true, true});
  EXPECT_EQ(DeleteTickedDatasets(tf.project, {false, true}, tf.svc.messages), 1);
  EXPECT_EQ(tf.Questions().front(), "Delete dataset Gene D ?");
  EXPECT_FALSE(WriteDatasetTicks(tf.project, {true}));
  EXPECT_TRUE(WriteDatasetTicks(tf.project, {false}));
  EXPECT_EQ(DatasetTicks(tf.project), std::vector<bool>{false});
  CommandFixture tg;
  TDataSeq& tds = tg.AddDataset("D", {{"a", "ttgaattcAA"}, {"b", "GGATCCGAATTC"}});
  std::vector<renzyme> enzymes{{"EcoRI", "gaattc", 2, true}, {"BamHI", "GGATCC", 2, false}};
  const std::vector<TRenzyme> list = SiteSearchEnzymes(enzymes);
  EXPECT_EQ(std::tuple(list[0].site, list[1].enabled), std::tuple("GAATTC", false));
  EXPECT_EQ(MarkRestrictionSites(tds, enzymes, tg.svc.progress), 2);
  ASSERT_EQ(tds.SeqAt(1)->siteMarks.size(), 1u);
  EXPECT_EQ(tds.SeqAt(1)->siteMarks[0].regStart, 3);
  ASSERT_EQ(tds.SeqAt(2)->siteMarks.size(), 1u);
  EXPECT_EQ(tds.SeqAt(2)->siteMarks[0].regName, "EcoRI");
  EXPECT_EQ(tg.svc.progress.starts, 0);  // small datasets show no bar
  for (renzyme& e : enzymes) e.selected = false;
  MarkRestrictionSites(tds, enzymes, tg.svc.progress);
  EXPECT_TRUE(tds.SeqAt(1)->siteMarks.empty() && tds.SeqAt(2)->siteMarks.empty());
  for (int i = 0; i < 600; ++i) AddRow(tds, "r" + std::to_string(i), "GAATTC");
  enzymes[0].selected = true;
  MarkRestrictionSites(tds, enzymes, tg.svc.progress);
  EXPECT_EQ(std::tuple(tg.svc.progress.starts, tg.svc.progress.steps, tg.svc.progress.ends),
            std::tuple(1, 6, 1));
  EXPECT_EQ(tds.SeqAt(602)->siteMarks.size(), 1u);
}
