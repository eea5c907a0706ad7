// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli simulate and merge-stats: every file in --out-dir, slices of one study joined
// into the files of one run, and the Snakemake workflow doing the same on two cores.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliRun.h"
#include "support/TestPaths.h"

namespace {

// Options shared by every simulate run here; the spaces at both ends let it be joined straight
// onto other arguments.
const std::string kSmall = " --number 6 --length 200 --segsites 5 --statistics S,pi,D,fuli ";

}  // namespace

TEST(Nodrix3CliSimulate, SlicesMergeIntoOneRun) {
  const TestFolder dir("cli_simulate");
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  // A single run of 9 replicates with seed 7 is the reference that the slices and their merge must
  // reproduce.
  const CliRun whole = Cli("simulate --seed 7 --runs 9" + kSmall +
                               "--stats all.txt --sequences seq.txt --out-dir " + out,
                           dir);
  ASSERT_EQ(whole.status, 0) << whole.err;
  for (const char* f : {"all.txt", "all~0.txt", "seq.txt"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + f)) << f;
  // stdout must start with the seed and run count, with CRLF line ends.
  EXPECT_EQ(whole.out.rfind("Seed: 7\r\nRuns: 9;", 0), 0U) << whole.out;

  // First slice: runs 0 to 4 with the same seed.
  ASSERT_EQ(
      Cli("simulate --seed 7 --runs 5" + kSmall + "--stats a.txt --out-dir " + out, dir).status, 0);
  // Second slice: --first 5 --runs 4 covers the remaining four runs, so together the slices make
  // the same 9 runs.
  ASSERT_EQ(
      Cli("simulate --seed 7 --first 5 --runs 4" + kSmall + "--stats b.txt --out-dir " + out, dir)
          .status,
      0);
  const CliRun merged = Cli(
      "merge-stats " + out + "/a.txt " + out + "/b.txt --stats m.txt " + "--out-dir " + out, dir);
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(TestFolder::Read(out + "/m.txt"), TestFolder::Read(out + "/all.txt"));
  // Only the text before "See detailed" is compared between the merged and the whole run.
  const auto Summary = [](const std::string& s) { return s.substr(0, s.find("See detailed")); };
  EXPECT_EQ(Summary(merged.out), Summary(whole.out));
  // Once written, the joined file is kept unless --force is given.
  ExpectCli({{"merge-stats " + out + "/a.txt --stats m.txt --out-dir " + out, 1, "",
              "exists; --force overwrites it"},
             {"simulate --rec-rate 2 --out-dir " + out, 2, "",
              "The value of pernucleotide recombination rate must be between 0 and 1"}},
            dir);
  // After the refused merge, m.txt still equals all.txt, so the refusal left the file untouched.
  EXPECT_EQ(TestFolder::Read(out + "/m.txt"), TestFolder::Read(out + "/all.txt"));
}

TEST(Nodrix3CliSimulate, SnakemakeWorkflowOnTwoCores) {
  int status = -1;
  ShellOutput("snakemake --version >/dev/null 2>&1", &status);
  // The workflow test is skipped when snakemake cannot be run.
  if (status != 0) GTEST_SKIP() << "snakemake is not installed";
  const TestFolder dir("cli_snakemake");
  const std::string cli = std::string(NODRIX_BINARY_DIR) + "/nodrix3-cli";
  const std::string snakefile = std::string(NODRIX_TEST_DATA) + "/../../workflows/Snakefile";
  // The workflow splits 9 runs with seed 7 into 3 slices and writes its merged file under res.
  ShellOutput("cd '" + dir.File("") + "' && snakemake -s '" + snakefile +
                  "' --cores 2 --quiet --config cli='" + cli +
                  "' seed=7 runs=9 slices=3 out=res options='" + kSmall + "' >/dev/null 2>&1",
              &status);
  ASSERT_EQ(status, 0);
  // A direct run with the same seed and options writes statout.txt into the test folder; the
  // workflow's merged file must equal it.
  const CliRun whole = Cli(
      "simulate --seed 7 --runs 9" + kSmall + "--stats statout.txt --out-dir " + dir.File(""), dir);
  ASSERT_EQ(whole.status, 0);
  EXPECT_EQ(TestFolder::Read(dir.File("res/statout.txt")),
            TestFolder::Read(dir.File("statout.txt")));
}
