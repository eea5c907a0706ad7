// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "coalescent/CoalSim.h"
#include "io/IoTestFiles.h"
#include "support/CoreTestText.h"
#include "support/RecordingServices.h"

namespace fs = std::filesystem;

namespace {

CoalSimOutcome RunSim(const CoalSimOptions& o, const TestFolder& folder, RecordingServices& s) {
  CoalSimIO io{s.messages, s.progress, folder.Path(), {}};
  return RunCoalSim(o, io);
}

CoalSimOptions Small(int runs, std::uint64_t seed) {
  CoalSimOptions o;
  o.runs = runs;
  o.seed = seed;
  o.sampleSize = 6;
  o.seqLength = 200;
  o.targetCount = 5;
  return o;
}

}  // namespace

// Five replicates worked by hand: S = 3, 5, 4, 7, 1 and Tajima's D = 0.5, -1.2, Error, 2.0,
// 0.1. S: mean 4, indices 0, 2, 4 of 1 3 4 5 7. D: four defined values -1.2 0.1 0.5 2.0, mean
// 0.35, indices round(0.15) = 0, round(1.5) = 2, round(2.85) = 3. Pi per site in three
// replicates (indices 0, 1, 2): mean 0.01003845678 / 3, six significant digits.
TEST(CoalSimSummary, FiveKnownReplicatesAndPercentilesRoundedHalfToEven) {
  for (double p : {0.05, 0.5, 0.95}) EXPECT_EQ(PercentileIndex(1, static_cast<float>(p)), 0);
  const float p = 0.05F;
  EXPECT_EQ(std::tuple(PercentileIndex(100, p), PercentileIndex(100, 0.5)), std::tuple(5, 50));
  EXPECT_EQ(PercentileIndex(100, 1 - static_cast<double>(p)), 94);
  std::vector<StatColumn> cols = SummaryColumns(SimStatChoice(), 1);
  ASSERT_EQ(cols.size(), 3U);
  cols[0].values = {3, 5, 4, 7, 1};
  cols[1].values = {0.00512345678, 0.0049, 0.000015};
  cols[2].values = {0.5, -1.2, 2.0, 0.1};
  cols[2].undefined = 1;
  EXPECT_EQ(SummaryRows(cols, 0.05F),
            "Statistics           Mean      5.000%         50%     95.000% - percentiles\r\n"
            "SegrSites:          4.000           1           4           7\r\n"
            "   Pi:         0.00334615     1.5e-05      0.0049  0.00512346\r\n"
            "Tajima D:           0.350      -1.200       0.500       2.000 (1 undefined)\r\n");
}

TEST(CoalSimOptions, ChecksInOrderWithTheirMessages) {
  CoalSimOptions o;
  CoalSimSettings s;
  EXPECT_FALSE(CheckCoalSimOptions(o, s));
  // Each field, in the order the checks go, with a value refused and one accepted.
  using O = CoalSimOptions;
  std::string O::*const fields[] = {&O::recRate,        &O::theta,         &O::ne,
                                    &O::sizeChangeTime, &O::growthRate,    &O::pValue,
                                    &O::demeNumber,     &O::migrationRate, &O::migrationStart,
                                    &O::splitTime};
  const char* const bad[] = {"2", "x", "1.5", "t", "-1", "1.5", "two", "m", "1e3x", ""};
  const char* const good[] = {"0.01", "0.01", "1000", "100", "0", "0.1", "2", "1", "1000", "10"};
  for (std::size_t i = 0; i < std::size(fields); ++i) o.*fields[i] = bad[i];
  o.targetCount = 101;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Rrate", "The value of pernucleotide recombination rate must be between 0 and 1"},
      {"ThetaEdit", "The value of Theta must be between 0 and 1"},
      {"EditNe", "The value of Ne must be integer"},
      {"TsinceEdit", "Time since population size change must be integer"},
      {"ScoEdit", "Population growth parameter must be between 0 and 1"},
      {"Pval", "P-value parameter must be between 0 and 1"},
      {"DemeNumber", "Number of demes must be integer value"},
      {"MigRateEdit", "Migration rate must be real value"},
      {"MigRateEdit", "Beginning of migration must be integer value"},
      {"TofSplit", "Time of split must be real value"},
      {"nMut", "Number of segregating sites can not be > than the sequence length!"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto e = CheckCoalSimOptions(o, s);
    ASSERT_TRUE(e) << i;
    EXPECT_EQ(std::tuple(e->field, e->message), std::tuple(expected[i].first, expected[i].second));
    if (i < std::size(fields)) o.*fields[i] = good[i];
  }
  o.targetCount = 100;
  EXPECT_FALSE(CheckCoalSimOptions(o, s));
  // A growth parameter of 0 is refused only when growth is on: its time scale is undefined.
  o.growth = true;
  const auto e = CheckCoalSimOptions(o, s);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->field, "ScoEdit");
  o.growthRate = "0.5";
  EXPECT_FALSE(CheckCoalSimOptions(o, s));
}

