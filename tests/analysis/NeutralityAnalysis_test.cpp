// SPDX-License-Identifier: GPL-3.0-or-later
// Neutrality tests and LD through the analysis frame on a small project: report lines,
// statistics table, window profiles and the pairwise LD file.
#include "analysis/NeutralityAnalysis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <tuple>

#include "analysis/DNApolDbox.h"
#include "analysis/PopStrucDBox.h"
#include "analysis/ScanFixture.h"
#include "analysis/ShowPolymSUnit.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"
#include "trees/NJTreeAnalysis.h"

namespace {

// Sample s1..s6 (s7, the outgroup, equals s1): T at column 1 in s3, s4, s5; C at 6 in s4, s5;
// G at 10 in s5, s6. S = 3, Pi = 25/15; pop1 = s1..s3 holds one singleton.
struct NeutralityProject : ScanFixture {
  int pop1 = 0;
  NeutralityProject()
      : ScanFixture({"AAAAAAAAAA", "AAAAAAAAAA", "TAAAAAAAAA", "TAAAACAAAA", "TAAAACAAAG",
                     "AAAAAAAAAG", "AAAAAAAAAA"}) {
    ds->dsName = "Locus";
    pop1 = AddGroup("pop1");
    for (int r = 1; r <= 3; ++r) Assign(r, pop1);
    Assign(7, kOutgroupKey);
    InitAnalysisSelection(proj);
  }
};

TEST(RunNeutrality, GroupReportsAndStatisticsTable) {
  NeutralityProject p;
  FrameOptions fo;
  fo.tableToWin = true;
  NeutralityRunOptions no;
  no.tests.kellyZnS = true;
  const AnalysisOutput out = RunNeutrality(p.proj, fo, no, p.svc);
  ASSERT_TRUE(out.error.empty()) << out.error;
  // Tajima (1989) with n = 6, S = 3, Pi = 25/15 in exact fractions: 1.3861.
  EXPECT_TRUE(Has(out.report, "Neutrality tests & stats:\r\nTajima D = 1.3861\r\n")) << out.report;
  // pop1: n = 3 and one segregating site give c1 = 0, a zero variance.
  EXPECT_TRUE(Has(out.report, "Tajima D = Error\r\n")) << out.report;
  ASSERT_FALSE(out.table.empty());
  bool column = false;
  for (const std::string& c : out.table[0]) column = column || c == "Tajima_D";
  EXPECT_TRUE(column);
}

// Fs, R2, H and E of the dataset (n = 6, oriented by s7) and of pop1 (n = 3), in the report and
// in both tables. Dataset: 5 haplotypes, pi = 5/3, no singleton (U_i = 0), S = 3, derived
// counts 2, 2, 3. pop1: haplotypes 2, pi = 2/3, U = 0, 0, 1, S = 1; by hand
// S' = 1 - P(K = 1) = 1 - 2 theta / (theta (theta + 1) (theta + 2)) = 0.55, R2 = sqrt(2/9).
// The others in exact fractions (see FrequencyTests_test).
TEST(RunNeutrality, FrequencyTestsInTheReportAndBothTables) {
  NeutralityProject p;
  FrameOptions fo;
  fo.tableToWin = true;
  fo.popOut = true;
  NeutralityRunOptions no;
  no.tests.tajimaD = false;
  no.tests.fuFs = no.tests.r2 = no.tests.fayWuH = no.tests.zengE = true;
  const AnalysisOutput out = RunNeutrality(p.proj, fo, no, p.svc);
  ASSERT_TRUE(out.error.empty()) << out.error;
  ExpectHasAll(out.report, {"Neutrality tests & stats:\r\nFu Fs = -2.5180\r\n"
                            "Ramos-Onsins and Rozas R2 = 0.2778\r\n"
                            "Fay and Wu H (normalized) = 0.5676\r\nZeng E = 0.1747\r\n",
                            "Neutrality tests & stats:\r\nFu Fs = 0.2007\r\n"
                            "Ramos-Onsins and Rozas R2 = 0.4714\r\n"
                            "Fay and Wu H (normalized) = NA (fewer than 4 sequences)\r\n"
                            "Zeng E = NA (fewer than 4 sequences)\r\n"});
  // An undefined value is an empty cell, never -100, -1 or "nan".
  auto cells = [](const TableCells& grid, const std::string& rowEnd) {
    std::vector<std::string> found;
    for (const auto& row : grid)
      if (row[0].ends_with(rowEnd))
        for (const char* name : {"Fu_Fs", "R2", "FayWu_H", "Zeng_E"})
          for (std::size_t c = 0; c < grid[0].size() && c < row.size(); ++c)
            if (grid[0][c] == name) found.push_back(row[c]);
    return found;
  };
  EXPECT_EQ(cells(out.table, "Locus"),
            (std::vector<std::string>{"-2.518", "0.278", "0.568", "0.175"}));
  EXPECT_EQ(cells(out.popTable, "_@_pop1"), (std::vector<std::string>{"0.201", "0.471", "", ""}));
}

TEST(RunNeutrality, TajimaAndZnSProfiles) {
  NeutralityProject p;
  const std::string file = ::testing::TempDir() + "neutrality_sw.csv";
  std::remove(file.c_str());
  FrameOptions fo;
  fo.doSW = true;
  fo.swSize = 4;
  fo.swStep = 3;
  fo.sw2file = true;
  fo.swfile = file;
  NeutralityRunOptions no;
  no.swTajimaD = no.swZnS = true;
  const AnalysisOutput out = RunNeutrality(p.proj, fo, no, p.svc);
  ASSERT_TRUE(out.error.empty()) << out.error;
  EXPECT_TRUE(Has(out.report,
                  "Sliding window for TajimaD is calculated for the entire data set\r\n"
                  "Sliding window size: 4, increment: 3\r\n"));
  ASSERT_EQ(out.series.size(), 2u);
  EXPECT_EQ(out.series[0].name, "TajD_in_Locus");
  EXPECT_EQ(out.series[1].name, "ZnS_in_Locus");
  // Windows of four columns, 1..4, 4..7 and 7..10 (they spanned five before), each hold one
  // site: no ZnS, Tajima's D from S = 1.
  const std::string text = ReadWhole(file);
  ExpectHasAll(text, {"Locus,1,4,SegrS=,1,ZnS:,NA\r\n", "Locus,4,7,SegrS=,1,TajimaD:,",
                      "Locus,7,10,SegrS=,1,TajimaD:,"});
}

// Windows of two columns: 1..2, 5..6 and 9..10 hold a site each, 3..4 and 7..8 none, where Fs
// is undefined: those are gaps in the profile, not points.
TEST(RunNeutrality, FrequencyProfilesLeaveUndefinedWindowsOutOfThePlot) {
  NeutralityProject p;
  FrameOptions fo;
  fo.doSW = true;
  fo.swSize = fo.swStep = 2;
  NeutralityRunOptions no;
  no.swFuFs = no.swFayWuH = true;
  const AnalysisOutput out = RunNeutrality(p.proj, fo, no, p.svc);
  ASSERT_TRUE(out.error.empty()) << out.error;
  ASSERT_EQ(out.series.size(), 2u);
  EXPECT_EQ(std::tuple(out.series[0].name, out.series[1].name),
            std::tuple("Fs_in_Locus", "H_in_Locus"));
  std::vector<double> x;
  for (const TSerPoint& q : out.series[0].points) x.push_back(q.x);
  EXPECT_EQ(x, (std::vector<double>{2, 6, 10}));
  EXPECT_EQ(out.plotYTitle, "Fu's Fs, Fay and Wu's H (dimensionless)");
}

TEST(RunLD, PairwiseFileSummaryAndNotice) {
  NeutralityProject p;
  const std::string file = ::testing::TempDir() + "ld_pairs.csv";
  std::remove(file.c_str());
  FrameOptions fo = LDFrameDefaults();
  LDRunOptions lo;
  lo.mode = LDPairMode::All;
  lo.fileNotice = true;
  lo.pairFile = file;
  const AnalysisOutput out = RunLD(p.proj, fo, lo, p.svc);
  ASSERT_TRUE(out.error.empty()) << out.error;
  EXPECT_TRUE(Has(out.report, "LD summary stats:\r\n")) << out.report;
  EXPECT_EQ(out.notices.back(), "Pairwise LD values were saved to file " + file);
  const std::string text = ReadWhole(file);
  // Columns 1 and 6 in s1..s6: pA 1/2, pB 1/3, pAB 1/3: D = 1/6 = Dmax, R = (1/6) / sqrt(1/18),
  // chi-square = 6 R^2 = 3, P (1 df) = erfc(sqrt(3 / 2)) = 0.083265 (python3 math.erfc).
  EXPECT_TRUE(Has(text,
                  "Dataset,SNP1 position,SNP2 position, SNP1 freq, SNP2 freq,D,Dprim,R,"
                  "chi^2,chi^2 df,P(chi^2)\r\n"));
  EXPECT_TRUE(Has(text, "Locus, 1, 6, 3, 2, 0.1667, 1.0000, 0.7071, 3.0000, 1, 0.08326\r\n"))
      << text;
}

}  // namespace

