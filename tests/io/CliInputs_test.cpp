// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli with many loci: several files or a folder analysed as one project, and the
// replicates of bootstrap and subsample written whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "CliRun.h"
#include "IoTestFiles.h"

namespace {

// Segregating sites worked out by hand: 2 (columns 3 and 9) and 4 (columns 1, 7, 9 and 10).
const std::string kLocus1 = ">a\nACGTACGTAA\n>b\nACGTACGTTA\n>c\nACCTACGTTA\n";
const std::string kLocus2 = ">a\nGGGTACGTAA\n>b\nGGGTACATTA\n>c\nAGGTACGTTA\n>d\nAGGTACGTTT\n";
// Two ms replicates: datasets Run_1 (2 sites) and Run_2 (1 site).
const std::string kMs =
    "ms 3 2 -t 1\n1 2\n\n//\nsegsites: 2\npositions: 0.2 0.5\n01\n10\n11\n\n//\nsegsites: 1\n"
    "positions: 0.3\n1\n0\n0\n";

// The data sets of a report in order, each with its segregating sites.
std::string DatasetsAndSites(const std::string& report) {
  std::string out;
  for (std::size_t at = report.find("Data set: "); at != std::string::npos;
       at = report.find("Data set: ", at + 1)) {
    const std::size_t end = report.find('\r', at);
    out += report.substr(at + 10, end - at - 10);
    const std::string sites = "segregating in the population: ";
    const std::size_t s = report.find(sites, at);
    if (s != std::string::npos) out += " S=" + report.substr(s + sites.size(), 1);
    out += ";";
  }
  return out;
}

}  // namespace