TEST(CoalSimOptions, SamplingGridAndSharedStatisticsOfTwoDemes) {
  EXPECT_EQ(FillSamplingGrid(3, 10, CoalSampling::OneDeme),
            (std::vector<std::string>{"10", "0", "0"}));
  EXPECT_EQ(FillSamplingGrid(3, 10, CoalSampling::Equal),
            (std::vector<std::string>{"3", "3", "4"}));
  RecordingMessages m;
  EXPECT_EQ(GridSampleSizes({"4", "4", "9"}, 3, 10, m), (std::vector<int>{4, 4, 2}));
  EXPECT_TRUE(m.notices.empty());
  const std::string sum =
      "Sum of sequences sampled from demes must be equal to total number of sequences";
  EXPECT_EQ(GridSampleSizes({"8", "5", "1"}, 3, 10, m), (std::vector<int>{8, 0, -3}));
  EXPECT_EQ(m.notices, std::vector<std::string>{sum});
  m.notices.clear();
  EXPECT_EQ(GridSampleSizes({"x", "4", ""}, 3, 10, m), (std::vector<int>{0, 4, 6}));
  EXPECT_EQ(m.notices, std::vector<std::string>{"Sample size from 1 deme is uncorrect"});
  // A negative cell is refused, and what is left can no longer match: the whole sample then
  // goes to the first deme instead of a deme indexing past the sample.
  m.notices.clear();
  const std::vector<int> sizes = GridSampleSizes({"-5", "4", "0"}, 3, 10, m);
  EXPECT_EQ(std::tuple(sizes[0], m.notices.empty(), m.notices[0]), std::tuple(0, false, sum));
  cTree tree(m);
  tree.inputs.sampleSize = 10;
  tree.inputs.subdivided = true;
  tree.inputs.demeCount = 3;
  tree.inputs.migrationRate = 1;
  tree.inputs.demeSampleSizes = sizes;
  ASSERT_TRUE(tree.InitSimulation(1));
  EXPECT_EQ(tree.inputs.demeSampleSizes, (std::vector<int>{10, 0, 0}));
  EXPECT_EQ(m.errors.size(), 1U);
  // The statistics shared between demes need exactly two of them.
  SimStatChoice c;
  c.shared = true;
  EXPECT_EQ(SummaryColumns(c, 3).size(), SummaryColumns(SimStatChoice(), 3).size());
  EXPECT_EQ(StatsHeader(c, 3, true), StatsHeader(SimStatChoice(), 3, true));
  EXPECT_EQ(SummaryColumns(c, 2).size(), SummaryColumns(SimStatChoice(), 2).size() + 4);
}

