// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DataProjUnit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "common/PlatformRandom.h"
#include "model/ModelChecks.h"
#include "support/RecordingServices.h"

using ::testing::ElementsAre;

TEST(TDataProjCreate, DatasetsAreNamedByPositionOrUniquelyAndTheLastIsReplaced) {
  TestProject proj;
  EXPECT_EQ(std::tuple(proj.GroupCount(), proj.GroupName(0), proj.GroupKeyAt(0),
                       proj.IndividCount(), proj.DatasetCount(), proj.projName),
            std::tuple(1, "Outgroups", kOutgroupKey, 0, 0, "No_Name"));
  // Asking for a dataset of an empty project creates one.
  TDataSeq* ds = proj.DatasetAt(0);
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(std::tuple(ds->dsName, ds->dsNumber, ds->project), std::tuple("Dataset", 0, &proj));
  EXPECT_EQ(proj.DatasetAt(1), nullptr);
  TestProject p2;
  for (int i : {0, 1, 2}) EXPECT_EQ(p2.NewDataset(), i);
  EXPECT_THAT(DatasetNames(p2), ElementsAre("Dataset1", "Dataset2", "Dataset3"));
  EXPECT_EQ(std::tuple(p2.CurrentIndex(), p2.CurrentDatasetName()), std::tuple(2, "Dataset3"));
  // After a deletion the position-based name may be taken already.
  p2.DeleteDataset(0);
  EXPECT_EQ(p2.NewDataset(), 3);
  EXPECT_THAT(DatasetNames(p2), ElementsAre("Dataset2", "Dataset3", "Dataset3~1"));
  EXPECT_EQ(std::tuple(p2.IndexByNumber(3), p2.IndexByNumber(0), p2.DatasetByNumber(1)->dsName,
                       p2.IndexByName("dataset3 anything")),
            std::tuple(2, -1, "Dataset2", 1));
  TestProject p3;
  for (const char* n : {"adh", "Adh2", "cox1", "adh3"}) {
    auto d3 = p3.MakeDataset();
    d3->dsName = n;
    (void)p3.AddDataset(d3, false);
  }
  p3.SetCurrent(0);
  EXPECT_EQ(p3.FindDataset("adh", false), 3);  // after the current one, case-sensitive
  EXPECT_EQ(p3.FindDataset("adh", false), 0);  // wraps to the first
  EXPECT_EQ(p3.FindDataset("cox1", true), 2);
  EXPECT_EQ(p3.FindDataset("cox", true), -1);
  EXPECT_EQ(p3.FindDataset("zzz", false), -1);
  EXPECT_THAT(p3.svc.messages.notices, ElementsAre("Dataset with name cox not found",
                                                   "Dataset with name containing zzz not found"));
  TDataSeq& d3 = *p3.DatasetAt(-1);
  AddRows(d3, {{"alpha", "A"}, {"beta", "A"}, {"alphabet", "A"}});
  d3.currentRow = 1;
  EXPECT_EQ(p3.FindSequence("alpha", false), 3);
  EXPECT_EQ(d3.currentRow, 3);
  EXPECT_EQ(p3.FindSequence("alpha", false), -1);  // no wrap for rows
  EXPECT_EQ(p3.FindSequence("BETA", true), 2);
  TestProject dp;
  for (int i = 0; i < 3; ++i) dp.NewDataset();
  dp.SetCurrent(2);
  dp.DeleteDataset(0);
  EXPECT_EQ(dp.CurrentIndex(), 1);
  dp.DeleteDataset(1);
  EXPECT_EQ(dp.CurrentIndex(), 0);
  EXPECT_TRUE(dp.svc.messages.notices.empty());
  dp.DeleteDataset(0);
  ASSERT_EQ(dp.DatasetCount(), 1);
  EXPECT_EQ(dp.DatasetAt(0)->Count(), 0);
  EXPECT_THAT(dp.svc.messages.notices,
              ElementsAre("There should be at least one dataset in the project, so a new empty "
                          "dataset was created: Dataset1"));
  dp.DeleteDataset(5);  // a bad index does nothing
  EXPECT_EQ(dp.DatasetCount(), 1);
  TestProject dp2;
  auto first = dp2.MakeDataset();
  first->dsName = "locus";
  AddRow(*first, "a", "ACGT");
  EXPECT_EQ(dp2.AddDataset(first, false), 0);
  EXPECT_EQ(first, nullptr);
  auto second = dp2.MakeDataset();
  second->dsName = "locus";
  AddRow(*second, "a", "GG");
  AddRow(*second, "b", "TT");
  EXPECT_EQ(dp2.AddDataset(second, false), 1);
  EXPECT_THAT(DatasetNames(dp2), ElementsAre("locus", "locus~1"));
  auto third = dp2.MakeDataset();
  third->dsName = "locus";
  AddRow(*third, "a", "CC");
  EXPECT_EQ(dp2.AddDataset(third, true), -1);
  EXPECT_EQ(third, nullptr);
  EXPECT_EQ(dp2.DatasetCount(), 2);
  EXPECT_THAT(RowNames(*dp2.DatasetAt(0)), ElementsAre("a", "a~1"));
  EXPECT_THAT(RowLetters(*dp2.DatasetAt(0)), ElementsAre("ACGT", "CC"));
}

