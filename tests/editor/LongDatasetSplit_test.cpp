// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting long datasets into pieces of at most M alignment columns.
#include <gtest/gtest.h>

#include "EditorCommandFixture.h"
#include "common/PlatformRandom.h"
#include "editor/BootstrapCopies.h"
#include "editor/LongDatasetSplit.h"
#include "model/DatasetBuilders.h"
#include "model/ModelChecks.h"
#include "support/RecordingServices.h"

namespace {

std::vector<int> PieceLengths(const TDataProj& p, int from) {
  std::vector<int> out;
  for (int i = from; i < p.DatasetCount(); ++i)
    out.push_back(p.DatasetAt(i)->AlignmentLength(true));
  return out;
}

}  // namespace

TEST(SplitLongDatasets, CutsTruncLOverMPlusOnePiecesAndRefusesLengthsBelowOne) {
  CommandFixture f;
  f.AddDataset("long", {{"a", std::string(25000, 'A')}});
  AddRow(f.Ds(0), "late", std::string(10000, 'C'), 15000);  // starts at column 15 001
  f.AddDataset("exact", {{"a", std::string(10000, 'A')}});
  f.AddDataset("double", {{"a", std::string(20000, 'A')}});
  EXPECT_EQ(SplitLongDatasets(f.project, 10000, false), 6);
  ASSERT_EQ(f.project.DatasetCount(), 9);
  EXPECT_EQ(PieceLengths(f.project, 3), (Ints{10000, 10000, 5000, 10000, 10000, 0}));
  EXPECT_EQ(f.project.DatasetAt(3)->dsName, "long~1");
  EXPECT_EQ(f.Ds(3).SeqAt(2)->Length(), 0);  // the late row has no letters in piece 1
  EXPECT_EQ(f.Ds(4).SeqAt(2)->columnShift, 5000);
  EXPECT_EQ(f.Ds(4).SeqAt(2)->Length(), 5000);
  EXPECT_EQ(f.Ds(5).SeqAt(2)->columnShift, 0);
  EXPECT_EQ(f.Ds(5).SeqAt(2)->letters, std::string(5000, 'C'));
  CommandFixture g;
  g.AddDataset("short", {{"a", "ACGT"}});
  g.AddDataset("long", {{"a", "ACGTACGTAC"}});
  EXPECT_EQ(SplitLongDatasets(g.project, 0, true), -1);
  EXPECT_EQ(SplitLongDatasetsCommand(g.ctx, 0), -1);
  EXPECT_TRUE(g.Questions().empty());  // refused before any question
  EXPECT_EQ(g.Notices().size(), 1u);
  g.Answer({true, true});  // remove, proceed
  EXPECT_EQ(SplitLongDatasetsCommand(g.ctx, 4), 3);
  EXPECT_EQ(g.Questions(), (Names{"Remove the datasets that are being split?",
                                  "Proceed with splitting long datasets into shorter ones?"}));
  EXPECT_TRUE(g.ctx.modified);
  EXPECT_EQ(g.project.DatasetCount(), 4);
  EXPECT_EQ(g.project.DatasetAt(0)->dsName, "short");
  EXPECT_EQ(RowLetters(g.Ds(3)), (Names{"AC"}));
  g.Answer({false, false});  // No to proceeding changes nothing
  EXPECT_EQ(SplitLongDatasetsCommand(g.ctx, 2), -1);
  EXPECT_EQ(g.project.DatasetCount(), 4);
}

// Bootstrap replicates of the current dataset: names, shapes, a fixed seed, the texts.
TEST(BootstrapCopies, ReplicatesKeepTheShapeAndRepeatWithTheSeed) {
  TestProject proj;
  TDataSeq& ds = *proj.DatasetAt(0);
  ds.dsName = "locus";
  // A CDS of two codons after three noncoding columns, and a row that starts at column 2.
  AddRow(ds, "a", "CCCATGAAATT").regions.push_back(MakeRegion(4, 9, kRegCds, 1));
  AddRow(ds, "b", "CCATGAAGTT", 1).regions.push_back(MakeRegion(3, 8, kRegCds, 1));
  for (const bool codons : {false, true}) {
    PlatformRandom rng(7), again(7);
    auto reps = BootstrapCurDseq(ds, 3, codons, rng, proj.svc);
    auto same = BootstrapCurDseq(ds, 3, codons, again, proj.svc);
    ASSERT_EQ(reps->DatasetCount(), 3);
    for (int k = 0; k < 3; ++k) {
      const TDataSeq& rep = *reps->DatasetAt(k);
      EXPECT_EQ(rep.dsName, "locus_" + std::to_string(k + 1));
      ASSERT_EQ(rep.Count(), 2);
      EXPECT_EQ(rep.AlignmentLength(true), 11) << "codons " << codons;
      EXPECT_EQ(rep.SeqAt(2)->seqName, "b");
      EXPECT_EQ(RowLetters(rep), RowLetters(*same->DatasetAt(k)));
    }
  }
  EXPECT_EQ(BootstrapQuestion(100, "locus"), "Generate 100 bootstrap replicates for locus?");
  EXPECT_EQ(BootstrapWindowCaption("loci.fas", "locus"), "Bootstrapped_loci.fas_[locus]");
}
