// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli tidy tables as a pipeline reads them: tab-separated with LF, one header row of
// unique snake_case names, one row per dataset and group (and window), empty undefined cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CliRun.h"
#include "IoTestFiles.h"

namespace {

// Columns 4 (rows c, d) and 10 (row d) vary.
const char* kSmall = ">a\nAAAAAAAAAA\n>b\nAAAAAAAAAA\n>c\nAAATAAAAAA\n>d\nAAATAAAAAC\n";

// Every row as header name -> cell, keyed by "dataset/group"; the header must be tidy.
std::map<std::string, std::map<std::string, std::string>> TidyRows(const std::string& text) {
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const auto rows = ReadTsv(text);
  std::map<std::string, std::map<std::string, std::string>> out;
  if (rows.empty()) return out;
  const std::set<std::string> unique(rows[0].begin(), rows[0].end());
  EXPECT_EQ(unique.size(), rows[0].size()) << text;
  // snake_case: a lower-case letter, then lower-case letters, digits and '_'.
  for (const std::string& name : rows[0]) {
    const bool snake =
        !name.empty() && name[0] >= 'a' && name[0] <= 'z' &&
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
    EXPECT_TRUE(snake) << name;
  }
  // Rows of single sequences (a third key column) are "dataset/group/sequence".
  const bool perSequence = rows[0].size() > 2 && rows[0][2] == "sequence";
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].size(), rows[0].size());
    auto& cells = out[rows[r][0] + "/" + rows[r][1] +
                      (perSequence && rows[r][2] != "all" ? "/" + rows[r][2] : "")];
    for (std::size_t c = 0; c < rows[r].size() && c < rows[0].size(); ++c)
      cells[rows[0][c]] = rows[r][c];
  }
  return out;
}

}  // namespace

TEST(CliTidyTable, PolymorphismRowsPerDatasetAndGroupWithEmptyCellsForUndefinedValues) {
  TestFolder dir("cli_tidy_polym");
  const std::string run = "polymorphism " + dir.Write("t.fas", kSmall) + " --groups " +
                          dir.Write("g.txt", "a,g1\nb,g1\nc,g2\nd,g2\n") + " --table ";
  CliExpect(run + dir.File("t.tsv"), dir);
  const std::string file = TestFolder::Read(dir.File("t.tsv"));
  // "-" puts the table, and nothing else, on stdout.
  EXPECT_EQ(CliExpect(run + "-", dir).out, file);
  auto rows = TidyRows(file);
  ASSERT_EQ(rows.size(), 3u) << file;
  // n = 4, S = 2, L = 10: Pi = (2*2 + 1*3) / 6 = 7/6, theta = 2 / (1 + 1/2 + 1/3) = 12/11;
  // haplotypes of 2, 1 and 1: Hd = 4/3 (1 - 6/16) = 5/6. No coding regions: the codon
  // classes have no value at all (the comma-separated table writes -1 there).
  struct Case {
    const char* row;
    const char* column;
    const char* cell;
  };
  for (const Case& c :
       {Case{"t.fas/all", "seq_number", "4"}, Case{"t.fas/all", "hd", "0.833333"},
        Case{"t.fas/all", "pi_per_seq_all_mutations_at_all_sites", "1.16667"},
        Case{"t.fas/all", "pi_per_nucl_all_mutations_at_all_sites", "0.116667"},
        Case{"t.fas/all", "theta_per_seq_all_mutations_at_all_sites", "1.09091"},
        Case{"t.fas/all", "mut_in1st_cod_pos_polym", ""},
        Case{"t.fas/all", "pi_per_seq_all_mutations_at_1st_codon_positions", ""},
        Case{"t.fas/all", "theta_per_seq_silent_mutations_at_coding_regions", ""},
        Case{"t.fas/all", "theta_per_seq_replacement_mutations_at_coding_regions", ""},
        // c and d differ at one site: Pi 1, two haplotypes of one, Hd = 2 (1 - 1/2) = 1.
        Case{"t.fas/g2", "seq_number", "2"}, Case{"t.fas/g2", "segreg_sites", "1"},
        Case{"t.fas/g2", "pi_per_seq_all_mutations_at_all_sites", "1"}, Case{"t.fas/g2", "hd", "1"},
        Case{"t.fas/g1", "hd", "0"}}) {
    SCOPED_TRACE(std::string(c.row) + " " + c.column);
    ASSERT_TRUE(rows[c.row].contains(c.column));
    EXPECT_EQ(rows[c.row][c.column], c.cell);
  }
}