TEST(TDataProjAddGroup, GroupAndIndividNamesAndKeysFollowTheRules) {
  TestProject proj;
  // A free key stays, a used key does not.
  const std::tuple<const char*, int, int> groups[] = {{"pop", -1, 1}, {"pop", -1, 2},
                                                      {"far", 7, 7},  {"clash", 2, 8},
                                                      {"zero", 0, 0}, {"bad", -7, -1}};
  for (auto [name, key, given] : groups)
    EXPECT_EQ(proj.AddGroup(Group(name, key)), given) << name << " " << key;
  EXPECT_EQ(std::tuple(proj.GroupName(1), proj.GroupName(2), proj.lastGroupKey,
                       proj.GroupIndexByName("bad"), proj.GroupKeyByName("clash"),
                       proj.GroupIndexByKey(7)),
            std::tuple("pop", "pop~1", 8, -1, 8, 3));
  TGroup out2 = Group("Outgroups2", kOutgroupKey);
  out2.grpMembers = {false, true, false, true};
  proj.GroupAt(0)->grpMembers = {true, false};
  const int before = proj.GroupCount();
  EXPECT_EQ(proj.AddGroup(out2), kOutgroupKey);
  EXPECT_EQ(proj.GroupCount(), before);
  EXPECT_THAT(proj.Groups()[0].grpMembers, ElementsAre(true, true, false, true));
  TestProject ip;
  for (auto [name, key, given] : std::vector<std::tuple<const char*, int, int>>{
           {"ind", -1, 1}, {"ind", -1, 2}, {"x", 10, 10}, {"y", 2, 11}})
    EXPECT_EQ(ip.AddIndivid(Individ(name, key)), given) << name << " " << key;
  // The index by name is exact, the key by name takes the first word in any case.
  EXPECT_EQ(std::tuple(ip.IndividName(1), ip.IndividKeyByName("IND~1 extra"),
                       ip.IndividIndexByName("IND"), ip.IndexOfKey(11)),
            std::tuple("ind~1", 2, -1, 3));
  ASSERT_TRUE(ip.RenameIndivid(0, "x"));
  EXPECT_EQ(std::tuple(ip.IndividName(0), ip.IndividKeyByName("x~1"), ip.IndividKeyByName("ind")),
            std::tuple("x~1", 1, -1));
  TestProject ip2;
  for (int i = 0; i < 2; ++i) ip2.NewDataset();
  AddRow(*ip2.DatasetAt(0), "a", "ACGTACGT");
  AddRow(*ip2.DatasetAt(0), "b", "ACnnnn--");  // 8 letters, 2 bases
  AddRow(*ip2.DatasetAt(1), "c", "ACG");
  AddRow(*ip2.DatasetAt(1), "d", "ACGTACGTACGT");
  EXPECT_EQ(ip2.TotalSeqCount(), 4);
  ip2.UpdateMaxima();
  EXPECT_EQ(Ints({ip2.maxLetters, ip2.maxRows, ip2.lastDsNumber}), (Ints{12, 2, 1}));
  EXPECT_EQ(ip2.RemoveShortSeqs(4, false), 1);  // c
  EXPECT_EQ(ip2.RemoveShortSeqs(4, true), 1);   // b
  EXPECT_EQ(ip2.RemoveLongSeqs(10), 1);         // d
  EXPECT_EQ(std::tuple(ip2.TotalSeqCount(), ip2.DatasetAt(0)->NameAt(1)), std::tuple(1, "a"));
}

