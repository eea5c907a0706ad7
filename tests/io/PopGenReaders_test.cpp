// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "IoTestFiles.h"
#include "io/Dispatcher.h"
#include "io/FormatDetect.h"
#include "io/FormatTables.h"
#include "io/IoDesk.h"
#include "io/PopGenFormats.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

namespace {

const std::string kData = NODRIX_TEST_DATA;

// The haplotype rows of each run of an ms file, as written.
std::vector<std::vector<std::string>> MsRows(const std::string& text, int n) {
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> lines = Lines(text);
  // Each "positions:" line opens a run, and the n lines after it are its haplotypes; a run with
  // "segsites: 0" has no such line and adds no entry, so only runs with sites are returned.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("positions:")) continue;
    runs.emplace_back(lines.begin() + static_cast<long>(i) + 1,
                      lines.begin() + static_cast<long>(i) + 1 + n);
  }
  return runs;
}

}  // namespace

TEST(OpenMsOutput, ScrmRunsReadBackAsTheirRowsWithGroupsAndIndividualsFromI) {
  Desk d;
  const std::string path = kData + "/ms/scrm_I2.ms";
  // The format is found from the file itself, and the same code is then handed to the dispatcher.
  EXPECT_EQ(DetectFormat(path, d.svc.messages), kCodeMsOutput);
  ASSERT_TRUE(DispatchFile(path, kCodeMsOutput, {}, &d.window, d.svc).handled);
  ASSERT_EQ(d.proj.DatasetCount(), 2);
  // -I 2 3 2: Group_1 with three individuals, Group_2 with two.
  ASSERT_EQ(d.proj.GroupCount(), 3);  // the outgroup group first
  EXPECT_EQ(d.proj.GroupName(1), "Group_1");
  ASSERT_EQ(d.proj.IndividCount(), 5);
  EXPECT_EQ(d.proj.IndividName(4), "Individ_5");
  // Individuals count from 0. With -I 2 3 2 the first three (0 to 2) fall in Group_1 and the next
  // two in Group_2, so individuals 2 and 3 sit on either side of the boundary.
  EXPECT_EQ(d.proj.GroupKeyOfIndivid(2), d.proj.GroupKeyAt(1));
  EXPECT_EQ(d.proj.GroupKeyOfIndivid(3), d.proj.GroupKeyAt(2));

  const auto rows = MsRows(TestFolder::Read(path), 5);
  ASSERT_EQ(rows.size(), 2u);
  for (int r = 0; r < 2; ++r) {
    const TDataSeq& ds = *d.proj.DatasetAt(r);
    EXPECT_EQ(ds.dsName, "Run_" + std::to_string(r + 1));
    ASSERT_EQ(ds.Count(), 5);
    for (int k = 1; k <= 5; ++k) {
      // SeqAt counts rows from 1 and the rows read from the file count from 0, hence k - 1.
      EXPECT_EQ(ds.SeqAt(k)->letters, rows[static_cast<std::size_t>(r)][k - 1]);
      EXPECT_EQ(ds.SeqAt(k)->seqType, kSeqSnp);
      // Each letter is one site, so every site carries one position.
      EXPECT_EQ(ds.SeqAt(k)->polySitePos.size(), ds.SeqAt(k)->letters.size());
    }
  }
  // positions: 0.109477 ... 0.999908 on 10000 columns.
  EXPECT_EQ(d.proj.DatasetAt(0)->SeqAt(1)->polySitePos.front(), 1095);
  // 0.109477 × 10000 = 1094.77 rounds up to 1095, and 0.999908 × 10000 = 9999.08 rounds down to
  // 9999.
  EXPECT_EQ(d.proj.DatasetAt(0)->SeqAt(1)->polySitePos.back(), 9999);
}

