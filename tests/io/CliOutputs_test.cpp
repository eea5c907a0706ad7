// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli output files as pipelines expect: one overwrite rule for every file an option
// names, "-" as standard output, --quiet, seeds that repeat a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "IoTestFiles.h"

namespace {

// Columns 4 (rows c, d) and 10 (row d) vary.
const char* kSmall = ">a\nAAAAAAAAAA\n>b\nAAAAAAAAAA\n>c\nAAATAAAAAA\n>d\nAAATAAAAAC\n";
const char* kKept = "kept\n";

}  // namespace

// Every file an option names is replaced only with --force, and the input never is; a refusal
// comes before anything is computed and leaves the file as it was.
TEST(Nodrix3CliOutputs, EveryNamedFileFollowsTheOverwriteRule) {
  TestFolder dir("cli_overwrite");
  const std::string in = dir.Write("small.fas", kSmall);
  const std::string old = dir.File("old.txt");
  const std::vector<std::string> commands{
      "polymorphism " + in + " --table " + old,
      "polymorphism " + in + " --text " + old,
      "polymorphism " + in + " --window-size 5 --windows " + old,
      "neutrality " + in + " --table " + old,
      "subdivision " + in + " --output " + old,
      "nj " + in + " --report " + old,
      "ld " + in + " --pairs all --pair-file " + old,
      "translate " + in + " " + dir.File("cdna.fas") + " --fasta " + old,
      "simulate --runs 2 --segsites 2 --number 4 --seed 3 --stats " + old,
      "simulate --runs 2 --segsites 2 --number 4 --seed 3 --no-stats --sequences " + old,
      "align --method tree " + in + " " + old + " --format fasta",
  };
  for (const std::string& c : commands) {
    SCOPED_TRACE(c);
    dir.Write("old.txt", kKept);
    const CliRun refused = Cli(c, dir, dir.Path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.err, old + " exists; --force overwrites it")) << refused.err;
    EXPECT_EQ(TestFolder::Read(old), kKept);
    const CliRun forced = Cli(c + " --force", dir, dir.Path());
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(TestFolder::Read(old), kKept);
  }
  for (const std::string option : {"--table", "--text"}) {
    const CliRun r = Cli("polymorphism --force " + in + " " + option + " " + in, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "is the input file; it is not overwritten")) << r.err;
  }
  EXPECT_EQ(TestFolder::Read(in), kSmall);
}

// "-" is standard output for every file option, and "-" as FILE reads standard input; the
// file's content then takes stdout alone and no file named "-" appears.
TEST(Nodrix3CliOutputs, DashIsStandardOutputAndInput) {
  TestFolder dir("cli_dash");
  const std::string in = dir.Write("small.fas", kSmall);
  const std::string table = dir.File("t.tsv");
  ASSERT_EQ(Cli("polymorphism " + in + " --table " + table, dir).status, 0);
  EXPECT_EQ(Cli("polymorphism " + in + " --table -", dir, dir.Path()).out, TestFolder::Read(table));
  int status = -1;
  const std::string piped =
      ShellOutput("cd " + dir.Path() + " && cat " + in + " | " + NODRIX_BINARY_DIR +
                      "/nodrix3-cli polymorphism - --table - 2>/dev/null",
                  &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Contains(piped, "\nstdin\tall\t4\t10\t10\t")) << piped;
  const std::string report = Cli("polymorphism " + in, dir).out;
  ASSERT_TRUE(Contains(report, "Number of haplotypes: 3")) << report;
  EXPECT_EQ(Cli("polymorphism " + in + " --text -", dir, dir.Path()).out, report);
  const CliRun seqs =
      Cli("simulate --runs 1 --segsites 2 --number 3 --seed 5 --no-stats --sequences -", dir,
          dir.Path());
  EXPECT_EQ(seqs.status, 0) << seqs.err;
  EXPECT_TRUE(Contains(seqs.out, "Seq3")) << seqs.out;
  ExpectCli({{"polymorphism " + in + " --table - --text -", 2, "", "standard output (-)"}}, dir);
  EXPECT_FALSE(std::filesystem::exists(dir.File("-")));
}