TEST(TDataProjGroupTree, ParentsRefuseCyclesDepthsAreCountedAndDeletionRemovesTheSubtree) {
  TestProject proj;
  for (const char* g : {"a", "b", "c"}) proj.AddGroup(Group(g));
  EXPECT_TRUE(proj.SetGroupParent("b", "a") && proj.SetGroupParent("c", "b"));
  EXPECT_FALSE(proj.SetGroupParent("a", "a"));
  EXPECT_FALSE(proj.SetGroupParent("a", "c"));  // c lies below a
  EXPECT_FALSE(proj.SetGroupParent("a", "b") || proj.SetGroupParent("nobody", "a"));
  EXPECT_EQ(proj.GroupDepth(proj.GroupIndexByName("c")), 2);
  EXPECT_EQ(proj.GroupCountAtDepth(0), 2);  // Outgroups and a
  EXPECT_THAT(proj.TopLevelGroupKeys(), ElementsAre(1));
  EXPECT_TRUE(proj.IsAncestorOrSelf(1, 3));
  EXPECT_FALSE(proj.IsAncestorOrSelf(3, 1));
  EXPECT_TRUE(proj.SetGroupParent("c", "no such group"));
  EXPECT_EQ(proj.GroupDepth(proj.GroupIndexByName("c")), 0);
  // A cycle read from a damaged file: every walk still ends.
  proj.GroupAt(proj.GroupIndexByName("a"))->grpParent = 3;
  proj.GroupAt(proj.GroupIndexByName("c"))->grpParent = 2;
  EXPECT_EQ(proj.GroupDepth(proj.GroupIndexByName("a")), proj.GroupCount());
  EXPECT_FALSE(proj.IsAncestorOrSelf(-2, 1) || proj.SetGroupParent("b", "a"));
  EXPECT_GE(proj.GroupCountAtDepth(0), 1);
  TestProject p2;
  for (const char* g : {"top", "mid", "leaf", "other"}) p2.AddGroup(Group(g));  // keys 1..4
  p2.SetGroupParent("mid", "top");
  p2.SetGroupParent("leaf", "mid");
  const int i1 = p2.AddIndivid(Individ("i1", -1, 3));
  const int i2 = p2.AddIndivid(Individ("i2", -1, 4));
  TDataSeq& ds = *p2.DatasetAt(0);
  AddRow(ds, "s1", "A", 0, i1).groupNum = 3;
  AddRow(ds, "s2", "A", 0, i2).groupNum = 4;
  p2.DeleteGroup(p2.GroupIndexByName("top"), true);
  EXPECT_EQ(std::tuple(p2.GroupCount(), p2.GroupIndexByName("leaf")), std::tuple(2, -1));
  EXPECT_EQ(Ints({p2.GroupKeyOfIndivid(p2.IndexOfKey(i1)), p2.GroupKeyOfIndivid(p2.IndexOfKey(i2)),
                  ds.SeqAt(1)->groupNum, ds.SeqAt(2)->groupNum}),
            (Ints{-1, 4, -1, 4}));
}