TEST(Nodrix3CliInputs, SeveralFilesAndFoldersMakeOneProjectNamedByFile) {
  const TestFolder dir("cli_inputs");
  std::filesystem::create_directories(dir.File("loci"));
  std::filesystem::create_directories(dir.File("other"));
  dir.Write("loci/a.fa", kLocus1);
  dir.Write("loci/b c.fa", kLocus2);
  dir.Write("loci/README.txt", "The loci of the study, one file each.\n");
  dir.Write("loci/a.qual", ">a\n40 40 40 40 40 40 40 40 40 40\n");  // read with a.fa
  dir.Write("loci/.hidden.fa", kLocus2);
  dir.Write("other/a.fa", kLocus2);
  dir.Write("sim.ms", kMs);
  struct Case {
    std::string args, datasets;
  };
  const Case cases[] = {
      {"neutrality loci", "a.fa S=2;b c.fa S=4;"},
      // A name taken by an earlier file is made unique; a file of several datasets names each.
      {"polymorphism loci/a.fa other/a.fa sim.ms",
       "a.fa S=2;a.fa~1 S=4;sim.ms:Run_1 S=2;sim.ms:Run_2 S=1;"},
      {"neutrality sim.ms 'loci/b c.fa'", "sim.ms:Run_1 S=2;sim.ms:Run_2 S=1;b c.fa S=4;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = Cli(c.args, dir, dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(DatasetsAndSites(r.out), c.datasets);
  }
  EXPECT_TRUE(Contains(Cli("neutrality loci", dir, dir.Path()).err,
                       "loci/README.txt skipped: not a sequence file"));
  std::filesystem::create_directories(dir.File("empty"));
  ExpectCli({{"polymorphism " + dir.File("loci") + " " + dir.File("absent.fa"), 1, "", "absent.fa"},
             {"polymorphism " + dir.File("empty"), 1, "", "holds no sequence file"}},
            dir);
}

TEST(Nodrix3CliReplicates, EveryReplicateIsWrittenNeverOnlyTheFirst) {
  const TestFolder dir("cli_replicates");
  const std::string in = dir.Write("locus.fa", kLocus2);
  std::filesystem::create_directories(dir.File("out"));
  const std::string out = dir.File("out/");
  const auto Count = [](const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  // A sub-sample taken before the run makes the whole run refused: nothing is written.
  dir.Write("out/s_3.nex", "kept");
  ExpectCli(
      {{"subsample " + in + " s.nex --samples 3 --size 2 --seed 1 --out-dir " + out, 1, "",
        "s_3.nex exists; --force overwrites it"},
       {"bootstrap " + in + " - --format fasta --replicates 2 --seed 1", 2, "", "--format phylip"},
       {"subsample " + in + " s.nex --samples 3 --size 2 --seed 1 --force --out-dir " + out, 0,
        "wrote " + out + "s_3.nex"},
       {"bootstrap " + in + " " + out + "reps.fasta --replicates 3 --seed 1", 0,
        "wrote " + out + "reps_3.fasta"},
       {"bootstrap " + in + " " + out + "reps.phy --replicates 3 --seed 1", 0, ""},
       {"info " + out + "reps.phy", 0, "datasets: 3"}},
      dir);
  EXPECT_FALSE(std::filesystem::exists(out + "reps.fasta"));
  EXPECT_FALSE(std::filesystem::exists(out + "reps_4.fasta"));
  for (const char* name : {"reps_1.fasta", "reps_2.fasta", "reps_3.fasta"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Count(TestFolder::Read(out + name), ">"), 4);
  }
  for (const char* name : {"s_1.nex", "s_2.nex", "s_3.nex"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Count(TestFolder::Read(out + name), "NTAX=2;"), 1) << TestFolder::Read(out + name);
  }
}

TEST(Nodrix3CliWorkflow, LociModeJoinsOneTableWithTheAnalysisOptionsAndNoSimulation) {
  int status = -1;
  ShellOutput("snakemake --version >/dev/null 2>&1", &status);
  if (status != 0) GTEST_SKIP() << "snakemake is not installed";
  const TestFolder dir("cli_loci_workflow");
  std::filesystem::create_directories(dir.File("loci"));
  dir.Write("loci/a.fa", kLocus1);
  dir.Write("loci/b c.fa", kLocus2);
  dir.Write("loci/README.txt", "The loci of the study.\n");
  dir.Write("pops.csv", "a,P1\nb,P1\nc,P2\nd,P2\n");
  const std::string workflows = std::string(NODRIX_TEST_DATA) + "/../../workflows/";
  ShellOutput("cd '" + dir.Path() + "' && snakemake -s '" + workflows +
                  "Snakefile' --cores 2 --quiet --config cli='" + std::string(NODRIX_BINARY_DIR) +
                  "/nodrix3-cli' loci=loci analysis=polymorphism "
                  "analysis_options='--groups pops.csv' out=res >/dev/null 2>&1",
              &status);
  ASSERT_EQ(status, 0);
  // One header, then one row per locus and group (all, P1, P2) in file name order.
  const std::string table = TestFolder::Read(dir.File("res/loci.tsv"));
  std::vector<std::string> lines;
  for (std::size_t at = 0, end = 0; at < table.size(); at = end + 1) {
    end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    lines.push_back(table.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 7U) << table;
  EXPECT_TRUE(lines[0].starts_with("dataset\tgroup\t")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("a.fa\tall\t")) << lines[1];
  EXPECT_TRUE(lines[4].starts_with("b c.fa\tall\t")) << lines[4];
  EXPECT_TRUE(lines[6].starts_with("b c.fa\tP2\t")) << lines[6];
  EXPECT_TRUE(Contains(TestFolder::Read(dir.File("res/loci/b c.fa.txt")), "Group: P2"));
  EXPECT_TRUE(std::filesystem::exists(dir.File("res/logs/loci/b c.fa.log")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("res/summary.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("res/loci/README.txt.txt")));

  // Every job states its log and what it asks of a cluster scheduler.
  for (const char* file : {"Snakefile", "scan.smk"}) {
    const std::string text = TestFolder::Read(workflows + file);
    for (std::size_t at = text.find("\nrule "); at != std::string::npos;) {
      const std::size_t next = text.find("\nrule ", at + 1);
      const std::string rule = text.substr(at + 1, next - at - 1);
      at = next;
      if (rule.starts_with("rule all:")) continue;
      SCOPED_TRACE(rule.substr(0, rule.find('\n')));
      for (const char* key : {"    log:", "    resources:", "mem_mb=", "runtime="})
        EXPECT_TRUE(Contains(rule, key)) << key;
    }
  }
}

// A small pipeline as a script runs it: several FASTA files into one table read by awk, and
// compressed data through standard input.
TEST(Nodrix3CliPipeline, SeveralLociIntoOneTableAndDataFromAPipe) {
  const TestFolder dir("cli_pipeline");
  dir.Write("a.fa", kLocus1);
  dir.Write("b c.fa", kLocus2);
  const std::string cli = std::string(NODRIX_BINARY_DIR) + "/nodrix3-cli";
  int status = -1;
  // The first column names the locus; awk separates on tabs or commas alike.
  const std::string loci =
      ShellOutput("cd '" + dir.Path() + "' && '" + cli +
                      "' neutrality a.fa 'b c.fa' --table t.tsv >/dev/null 2>&1 && awk -F "
                      "'[\\t,]' 'NR > 1 { print $1 }' t.tsv | sort -u",
                  &status);
  EXPECT_EQ(std::tuple(status, loci), std::tuple(0, "a.fa\nb c.fa\n"));
  const std::string report =
      ShellOutput("cd '" + dir.Path() + "' && gzip -c 'b c.fa' > x.fa.gz && zcat x.fa.gz | '" +
                      cli + "' polymorphism - 2>/dev/null",
                  &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(DatasetsAndSites(report), "stdin S=4;");
  // The table of data from a pipe, on stdout in place of the report: S of b c.fa is 4.
  const std::string table =
      ShellOutput("cd '" + dir.Path() + "' && zcat x.fa.gz | '" + cli +
                      "' polymorphism - --table - 2>/dev/null | awk -F '\\t' "
                      "'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == \"segreg_sites\") c = i } "
                      "NR > 1 { print $1, $2, $c }'",
                  &status);
  EXPECT_EQ(std::tuple(status, table), std::tuple(0, "stdin all 4\n"));
  // A typo costs the script two lines of stderr, not the whole help.
  const std::string typo =
      ShellOutput("'" + cli + "' polymorphism --tabel t.tsv a.fa 2>&1 >/dev/null | wc -l", &status);
  EXPECT_EQ(typo, "2\n");
}