TEST(CoalSimRun, PanmicticFilesAndReport) {
  const TestFolder dir("coalsim_panmictic");
  RecordingServices s;
  CoalSimOptions o = Small(4, 11);
  o.saveSequences = true;
  const CoalSimOutcome out = RunSim(o, dir, s);
  ASSERT_TRUE(out.started);
  EXPECT_EQ(std::tuple(out.cancelled, out.completed), std::tuple(false, 4));
  const std::vector<std::string> stats = Lines(ReadWhole(dir.File("statout.txt")));
  const std::vector<std::string> deme = Lines(ReadWhole(dir.File("statout~0.txt")));
  ASSERT_GE(stats.size(), 6U);
  EXPECT_EQ(stats[0], "  Run N  SegSites       Pi     Tajima D ");
  EXPECT_EQ(deme[0], "Population 0");
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(stats[static_cast<std::size_t>(r + 1)].substr(0, 7), "      " + std::to_string(r));
    EXPECT_EQ(deme[static_cast<std::size_t>(r + 2)], stats[static_cast<std::size_t>(r + 1)]);
  }
  EXPECT_EQ(stats[5], "");
  EXPECT_EQ(out.report.rfind("Seed: 11\r\nRuns: 4;  Seq.Number: 6;   Seq.Length: 200;   \r\n"
                             "Ne: 1000000 (diploid, per deme); times in generations, t_ms = "
                             "generations / (4 Ne)\r\n"
                             "Recombination rate between adjacent nucleotides, 4 Ne r: 0;   \r\n"
                             "Panmictic population;\r\n"
                             "Simulations conditional on 5 segregating sites\r\n"
                             "ms command: ms 6 4 -s 5\r\n\r\n\r\n"
                             "Statistics ",
                             0),
            0U)
      << out.report;
  EXPECT_TRUE(Has(out.report, "See detailed output in the file "));
  const std::string seq = ReadWhole(dir.File("seqout.txt"));
  EXPECT_EQ(seq.substr(0, 23), "\r\n   6  200\r\nSeq1      ");
  // Pi per site of replicate 0 counted from its sequences: the 12 characters of its column
  // carry it to six significant digits, right-aligned.
  const std::vector<std::string> seqLines = Lines(seq);
  std::vector<std::string> sample;
  for (std::size_t i = 2; i < 8; ++i) sample.push_back(seqLines[i].substr(10));
  double differences = 0;
  for (std::size_t a = 0; a < sample.size(); ++a)
    for (std::size_t b = a + 1; b < sample.size(); ++b)
      for (std::size_t k = 0; k < 200; ++k) differences += sample[a][k] != sample[b][k];
  const double pi = differences / 15 / 200;
  const std::string field = stats[1].substr(17, 12);
  EXPECT_NE(field.back(), ' ');
  EXPECT_EQ(field.front(), ' ');
  EXPECT_NEAR(std::stod(field), pi, pi * 1e-5) << field;
  EXPECT_EQ(s.messages.notices.back(),
            "Simulated datasets saved to file " + dir.File("seqout.txt"));
  // The same seed gives the same files; D with no segregating site prints "     Error", and
  // ZnS's "cannot be computed" (-1) stays out of the summary as well.
  RecordingServices s2;
  const TestFolder dir2("coalsim_panmictic_zero");
  CoalSimOptions z = Small(3, 5);
  z.targetCount = 0;
  z.stats.zns = true;
  const CoalSimOutcome zero = RunSim(z, dir2, s2);
  EXPECT_TRUE(Has(ReadWhole(dir2.File("statout.txt")), "     Error"));
  ExpectHasAll(zero.report, {"Tajima D:     (3 undefined)", "Kelly ZnS:    (3 undefined)"});
}

// Ne = 10000, so 4 Ne = 40000 generations: theta L = 0.005 x 200, rho = 0.01 x 199, M = 4 x
// 0.5, migration until 40000 / 40000, the split at 100000 / 40000, ms alpha = 40000 x 0.001
// and growth since 20000 / 40000.
TEST(CoalSimRun, ReportStatesTheModelInMsTerms) {
  const TestFolder dir("coalsim_model");
  RecordingServices s;
  CoalSimOptions o = Small(1, 3);
  o.target = CoalTarget::Theta;
  o.ne = "10000";
  o.recRate = "0.01";
  o.subdivided = true;
  o.demeNumber = "2";
  o.migrationRate = "0.5";
  o.migrationStart = "40000";
  o.split = true;
  o.splitTime = "100000";
  o.growth = true;
  o.growthRate = "0.001";
  o.sizeChangeTime = "20000";
  o.sampleCells = FillSamplingGrid(2, 6, CoalSampling::Equal);
  const CoalSimOutcome out = RunSim(o, dir, s);
  ASSERT_TRUE(out.started);
  ExpectHasAll(
      out.report,
      {"Ne: 10000 (diploid, per deme); times in generations, t_ms = generations / (4 Ne)",
       "Number of demes: 2; Nm per deme: 0.5 migrants received per generation (ms M = "
       "4Nm = 2);",
       "Migration from the present back to 40000 generations ago",
       "Demes join into one 100000 generations ago (t_ms = 2.5)",
       "alpha = 0.001 per generation (ms alpha = 4 Ne alpha = 40)", "up to 20000 generations ago",
       "conditional on Theta per deme per site, 4 Ne mu: 0.005",
       "ms command: ms 6 1 -t 1 -r 1.99 200 -I 2 3 3 2 -eM 1 0 -ej 2.5 2 1 -G 40 -eG 0.5 "
       "0\r\n"});
}