TEST(TDataProjIndividGroups, MembershipReachesEveryDatasetAndAWholeFileAssignsAsLookupsWould) {
  TestProject proj;
  const int pop = proj.AddGroup(Group("pop"));
  const int sub = proj.AddGroup(Group("sub"));
  proj.SetGroupParent("sub", "pop");
  const int a = proj.AddIndivid(Individ("A"));
  const int b = proj.AddIndivid(Individ("B"));
  proj.NewDataset();
  proj.NewDataset();
  TDataSeq &d1 = *proj.DatasetAt(0), &d2 = *proj.DatasetAt(1);
  AddRows(d1, {{"a1", "AC", 0, a}, {"b1", "AC", 0, b}});
  AddRows(d2, {{"a2", "AC", 0, a}, {"loose", "AC"}});
  EXPECT_TRUE(proj.SetIndividGroup("A", "sub") && proj.SetIndividGroupByKey(b, kOutgroupKey));
  EXPECT_FALSE(proj.SetIndividGroup("A", "no group"));
  EXPECT_EQ(std::make_pair(d1.SeqAt(1)->groupNum, d2.SeqAt(1)->groupNum), std::make_pair(sub, sub));
  EXPECT_TRUE(proj.IsOutgroup(d1, 2) && d1.IsOutgroup(2));
  EXPECT_FALSE(d1.IsOutgroup(1));
  EXPECT_EQ(d1.NonOutgroupCount(false), 1);
  int outSeqs = 0;
  EXPECT_EQ(proj.OutgroupInfo(outSeqs), 1);
  EXPECT_EQ(outSeqs, 1);
  EXPECT_TRUE(proj.IsInGroup(d2, d2.SeqAt(1)->seqId, true, pop));
  EXPECT_FALSE(proj.IsInGroup(d2, d2.SeqAt(1)->seqId, false, pop));
  EXPECT_EQ(Ints({proj.CountSeqsInGroup(pop, -1, true), proj.CountSeqsInGroup(pop, -1, false),
                  proj.CountSeqsInGroup(sub, d2.dsNumber, false),
                  proj.GroupOfSeqByNumber(d1.dsNumber, d1.SeqAt(1)->seqId),
                  proj.CountSeqsOfIndivid(a, -1)}),
            (Ints{2, 0, 1, sub, 2}));
  std::vector<bool> flags;
  EXPECT_EQ(proj.IndividsOfGroup("SUB", flags), 1);
  EXPECT_THAT(flags, ElementsAre(true, false));
  EXPECT_EQ(proj.IndividsOfGroup("none", flags), -1);
  // A sequence without an individual gets one named after it.
  EXPECT_TRUE(proj.AssignSeqToGroup(1, "loose", "pop"));
  const TSeq& loose = *d2.SeqAt(2);
  ASSERT_GE(loose.individId, 0);
  EXPECT_EQ(std::tuple(loose.groupNum, proj.IndividName(proj.IndexOfKey(loose.individId)),
                       proj.GroupOfSeq(d2, loose.seqId)),
            std::tuple(pop, "loose", pop));
  // Many pairs at once (groups files, NEXUS sets): the later pair wins, unknown names and
  // groups are skipped, and rows of the same individual in other datasets follow.
  EXPECT_EQ(
      proj.AssignSeqsToGroups(
          0, {{"a1", "pop"}, {"nobody", "pop"}, {"a1", "no group"}, {"b1", "pop"}, {"a1", "sub"}}),
      3);
  // a2 shares a1's individual.
  EXPECT_EQ(Ints({d1.SeqAt(1)->groupNum, d2.SeqAt(1)->groupNum, d1.SeqAt(2)->groupNum}),
            (Ints{sub, sub, pop}));
  EXPECT_FALSE(proj.IsOutgroup(d1, 2));
  EXPECT_TRUE(proj.DeleteIndivid("a", false));
  EXPECT_EQ(std::make_pair(d1.SeqAt(1)->individId, d2.SeqAt(1)->individId), std::make_pair(-1, -1));
  EXPECT_TRUE(proj.DeleteIndivid("B", true));
  EXPECT_THAT(RowNames(d1), ElementsAre("a1"));
  // A whole file's pairs on a project without name lookups make the individuals the lookups would.
  const std::vector<std::pair<std::string, std::string>> pairs{
      {"x", "pop"}, {"y", "pop"}, {"W", "pop"}, {"q", "pop"}};
  auto assign = [&](RecordingServices& svc, bool lookups) {
    auto p5 = std::make_unique<TDataProj>(svc);
    p5->AddGroup(Group("pop"));
    p5->AddIndivid(Individ("x"));
    p5->NewDataset();
    TDataSeq& d5 = *p5->DatasetAt(0);
    for (const char* name : {"x", "y", "x", "z"}) {
      auto s = std::make_unique<TSeq>(name, "AC");
      (void)d5.AddSeq(s, false);
    }
    d5.SeqAt(4)->seqName = "w";  // behind the dataset's back
    if (lookups) {
      EXPECT_EQ(d5.RowByName("x"), 1);
      EXPECT_EQ(p5->IndividIndexByName("x"), 0);
    }
    EXPECT_EQ(p5->AssignSeqsToGroups(0, pairs), 3);
    return p5;
  };
  RecordingServices svc1, svc2;
  const auto bulk = assign(svc1, false);
  const auto kept = assign(svc2, true);
  // The row named like the project's individual "x" joins it instead of making "x~1".
  for (const TDataProj* p : {bulk.get(), kept.get()}) {
    ASSERT_EQ(p->IndividCount(), 3);
    EXPECT_EQ(Names({p->IndividName(1), p->IndividName(2)}), (Names{"y", "w"}));
    const TDataSeq& d5 = *p->DatasetAt(0);
    // The second "x" row is not the one named.
    EXPECT_EQ(Ints({p->IndividKeyByName("W"), d5.SeqAt(1)->individId, d5.SeqAt(3)->individId,
                    p->GroupOfSeq(d5, d5.SeqAt(1)->seqId), p->GroupOfSeq(d5, d5.SeqAt(4)->seqId)}),
              (Ints{3, 1, -1, p->GroupKeyByName("pop"), p->GroupKeyByName("pop")}));
  }
}

