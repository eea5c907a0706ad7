// SPDX-License-Identifier: GPL-3.0-or-later
// Neighbour-joining through the analysis frame: distances from the mutation tables, bootstrap
// replicates, support on the tree, outgroups in the tree and the gene-tree file.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "analysis/DNApolDbox.h"
#include "analysis/ScanFixture.h"
#include "io/IoTestFiles.h"
#include "support/TestText.h"
#include "trees/NJAnalysis.h"
#include "trees/NJTreeAnalysis.h"
#include "trees/NJTreeUnit.h"

namespace {

// The bracket tree printed after "Neighbor-joining tree:" for the n-th group reported.
std::string TreeInReport(const std::string& report, int n = 1) {
  std::size_t at = 0;
  for (int k = 0; k < n; ++k) {
    at = report.find("Neighbor-joining tree:\r\n", at);
    if (at == std::string::npos) return {};
    at += 24;
  }
  return report.substr(at, report.find("\r\n", at) - at);
}

double LeafLength(const std::string& bracket, const std::string& leaf) {
  TTree t;
  if (!t.ReadBrackets(bracket)) return -1;
  const int i = t.FindByName(leaf);
  return i < 0 ? -1 : t.At(i)->BranchLength();
}

DistanceMatrix FourLeaves() {
  DistanceMatrix m = DistanceMatrix::Zero(4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < i; ++j) m.Set(i, j, {1, 0});
  return m;
}

// Rows related as ((s1,s2),(s3,s4,s5)): twelve sites split the clades, one site each sets a
// row apart.
std::vector<std::string> TwoClades() {
  return {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAGA",
          "GGGGGGGGGGGGAAAAAAAAAAAAAAAAAA", "GGGGGGGGGGGGAAAAAAAAAAAAAAAAAC",
          "GGGGGGGGGGGGAAAAAAAAAAAAAAATAA"};
}

}  // namespace

TEST(TableDistances, AgreeWithThePairwiseDistanceOfTheTableInEveryModel) {
  // 12 rows of 300 sites: enough mutations to fill several words, transitions and
  // transversions, a gap column.
  PlatformRandom draw(99);
  std::vector<std::string> rows;
  std::string base(300, 'A');
  for (char& c : base) c = "ACGT"[draw.NextInt(4)];
  for (int r = 0; r < 12; ++r) {
    std::string s = base;
    for (char& c : s)
      if (draw.NextInt(5) == 0) c = "ACGT"[draw.NextInt(4)];
    rows.push_back(s);
  }
  rows[3][17] = '-';
  ScanFixture f(rows);
  ASSERT_TRUE(f.Scan(Options(0)));
  const tmutholder& t = f.Table();
  ASSERT_GT(t.mutations.size(), 128u);
  const std::vector<int> picked{0, 2, 3, 5, 7, 11};
  for (auto [model, code] : {std::pair{DistanceModel::JukesCantor, kJukesCantor},
                             std::pair{DistanceModel::Kimura2P, kKimura2P},
                             std::pair{DistanceModel::Differences, kDifferenceCount}}) {
    for (int sites : {kSiteAll, kSiteNoncoding}) {
      const DistanceMatrix m = TableDistances(t, picked, model, sites, kMutAll);
      ASSERT_EQ(m.n, 6);
      for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
          if (i == j) continue;
          const DistanceResult r = t.pairwiseDistance(picked[i], picked[j], code, sites, kMutAll);
          EXPECT_DOUBLE_EQ(m.At(i, j), r.distance) << static_cast<int>(model);
          // The number of differences comes from the table with its standard deviation.
          const double var =
              model == DistanceModel::Differences ? r.variance * r.variance : r.variance;
          EXPECT_DOUBLE_EQ(m.VarAt(i, j), var) << static_cast<int>(model);
        }
    }
  }
}

TEST(RunNJ, NumberOfDifferencesHasTheSDThePolymorphismReportGivesPi) {
  // Five sequences, S = 15 segregating sites: theta = 15 / (25/12) = 7.2 per sequence and
  // Var(Pi) = 7.2 * 6/12 + 7.2^2 * 66/180 = 22.608 (Tajima 1983; Nei 1987, eq. 10.7), SD 4.75479.
  // (The distances report printed 4.374 before, from a per-site first term.)
  ScanFixture f(TwoClades());
  f.ds->dsName = "clades";
  InitAnalysisSelection(f.proj);
  NJTreeOptions nj;
  nj.model = DistanceModel::Differences;
  const NJRunOutput r = RunNJ(f.proj, FrameOptions{}, nj, f.svc, 1);
  ASSERT_TRUE(r.output.error.empty()) << r.output.error;
  EXPECT_TRUE(Has(r.output.report, "\r\n   s1       4.75479 4.75479 4.75479 4.75479 \r\n"))
      << r.output.report;
  const AnalysisOutput polym = RunDNApolym(f.proj, FrameOptions{}, DNApolymOptions{}, f.svc);
  EXPECT_TRUE(Has(polym.report, "  SD: 4.75479\r\n")) << polym.report;
}