TEST(CliTidyTable, WindowsTableGoesToStdoutWithoutAFileAndToAFileWhenNamed) {
  TestFolder dir("cli_tidy_windows");
  const std::string run =
      "polymorphism " + dir.Write("t.fas", kSmall) + " --window-size 2 --window-step 2";
  const CliRun r = CliExpect(run, dir);
  const auto rows = ReadTsv(r.out);
  ASSERT_EQ(rows.size(), 6u) << r.out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"dataset", "group", "start", "end", "midpoint",
                                               "segregating_sites", "pi", "pi_sd"}));
  // Windows 1..2 to 9..10, midpoints halves to even; 3..4 holds column 4 (two carriers of
  // four: Pi 4/6 over 2 sites), 9..10 column 10 (one carrier: 3/6 over 2 sites).
  const std::vector<std::vector<std::string>> starts = {
      {"t.fas", "all", "1", "2", "2", "0", "0"},
      {"t.fas", "all", "3", "4", "4", "1", "0.333333"},
      {"t.fas", "all", "5", "6", "6", "0", "0"},
      {"t.fas", "all", "7", "8", "8", "0", "0"},
      {"t.fas", "all", "9", "10", "10", "1", "0.25"}};
  for (std::size_t w = 0; w < starts.size(); ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(std::vector<std::string>(rows[w + 1].begin(), rows[w + 1].begin() + 7), starts[w]);
  }
  CliExpect(run + " --windows " + dir.File("w.tsv"), dir);
  EXPECT_EQ(TestFolder::Read(dir.File("w.tsv")), r.out);
  // A window statistic alone asks for windows of the default size (100 columns), likewise on
  // stdout; neutrality's windows without one are of Tajima's D.
  const std::string longer =
      dir.Write("l.fas", ">a\n" + std::string(150, 'A') + "\n>b\n" + std::string(149, 'A') +
                             "C\n>c\n" + std::string(150, 'A') + "\n");
  const auto stats = ReadTsv(CliExpect("polymorphism " + longer + " --window-stats S", dir).out);
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(stats[1].begin(), stats[1].begin() + 6),
            (std::vector<std::string>{"l.fas", "all", "1", "100", "50", "0"}));
  const auto tajima = ReadTsv(CliExpect("neutrality " + longer + " --window-size 50", dir).out);
  ASSERT_GE(tajima.size(), 2u);
  EXPECT_NE(std::find(tajima[0].begin(), tajima[0].end(), "tajima_d"), tajima[0].end());
}

TEST(CliTidyTable, ErrorValuesAreEmptyCellsWhileTheCommaSeparatedTableKeepsThem) {
  TestFolder dir("cli_tidy_errors");
  // No segregating site: Tajima's D cannot be had.
  const std::string run =
      "neutrality " + dir.Write("same.fas", ">a\nACGT\n>b\nACGT\n>c\nACGT\n") + " --table ";
  CliExpect(run + dir.File("t.csv"), dir);
  EXPECT_TRUE(Contains(TestFolder::Read(dir.File("t.csv")), ",-100.00000"));
  auto rows = TidyRows(CliExpect(run + "-", dir).out);
  ASSERT_TRUE(rows["same.fas/all"].contains("tajima_d"));
  EXPECT_EQ(rows["same.fas/all"]["tajima_d"], "");
}

TEST(CliTidyTable, CompositionAndSubdivisionValuesOfTheReportReachTheTable) {
  TestFolder dir("cli_tidy_values");
  const std::string fasta = dir.Write("t.fas", kSmall);
  const std::string groups = dir.Write("g.txt", "a,g1\nb,g1\nc,g2\nd,g2\n");
  // Letters: a, b 10 A; c 9 A 1 T; d 8 A 1 T 1 C. Means A 9.25, T 0.5, C 0.25 of 10. Column 4
  // (A/T) keeps GC%, column 10 (A/C) changes it.
  auto rows = TidyRows(CliExpect("composition " + fasta + " --table -", dir).out);
  struct Case {
    const char* row;
    const char* column;
    const char* cell;
  };
  // The group's averages, and each sequence's line of the report: d 8 A (0.800), 1 T, 1 C.
  for (const Case& k :
       {Case{"t.fas/all", "mean_a", "9.25"}, Case{"t.fas/all", "share_a", "0.925"},
        Case{"t.fas/all", "mean_c", "0.25"}, Case{"t.fas/all", "share_gc", "0.025"},
        Case{"t.fas/all", "gc_changing_mutations", "1"},
        Case{"t.fas/all", "gc_neutral_mutations", "1"}, Case{"t.fas/all/d", "count_a", "8"},
        Case{"t.fas/all/d", "share_a", "0.8"}, Case{"t.fas/all/d", "count_c", "1"},
        Case{"t.fas/all/d", "count_gc", "1"}, Case{"t.fas/all/d", "share_gc", "0.1"},
        Case{"t.fas/all/a", "count_a", "10"}, Case{"t.fas/all/a", "mean_a", ""}}) {
    SCOPED_TRACE(std::string(k.row) + " " + k.column);
    ASSERT_TRUE(rows[k.row].contains(k.column));
    EXPECT_EQ(rows[k.row][k.column], k.cell);
  }
  EXPECT_EQ(rows.size(), 5u);  // the totals and four sequences
  // Synonymy depends on the genetic code: a table of coding sites names the code it used.
  const std::string coding = "polymorphism " + fasta + " --sites coding --cds 1-9 --table -";
  EXPECT_EQ(TidyRows(CliExpect(coding + " --genetic-code 2", dir).out)["t.fas/all"]["genetic_code"],
            "2");
  EXPECT_EQ(TidyRows(CliExpect(coding, dir).out)["t.fas/all"]["genetic_code"], "1");
  EXPECT_FALSE(
      TidyRows(CliExpect("polymorphism " + fasta + " --table -", dir).out)["t.fas/all"].contains(
          "genetic_code"));
  auto s = TidyRows(CliExpect("subdivision " + fasta + " --groups " + groups +
                                  " --permutations 20 --bootstrap 30 --seed 5 --table -",
                              dir)
                        .out)["t.fas/all"];
  EXPECT_EQ(std::tuple(s["permutations"], s["bootstrap_replicates"]), std::tuple("20", "30"));
  for (const char* column : {"fst_p_value", "fst_ci95_low", "fst_ci95_high", "kst_star_p_value"}) {
    SCOPED_TRACE(column);
    EXPECT_FALSE(s[column].empty());
  }
  EXPECT_LE(std::stod(s["fst_ci95_low"]), std::stod(s["fst_ci95_high"]));
}