TEST(TDataProjCopyTo, CopiesAndIndividualFlagsAndAttributeColumns) {
  TestProject proj;
  proj.projName = "study";
  proj.AddGroup(Group("pop"));
  const int a = proj.AddIndivid(Individ("A"));
  proj.NewDataset();
  AddRow(*proj.DatasetAt(0), "s", "ACGT", 0, a);
  TDataProj copy(proj.svc);
  proj.CopyTo(copy);
  ASSERT_EQ(copy.DatasetCount(), 1);
  EXPECT_EQ(std::tuple(copy.projName, copy.GroupCount(), copy.IndividKeyByName("A"),
                       copy.DatasetAt(0)->dsName, copy.IndexByName("dataset1"),
                       copy.DatasetAt(0)->project),
            std::tuple("study", 2, a, "Dataset1", 0, &copy));
  copy.DatasetAt(0)->SeqAt(1)->letters = "T";
  EXPECT_EQ(proj.DatasetAt(0)->SeqAt(1)->letters, "ACGT");
  TestProject p2;
  TIndivid withAge = Individ("A");
  withAge.attributes.push_back(sir{"Age", "4", 4, 4.0});
  const int a2 = p2.AddIndivid(withAge);
  p2.AddIndivid(Individ("B"));
  p2.NewDataset();
  AddRow(*p2.DatasetAt(0), "s", "A", 0, a2);
  p2.SetIndividEnabled(0, false);
  EXPECT_FALSE(p2.Individs()[0].indEnabled || p2.DatasetAt(0)->SeqAt(1)->enabled);
  p2.AddAttributeColumn("age");  // the same column, whatever the case
  p2.AddAttributeColumn("Height");
  ASSERT_EQ(p2.Individs()[0].attributes.size(), 2u);
  ASSERT_EQ(p2.Individs()[1].attributes.size(), 2u);
  EXPECT_EQ(p2.Individs()[1].attributes[0], (sir{"age", "", 0, 0.0}));
  EXPECT_EQ(
      std::tuple(p2.Individs()[0].attributes[0].sirText, p2.Individs()[1].attributes[1].sirName),
      std::tuple("4", "Height"));
  TestProject sp;
  const int p1 = sp.AddGroup(Group("p1"));
  const int sp2 = sp.AddGroup(Group("p2"));
  sp.AddGroup(Group("empty"));
  const int kid = sp.AddGroup(Group("kid"));
  sp.SetGroupParent("kid", "p2");
  const int sa = sp.AddIndivid(Individ("a", -1, p1));
  const int b = sp.AddIndivid(Individ("b", -1, p1));
  const int c = sp.AddIndivid(Individ("c", -1, kid));
  const int o = sp.AddIndivid(Individ("o", -1, kOutgroupKey));
  TDataSeq& ds = *sp.DatasetAt(0);
  AddRows(ds, {{"sa", "A", 0, sa}, {"sb", "C", 0, b}, {"sc", "G", 0, c}, {"so", "T", 0, o}});
  PlatformRandom rng(3);
  const auto sub = ds.Subsample(rng);
  EXPECT_EQ(sub->dsName, "Dataset_subsmp");
  ASSERT_EQ(sub->Count(), 2);
  EXPECT_TRUE(sub->NameAt(1) == "sa" || sub->NameAt(1) == "sb");
  EXPECT_EQ(std::tuple(sub->SeqAt(1)->groupNum, sub->NameAt(2), sub->SeqAt(2)->groupNum),
            std::tuple(p1, "sc", sp2));
  TDataSeq alone(sp.svc);  // no project: nothing to draw from
  AddRow(alone, "x", "A");
  EXPECT_EQ(alone.Subsample(rng)->Count(), 0);
}