TEST(BootstrapDseq, MakesNamedScannedReplicatesOfTheRegionAndStopsOnCancel) {
  // Columns 4..8 hold only A and G; the rest only C and T.
  ScanFixture f({"CCCAAAAATTT", "CCTAAGAACTT", "TCCAGAGACTC"});
  f.ds->dsName = "locus";
  std::unique_ptr<TDataProj> reps;
  PlatformRandom rng(5);
  ASSERT_TRUE(BootstrapDseq(*f.ds, 7, 1, 11, reps, 0, 0, rng, f.svc));
  ASSERT_EQ(reps->DatasetCount(), 7);
  EXPECT_EQ(std::tuple(reps->DatasetAt(0)->dsName, reps->DatasetAt(6)->dsName),
            std::tuple("locus_1", "locus_7"));
  for (int k = 0; k < 7; ++k) {
    const TDataSeq& rep = *reps->DatasetAt(k);
    EXPECT_EQ(std::tuple(rep.Count(), rep.mutHolders.empty(), rep.AlignmentLength(true)),
              std::tuple(3, false, 11));
  }
  EXPECT_EQ(std::tuple(f.svc.progress.statuses.back(), f.svc.progress.steps),
            std::tuple("Bootstrapping dataset locus", 7));
  // A region: the replicates are drawn from its columns alone.
  ASSERT_TRUE(BootstrapDseq(*f.ds, 20, 4, 8, reps, 0, 0, rng, f.svc));
  for (int k = 0; k < 20; ++k) {
    const TDataSeq& rep = *reps->DatasetAt(k);
    EXPECT_EQ(rep.AlignmentLength(true), 5);
    for (int r = 1; r <= 3; ++r)
      EXPECT_EQ(rep.SeqAt(r)->letters.find_first_of("CT"), std::string::npos)
          << rep.SeqAt(r)->letters;
  }
  f.svc.progress.cancelAfterSteps = 3;
  EXPECT_FALSE(BootstrapDseq(*f.ds, 10, 1, 11, reps, 0, 0, rng, f.svc));
  EXPECT_LT(reps->DatasetCount(), 10);
}

TEST(RunNJ, ReportsTreesPerGroupAndPutsTheOutgroupInTheTree) {
  // The outgroup differs from every other row at three sites where they all agree.
  ScanFixture f({"AAAAAAAAAA", "GAAAAAAAAA", "AGAAAAAAAA", "AAGAAAAAAA", "AAAAAAACCC"});
  f.ds->dsName = "locus";
  const int north = f.AddGroup("north");
  for (int r = 1; r <= 5; ++r) f.Assign(r, r == 5 ? kOutgroupKey : north);
  InitAnalysisSelection(f.proj);
  const TestFolder dir("runnj");
  FrameOptions fo;
  fo.tableFileName = dir.File("out.csv");
  NJTreeOptions nj;
  nj.geneTree = true;
  const NJRunOutput r = RunNJ(f.proj, fo, nj, f.svc, 1);
  ASSERT_TRUE(r.output.error.empty()) << r.output.error;
  ASSERT_EQ(r.trees.size(), 2u);
  EXPECT_EQ(std::tuple(r.trees[0].name, r.trees[1].name, TreeInReport(r.output.report, 1),
                       TreeInReport(r.output.report, 2)),
            std::tuple("locus", "locus_north", r.trees[0].text, r.trees[1].text));
  // Distances to the outgroup count its own differences (0.3 and 0.4 before correction), so
  // its edge is the longest one.
  const double og = LeafLength(r.trees[0].text, "s5");
  EXPECT_GT(og, 0.25);
  EXPECT_GT(og, LeafLength(r.trees[0].text, "s1"));
  EXPECT_TRUE(Has(r.output.report, "Jukes and Cantor distances"));
  // Only the whole dataset goes to the gene-tree file without "Output for separate
  // populations"; its name follows the table file's.
  EXPECT_EQ(ReadWhole(dir.File("out.csv.tree")), "locus\t" + r.trees[0].text + "\r\n");
  EXPECT_EQ(r.output.notices.back(), "Phylogenies for individual datasets were appended to file " +
                                         fo.tableFileName + ".tree");
}