TEST(OpenMsOutput, SitesRoundAndRunsWithoutSitesKeepTheNextRunIntact) {
  Desk d;
  TestFolder dir("msread");
  const std::string path = dir.Write(
      "a.ms",
      "ms 2 3 -t 1\n1 2 3\n\n//\nsegsites: 0\n\n//\nsegsites: 2\npositions: 0.12345 0\n01\n10\n"
      "\n//\nsegsites: 1\npositions: 3.6\n1\n0\n");
  // Someone is there already: the haplotypes must name the individuals made for them.
  TIndivid before;
  before.indName = "Present";
  const int presentKey = d.proj.AddIndivid(before);
  ASSERT_TRUE(OpenMsOutput(path, d.window, d.svc));
  ASSERT_EQ(d.proj.DatasetCount(), 3);
  EXPECT_EQ(d.proj.DatasetAt(0)->Count(), 2);
  // The first run has no sites, yet it still gives two rows, both empty.
  EXPECT_TRUE(d.proj.DatasetAt(0)->SeqAt(1)->letters.empty());
  const TDataSeq& run2 = *d.proj.DatasetAt(1);
  EXPECT_EQ(run2.SeqAt(2)->letters, "10");
  // 0.12345 × 10000 = 1234.5 becomes 1235, and position 0 becomes column 1.
  EXPECT_EQ(run2.SeqAt(1)->polySitePos, (std::vector<std::int32_t>{1235, 1}));
  // The third run's position 3.6 gives column 4.
  EXPECT_EQ(d.proj.DatasetAt(2)->SeqAt(1)->polySitePos, (std::vector<std::int32_t>{4}));
  // Present, plus one individual made for each of the two haplotypes.
  ASSERT_EQ(d.proj.IndividCount(), 3);
  // Without -I only the outgroup group is there.
  EXPECT_EQ(d.proj.GroupCount(), 1);
  EXPECT_NE(run2.SeqAt(1)->individId, presentKey);
  EXPECT_EQ(run2.SeqAt(1)->individId, d.proj.Individs()[1].indKey);
  EXPECT_EQ(run2.SeqAt(2)->individId, d.proj.Individs()[2].indKey);

  // scrm's own "segsites: 0" runs.
  TDataProj other(d.svc);
  OpenWindow w2(other);
  ASSERT_TRUE(OpenMsOutput(kData + "/ms/scrm_seg0.ms", w2, d.svc));
  EXPECT_EQ(other.DatasetCount(), 2);
  // The command line's counts are claims: rows, individuals, sites and replicates come from the
  // lines the file holds, and a file shorter than its claims is cut short.
  struct Case {
    const char* text;
    int datasets, individs;
    bool cutShort;
  };
  // In order: 1000 haplotypes claimed but two present; a site count far above the one position,
  // with the rows complete; the same with the rows missing; replicates claimed far beyond the one
  // run held, which is kept; 5000 empty haplotypes per run that the file cannot hold; -I sizes far
  // above the two haplotypes, which the rows decide.
  for (const Case& c : {
           Case{"ms 1000 1 -t 1\n//\nsegsites: 1\npositions: 0.5\n1\n0\n", 0, 0, true},
           Case{"ms 2 1\n//\nsegsites: 2147483647\npositions: 0.5\n1\n0\n", 0, 0, false},
           Case{"ms 2 1\n//\nsegsites: 2147483647\npositions: 0.5 0.7\n", 0, 0, true},
           Case{"ms 2 2147483647\n//\nsegsites: 1\npositions: 0.5\n1\n0\n", 1, 2, true},
           // Empty haplotypes of runs without sites: 5000 each cannot come from 40 bytes.
           Case{"ms 5000 2\n//\nsegsites: 0\n\n//\nsegsites: 0\n", 0, 0, false},
           Case{"ms 2 2 -I 2 2147483647 2147483647\n//\nsegsites: 0\n//\nsegsites: 0\n", 2, 2,
                false},
       }) {
    SCOPED_TRACE(c.text);
    RecordingServices svc;
    TestFolder dir("ms_counts");
    TDataProj proj(svc);
    OpenWindow window(proj);
    const OpenResult r = DispatchFile(dir.Write("a.ms", c.text), kCodeMsOutput, {}, &window, svc);
    EXPECT_EQ(proj.DatasetCount(), c.datasets);
    EXPECT_EQ(proj.IndividCount(), c.individs);
    EXPECT_EQ(r.cutShort, c.cutShort);
    // Whenever no data set is kept, an error must be told.
    if (c.datasets == 0) {
      EXPECT_FALSE(svc.messages.errors.empty());
    }
  }
}

TEST(OpenFastPhaseOutput, PhasesTheDatasetOfTheSameNameOrAddsANewOne) {
  Desk d;
  TestFolder dir("fpread");
  dir.Write("loc.inp", "2\n3\nP 2 4 5\nSSS\n");
  const std::string out =
      dir.Write("loc.out",
                "header\nBEGIN GENOTYPES\n# ind1\nA T G\nC T A\n# ind2\nA A G\nA A T\n"
                "# ind3\nA C G\nT C G\nEND GENOTYPES\n");
  // The data set carries the output file's stem as its name. Its two rows per individual hold the
  // sites at columns 2, 4 and 5, as the input file's P line says, so it is phased in place.
  d.proj.NewDataset();
  d.proj.RenameDataset(0, "loc");
  TDataSeq& ds = *d.proj.CurrentDataset();
  for (const char* s : {"xCxAA", "xAxAG", "xAxAT", "xAxAG"}) {
    auto seq = std::make_unique<TSeq>("s", s);
    (void)ds.AddSeq(seq, true);
  }
  ASSERT_TRUE(DispatchFile(out, kCodeFastPhase, {}, &d.window, d.svc).handled);
  // ind1: column 2 and 5 swapped to put A and G on the first row; ind2 at column 5 likewise;
  // ind3 has no rows 5 and 6 and is left out.
  EXPECT_EQ(ds.SeqAt(1)->letters, "xAxAG");
  EXPECT_EQ(ds.SeqAt(2)->letters, "xCxAA");
  EXPECT_EQ(ds.SeqAt(3)->letters, "xAxAG");
  EXPECT_EQ(ds.SeqAt(4)->letters, "xAxAT");
  // Phasing in place adds no data set.
  EXPECT_EQ(d.proj.DatasetCount(), 1);

  TDataProj fresh(d.svc);
  OpenWindow w2(fresh);
  // With no data set named loc, one is made from the output file and the input file together.
  ASSERT_TRUE(OpenFastPhaseOutput(out, dir.File("loc.inp"), w2, d.svc));
  const TDataSeq& made = *fresh.DatasetAt(0);
  // Three individuals of two rows each.
  ASSERT_EQ(made.Count(), 6);
  EXPECT_EQ(made.dsName, "loc");
  // An individual's second row takes its name with ~1 added.
  EXPECT_EQ(made.NameAt(2), "ind1~1");
  // The second genotype line of ind1, "C T A", without its blanks.
  EXPECT_EQ(made.SeqAt(2)->letters, "CTA");
  // The positions come from the input file's P line.
  EXPECT_EQ(made.SeqAt(2)->polySitePos, (std::vector<std::int32_t>{2, 4, 5}));
}
