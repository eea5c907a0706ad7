// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built nodrix3-cli as a script would: exit status, stdout, stderr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliRun.h"
#include "support/TestPaths.h"

TEST(Nodrix3Cli, InfoListsDatasetsSequencesGroupsAndIndividuals) {
  TestFolder dir("cli_info");
  ASSERT_EQ(Cli("make-example " + dir.File("ex.psf"), dir).status, 0);
  const CliRun r = Cli("info " + dir.File("ex.psf") + " " + Data("f002"), dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // The example: 7 samples of 60 letters, 3 in each population and 1 outgroup; f002 holds
  // three FASTA records.
  for (const char* part :
       {"format: 2 Nodrix data file (*.df/*.psf)",
        "dataset 1: Adh_example, 7 sequences, alignment length 60", "    A1\t60\n", "groups: 3",
        "PopA\t3 individuals", "PopB\t3 individuals", "1 individuals (outgroup)", "individuals: 7",
        "format: 6 Fasta+GFF+Qual (*.*)", ": f002, 3 sequences"})
    EXPECT_TRUE(Contains(r.out, part)) << part;
}

TEST(Nodrix3Cli, FailuresGiveANonZeroStatusAndAMessageOnStderr) {
  TestFolder dir("cli_fail");
  CliRun r = Cli("info " + dir.File("missing.fas"), dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(
      Contains(r.err, "cannot open '" + dir.File("missing.fas") + "': No such file or directory"))
      << r.err;
  EXPECT_TRUE(r.out.empty());
  // Simulation output cut off before its positions: nothing to read.
  ExpectCli({{"info " + dir.Write("sim.txt", "ms 4 1 -t 5\n12345\n\n//\nsegsites: 1\n"), 1, "",
              "no sequences could be read"},
             {"convert " + Data("f002") + " " + dir.File("x.unknown"), 2, "", "--format"},
             {"frobnicate", 2},
             {"--help", 0, "convert IN OUT"}},
            dir);
}

// The samples and a file written by hand go through FASTA, NEXUS, the project file and back to
// FASTA; PHYLIP keeps 10 characters of a name (what PHYLIP itself reads), so only the hand-made
// file, whose names fit, goes through it too (tests/io/FormatRoundTrip_test.cpp checks what it
// keeps). Names with blanks come back whole: NEXUS quotes them.
TEST(Nodrix3Cli, ConvertKeepsNamesAndLettersThroughEveryFormat) {
  TestFolder dir("cli_samples");
  const std::string mine =
      ">alpha\r\nACGTACGTAA\r\n>beta\r\nACGTTCGTAA\r\n>gamma\r\nAC-TACGTNN\r\n";
  dir.Write("mine.fas", ">alpha\nACGTACGTAA\n>beta\nACGTTCGTAA\n>gamma\nAC-TACGTNN\n");
  for (const std::string& in : {dir.File("mine.fas"), Data("f002"), Data("sequential.phy"),
                                Data("codonposset.nex"), Data("test1.mega")}) {
    SCOPED_TRACE(in);
    // --force: every file is converted into the same files.
    ASSERT_EQ(Cli("convert --force " + in + " " + dir.File("a.fasta"), dir).status, 0);
    const bool withPhylip = in == dir.File("mine.fas");
    std::string from = "a.fasta";
    for (const char* to : {"b.nex", "c.phy", "d.psf", "e.fasta"}) {
      if (!withPhylip && std::string(to) == "c.phy") continue;
      ASSERT_EQ(Cli("convert --force " + dir.File(from) + " " + dir.File(to), dir).status, 0)
          << to << ": " << TestFolder::Read(dir.File("stderr.txt"));
      from = to;
    }
    const std::string first = TestFolder::Read(dir.File("a.fasta"));
    if (withPhylip) {
      EXPECT_EQ(first, mine);
    }
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(TestFolder::Read(dir.File("e.fasta")), first);
  }
}

TEST(Nodrix3Cli, DatasetChoiceIsChecked) {
  TestFolder dir("cli_dataset");
  const std::string convert = "convert " + dir.File("ex.psf") + " " + dir.File("out.fasta");
  // With one dataset there is nothing to split: the chosen name is written.
  ExpectCli({{"make-example " + dir.File("ex.psf"), 0},
             {convert + " --dataset 2", 2, "", "has 1 datasets, not 2"},
             {convert + " --all-datasets", 0}},
            dir);
  EXPECT_EQ(TestFolder::Read(dir.File("out.fasta")).substr(0, 11), ">A1\r\nGCAATG");
}

// Every command, including those added later, answers --help, an unknown option and a
// missing value the same way.
TEST(Nodrix3Cli, EveryCommandParsesItsOptionsAlike) {
  TestFolder dir("cli_options");
  const CliRun top = Cli("--help", dir);
  ASSERT_EQ(top.status, 0);
  std::vector<std::string> commands;
  std::size_t at = top.out.find("Commands:\n");
  ASSERT_NE(at, std::string::npos);
  for (at = top.out.find('\n', at) + 1; top.out.compare(at, 2, "  ") == 0;
       at = top.out.find('\n', at) + 1)
    commands.push_back(top.out.substr(at + 2, top.out.find(' ', at + 2) - at - 2));
  EXPECT_GE(commands.size(), 9u);
  for (const std::string& c : commands) {
    SCOPED_TRACE(c);
    CliRun r = Cli(c + " --help", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: nodrix3-cli " + c, 0), 0u) << r.out;
    EXPECT_TRUE(Contains(r.out, "--help")) << r.out;
    r = Cli(c + " --no-such-option x", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Contains(r.err, "Unknown option 'no-such-option'")) << r.err;
    EXPECT_TRUE(Contains(r.err, "Usage: nodrix3-cli " + c)) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  ExpectCli({{"convert a.fas b.fas --format", 2, "", "Missing value after '--format'"}}, dir);
  const CliRun r = Cli("--version", dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("nodrix3-cli ", 0), 0u) << r.out;
}