// --quiet silences the notices, never an error nor a seed taken from the clock; that seed,
// given back, repeats the run.
TEST(Nodrix3CliOutputs, QuietKeepsErrorsAndTheClockSeedRepeatsTheRun) {
  TestFolder dir("cli_quiet_seed");
  const std::string in = dir.Write("small.fas", kSmall);
  const CliRun first =
      Cli("bootstrap --quiet --replicates 3 " + in + " " + dir.File("r1.fas"), dir);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(first.out.empty()) << first.out;
  const auto at = first.err.find("(from the clock; --seed ");
  ASSERT_NE(at, std::string::npos) << first.err;
  const std::string seed = first.err.substr(at + 24, first.err.find(' ', at + 24) - at - 24);
  const CliRun again =
      Cli("bootstrap --replicates 3 --seed " + seed + " " + in + " " + dir.File("r2.fas"), dir);
  EXPECT_TRUE(Contains(again.out, "wrote ")) << again.out;
  EXPECT_FALSE(Contains(again.err, "from the clock")) << again.err;
  EXPECT_EQ(TestFolder::Read(dir.File("r1.fas")), TestFolder::Read(dir.File("r2.fas")));
  for (const std::string& c :
       {"subdivision --quiet --permutations 10 " + in, "nj --quiet --bootstrap 10 " + in,
        "neutrality --quiet --pvalues --replicates 10 " + in,
        "resolve --quiet --format fasta " + in + " -"}) {
    const CliRun r = Cli(c, dir);
    EXPECT_TRUE(Contains(r.err, "(from the clock; --seed ")) << c << "\n" << r.err;
  }
  const std::string table = "polymorphism " + in + " --force --table " + dir.File("t.csv");
  EXPECT_TRUE(Contains(CliExpect(table, dir).err, "Tabular output was saved"));
  EXPECT_EQ(CliExpect(table + " --quiet", dir).err, "");
  EXPECT_TRUE(
      Contains(CliExpect("polymorphism --quiet " + dir.File("none.fas"), dir, 1).err, "none.fas"));
}

// Files the command writes under names of their own (an export's companions, an analysis's
// files of fixed names, files beside a named one) follow the same rule: an existing one is kept
// without --force, named in the refusal, and no other file of the run is written then.
TEST(Nodrix3CliOutputs, FilesOfFixedNamesFollowTheOverwriteRule) {
  TestFolder dir("cli_fixed_names");
  const std::string project = dir.File("ex.psf");
  ASSERT_EQ(Cli("make-example " + project, dir).status, 0);
  const std::string reads =
      dir.Write("r.fq", "@r1\nACGTACGTAC\n+\nIIIIIIIIII\n@r2\nACGTACGTAA\n+\nIIIIIIIIII\n");
  struct Case {
    std::string command, companion, named;  // named: the file the command names, if any
  };
  const Case cases[] = {
      {"convert " + project + " o.str --format structure", "extraparams", "o.str"},
      {"convert " + project + " o.str --format structure", "o.spj", "o.str"},
      {"convert " + reads + " o.fas", "o.qual", "o.fas"},
      {"neutrality " + project + " --sfs", "SFS_unfolded.out", ""},
      {"ld " + project + " --pairs all --avg-r2 10 --pair-file p.csv", "hist_p.csv", "p.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string out = dir.Path() + "/out";
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    ASSERT_EQ(Cli(c.command, dir, out).status, 0);
    const std::string companion = out + "/" + c.companion;
    ASSERT_TRUE(std::filesystem::exists(companion));
    const std::string kept = dir.Write("out/" + c.companion, kKept);
    if (!c.named.empty()) std::filesystem::remove(out + "/" + c.named);
    const CliRun refused = Cli(c.command, dir, out);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.err, c.companion + " exists; --force overwrites it"))
        << refused.err;
    EXPECT_EQ(TestFolder::Read(kept), kKept);
    if (!c.named.empty()) EXPECT_FALSE(std::filesystem::exists(out + "/" + c.named));
    const CliRun forced = Cli(c.command + " --force", dir, out);
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(TestFolder::Read(kept), kKept);
    // The run names every file it wrote: "wrote" lines, or the analysis's own notices.
    EXPECT_TRUE(Contains(forced.out + forced.err, c.companion)) << forced.out << forced.err;
  }
}

// An export that draws random numbers (ambiguous letters resolved at random, the seed an ms
// header gives) prints a seed taken from the clock, and that seed repeats it.
TEST(Nodrix3CliOutputs, ExportsThatDrawRandomNumbersPrintTheirSeed) {
  TestFolder dir("cli_export_seed");
  const std::string ambiguous =
      dir.Write("amb.fas", ">a\nACGTRYACGT\n>b\nACGTRYACGA\n>c\nACSTACACGA\n>d\nACGTWYACGT\n");
  const std::string project = dir.File("ex.psf");
  ASSERT_EQ(Cli("make-example " + project, dir).status, 0);
  for (const auto& [in, format] :
       {std::pair{ambiguous, "structure"}, std::pair{project, "hka"}, std::pair{project, "im"},
        std::pair{project, "ms --ms-header"}}) {
    SCOPED_TRACE(format);
    const std::string run = "convert " + in + " --force --format " + format + " ";
    const CliRun r = CliExpect(run + dir.File("1.out"), dir);
    const auto at = r.err.find("(from the clock; --seed ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string seed = r.err.substr(at + 24, r.err.find(' ', at + 24) - at - 24);
    EXPECT_FALSE(Contains(CliExpect(run + dir.File("2.out") + " --seed " + seed, dir).err,
                          "from the clock"));
    EXPECT_EQ(TestFolder::Read(dir.File("1.out")), TestFolder::Read(dir.File("2.out")));
  }
  EXPECT_TRUE(Contains(Cli("segregation " + project, dir).err, "(from the clock; --seed "));
}