// Columns 4 and 10 carried by the same two of four: D = 1/2 - 1/4, D' = r = 1, chi2 = n r^2 = 4,
// P(chi2_1 > 4) = 0.0455; the pair file's line and the table's row agree.
TEST(CliTidyTable, LDPairsFollowTheSummaryRowOfTheirDataset) {
  TestFolder dir("cli_tidy_ld");
  const std::string fasta =
      dir.Write("ld.fas", ">a\nAAAAAAAAAA\n>b\nAAAAAAAAAA\n>c\nAAATAAAAAC\n>d\nAAATAAAAAC\n");
  const std::string pairs = dir.File("p.csv");
  const auto rows = ReadTsv(
      CliExpect("ld " + fasta + " --pairs all --pair-file " + pairs + " --table -", dir).out);
  EXPECT_TRUE(Contains(TestFolder::Read(pairs),
                       "ld.fas, 4, 10, 2, 2, 0.2500, 1.0000, 1.0000, 4.0000, 1, 0.0455\r\n"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 4),
            (std::vector<std::string>{"dataset", "group", "site1", "site2"}));
  EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 4),
            (std::vector<std::string>{"ld.fas", "all", "all", "all"}));
  const std::vector<std::string> tail(rows[0].end() - 10, rows[0].end());
  EXPECT_EQ(tail, (std::vector<std::string>{"distance", "snp1_carriers", "snp2_carriers", "d",
                                            "dprime", "r", "r2", "chi2", "chi2_df", "chi2_p"}));
  EXPECT_EQ(
      std::vector<std::string>(rows[2].end() - 10, rows[2].end()),
      (std::vector<std::string>{"6", "2", "2", "0.25", "1", "1", "1", "4", "1", "0.0455003"}));
  EXPECT_EQ(rows[2][2] + "-" + rows[2][3], "4-10");
  // Without --pairs the table keeps its row per dataset and group only.
  EXPECT_EQ(ReadTsv(CliExpect("ld " + fasta + " --table -", dir).out)[0][2], "seq_number");
}

TEST(CliTidyTable, DistancesKeepFullNamesSixDigitsAndEveryPairInLongForm) {
  TestFolder dir("cli_tidy_distances");
  // Names alike in their first 8 letters; p = 0.1, 0.2, 0.1: JC d = -3/4 ln(1 - 4/3 p) gives
  // 0.1073256 and 0.2326162.
  const std::string fasta = dir.Write(
      "d.fas", ">sequence_1\nAAAAAAAAAA\n>sequence_2\nGAAAAAAAAA\n>sequence_3\nGGAAAAAAAA\n");
  const CliRun r = CliExpect("distances " + fasta, dir);
  EXPECT_TRUE(Contains(r.out, "\r\n sequence_3    0.232616    0.107326")) << r.out;
  const auto rows = ReadTsv(CliExpect("distances " + fasta + " --table -", dir).out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"dataset", "group", "seq1", "seq2", "distance", "sd"}));
  EXPECT_EQ(std::vector<std::string>(rows[2].begin(), rows[2].begin() + 5),
            (std::vector<std::string>{"d.fas", "all", "sequence_1", "sequence_3", "0.232616"}));
}