TEST(CoalSimRun, CancelKeepsTheFinishedLinesOnly) {
  const TestFolder dir("coalsim_cancel");
  RecordingServices s;
  s.progress.cancelAfterSteps = 3;  // pressed during replicate 2
  const CoalSimOutcome out = RunSim(Small(10, 3), dir, s);
  EXPECT_TRUE(out.cancelled);
  EXPECT_TRUE(out.report.empty());
  const std::vector<std::string> stats = Lines(ReadWhole(dir.File("statout.txt")));
  ASSERT_EQ(stats.size(), 3U);  // header and replicates 0 and 1
  EXPECT_EQ(stats[2].substr(0, 7), "      1");
  EXPECT_FALSE(fs::exists(dir.File("statout~0.txt")));
  EXPECT_EQ(s.messages.notices.back(), "Simulation cancelled!");
  // Inside a long first replicate: the replicate is abandoned, the header stays.
  RecordingServices s2;
  s2.progress.cancelAtStepReport = 2;
  CoalSimOptions big = Small(3, 3);
  big.sampleSize = 3000;
  big.seqLength = 10000;
  big.recRate = "0.01";
  big.target = CoalTarget::Theta;
  big.theta = "0.001";
  big.statsFile = "big.txt";
  const CoalSimOutcome stopped = RunSim(big, dir, s2);
  EXPECT_EQ(std::tuple(stopped.cancelled, stopped.completed), std::tuple(true, 0));
  EXPECT_EQ(ReadWhole(dir.File("big.txt")), "  Run N  SegSites       Pi     Tajima D \r\n");
}

TEST(CoalSimRun, StatisticsFileFallbacks) {
  const TestFolder dir("coalsim_fallbacks");
  RecordingServices s;
  fs::create_directory(dir.File("statout.txt"));
  CoalSimOutcome out = RunSim(Small(2, 1), dir, s);
  const std::string name = dir.File("statout.txt");
  EXPECT_EQ(out.statsPath, name + "1");
  EXPECT_EQ(s.messages.notices.front(), "File " + name + " is used by another application.\r\n" +
                                            "Output will be directed to file " + name + "1");
  // None of the three names: the run does not start.
  fs::remove(name + "1");
  fs::create_directory(name + "1");
  fs::create_directory(name + "2");
  s.messages.notices.clear();
  out = RunSim(Small(2, 1), dir, s);
  EXPECT_FALSE(out.started);
  EXPECT_EQ(s.messages.notices, std::vector<std::string>{"Can not create file " + name});
}

TEST(CoalSimRun, SlicesMergeIntoTheWholeRun) {
  const TestFolder dir("coalsim_slices");
  RecordingServices s;
  CoalSimOptions o = Small(6, 99);
  o.stats.fuLi = true;
  o.stats.zns = true;
  o.stats.theta = true;
  o.stats.fst = true;
  o.subdivided = true;
  o.demeNumber = "2";
  o.migrationRate = "1";
  o.split = true;
  o.splitTime = "100000";
  o.sampleCells = FillSamplingGrid(2, o.sampleSize, CoalSampling::Equal);
  o.statsFile = "all.txt";
  ASSERT_TRUE(RunSim(o, dir, s).started);
  o.runs = 4;
  o.statsFile = "a.txt";
  ASSERT_TRUE(RunSim(o, dir, s).started);
  o.runs = 2;
  o.firstRun = 4;
  o.statsFile = "b.txt";
  ASSERT_TRUE(RunSim(o, dir, s).started);
  // Given in either order, the slices give the file of the whole run.
  const MergedStats m = MergeStatsFiles({dir.File("b.txt"), dir.File("a.txt")});
  ASSERT_TRUE(m.ok) << m.error;
  EXPECT_EQ(m.statsText, ReadWhole(dir.File("all.txt")));
  ASSERT_EQ(m.demeTexts.size(), 2U);
  for (int d = 0; d < 2; ++d)
    EXPECT_EQ(m.demeTexts[static_cast<std::size_t>(d)],
              ReadWhole(dir.File("all~" + std::to_string(d) + ".txt")));
  // The per-deme files of the slices among the files given (a folder's *.txt) are theirs;
  // one without its slice is refused, as is a slice whose deme file is missing.
  const MergedStats withDemes = MergeStatsFiles(
      {dir.File("a.txt"), dir.File("a~0.txt"), dir.File("./a~1.txt"), dir.File("b.txt")});
  ASSERT_TRUE(withDemes.ok) << withDemes.error;
  EXPECT_EQ(withDemes.demeTexts, m.demeTexts);
  EXPECT_FALSE(MergeStatsFiles({dir.File("a.txt"), dir.File("b~0.txt")}).ok);
  fs::remove(dir.File("b~1.txt"));
  EXPECT_FALSE(MergeStatsFiles({dir.File("a.txt"), dir.File("b.txt")}).ok);
  EXPECT_FALSE(MergeStatsFiles({dir.File("a.txt"), dir.File("all.txt")}).ok);
  EXPECT_NE(ReplicateSeed(99, 0), ReplicateSeed(99, 1));
  EXPECT_NE(ReplicateSeed(99, 0), 99U);
}