// Every analysis on a project without sequences (a new window, or datasets with no rows) says
// so in words the user can act on, and writes no report, table or file.
TEST(AnalysisFrameRun, ProjectWithoutSequencesSaysSoInsteadOfAReport) {
  RecordingServices svc;
  for (const int datasets : {0, 2}) {
    SCOPED_TRACE(datasets);
    TDataProj proj(svc);
    while (proj.DatasetCount() < datasets) proj.NewDataset();
    FrameOptions fo;
    fo.fileOutput = true;
    fo.outFname = "never_written.txt";
    const AnalysisOutput outputs[] = {
        RunDNApolym(proj, fo, DNApolymOptions{}, svc),
        RunNeutrality(proj, fo, NeutralityRunOptions{}, svc),
        RunPopSubdiv(proj, fo, PopSubdivOptions{}, svc),
        RunPolymSites(proj, fo, PolymSitesOptions{}, svc),
        RunLD(proj, fo, LDRunOptions{}, svc),
        RunNJ(proj, fo, NJTreeOptions{}, svc, 1).output,
    };
    for (const AnalysisOutput& out : outputs) {
      EXPECT_EQ(out.error, "The project has no sequences to analyse");
      EXPECT_TRUE(out.report.empty() && out.table.empty() && out.filesWritten.empty());
    }
    EXPECT_FALSE(std::ifstream("never_written.txt").good());
  }
}