TEST(RunNJ, BootstrapSupportLabelsTheInnerEdges) {
  ScanFixture f(TwoClades());
  f.ds->dsName = "clades";
  InitAnalysisSelection(f.proj);
  FrameOptions fo;
  fo.doBootstrap = true;
  fo.bsReplicates = 50;
  const NJRunOutput r = RunNJ(f.proj, fo, NJTreeOptions{}, f.svc, 11);
  ASSERT_EQ(r.trees.size(), 1u);
  EXPECT_TRUE(Has(r.output.report, "Bootstrap: 50 replicates"));
  TTree t;
  ASSERT_TRUE(t.ReadBrackets(r.trees[0].text));
  // The inner edge splitting {s1, s2} from {s3, s4, s5} rests on twelve sites: every
  // replicate keeps it.
  std::vector<std::string> leaves;
  for (const auto& node : t.nodes)
    if (!node->isInternal) leaves.push_back(node->name);
  bool found = false;
  for (const auto& node : t.nodes) {
    if (!node->isInternal || node->Parent() == nullptr) continue;
    std::vector<bool> marks(leaves.size(), false);
    t.LeavesBelow(node.get(), leaves, marks);
    std::set<std::string> below;
    for (std::size_t k = 0; k < leaves.size(); ++k)
      if (marks[k]) below.insert(leaves[k]);
    if (below == std::set<std::string>{"s1", "s2"} ||
        below == std::set<std::string>{"s3", "s4", "s5"}) {
      EXPECT_DOUBLE_EQ(node->support, 100);  // read back as the label written
      found = true;
    }
  }
  EXPECT_TRUE(found) << r.trees[0].text;
  // Without replicates no label is written.
  FrameOptions plain;
  const NJRunOutput none = RunNJ(f.proj, plain, NJTreeOptions{}, f.svc, 11);
  TTree u;
  ASSERT_TRUE(u.ReadBrackets(none.trees[0].text));
  for (const auto& node : u.nodes) EXPECT_EQ(node->support, -1);
}

TEST(TTreeLeavesFromDataset, OneLeafPerMaskedSequenceStandingForIt) {
  ScanFixture f({"AC", "AG", "AT", "AA"});
  TTree t;
  t.NewNode("old", 0, 0);
  const std::vector<bool> mask{true, false, true};  // row 4 lies beyond the mask
  t.LeavesFromDataset(*f.ds, &mask);
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(std::tuple(t.At(0)->name, t.At(1)->seq, t.At(1)->isInternal),
            std::tuple("s1", f.ds->SeqAt(3), false));
  t.LeavesFromDataset(*f.ds);
  EXPECT_EQ(t.LeafCount(), 4);
}

TEST(NJAnalyseGroup, TreesGoToTheListAndGroupTreesToTheFileOnlyWithPopOut) {
  const TestFolder dir("nj_group");
  NJTreeOptions o;
  o.geneTree = true;
  o.tableFileName = dir.File("genes");
  RecordingMessages messages;
  NJTreeRun run;
  const std::vector<std::string> names{"A", "B", "C", "D"};
  ASSERT_TRUE(NJAnalyseGroup(names, FourLeaves(), "locus1", "", true, o, run, messages));
  ASSERT_TRUE(NJAnalyseGroup(names, FourLeaves(), "locus1", "north", false, o, run, messages));
  o.popOut = true;
  ASSERT_TRUE(NJAnalyseGroup(names, FourLeaves(), "locus1", "south", false, o, run, messages));
  const std::string tree = "((A:0.5,B:0.5):0,C:0.5,D:0.5);";
  EXPECT_EQ(run.trees, (std::vector<NamedTree>{
                           {"locus1", tree}, {"locus1_north", tree}, {"locus1_south", tree}}));
  EXPECT_EQ(ReadWhole(dir.File("genes.tree")), "locus1\t" + tree + "\r\nlocus1\t" + tree + "\r\n");
  EXPECT_TRUE(Has(run.report, "Neighbor-joining tree:\r\n" + tree));
  // An unwritable gene-tree file stops the run; one sequence adds nothing.
  o.tableFileName = "/nonexistent-folder/x/genes";
  NJTreeRun bad;
  EXPECT_FALSE(NJAnalyseGroup(names, FourLeaves(), "locus1", "", true, o, bad, messages));
  EXPECT_TRUE(bad.geneTreeFailed && bad.trees.empty());
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0].rfind(
                "Can not append the tree of locus1 to /nonexistent-folder/x/genes.tree", 0),
            0u);
  NJTreeRun one;
  EXPECT_TRUE(NJAnalyseGroup({"A"}, DistanceMatrix::Zero(1), "d", "", true, {}, one, messages));
  EXPECT_TRUE(one.report.empty() && one.trees.empty());
}
