// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli align and pairwise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CliRun.h"
#include "alignment/AlignCommands.h"
#include "alignment/AlignerStandIn.h"
#include "editor/EditorCommandFixture.h"
#include "io/IOUnit.h"
#include "io/ProjectFile.h"
#include "support/CoreTestText.h"

namespace {
// A 20-letter core that every test row shares, with different letters added at its head or tail.
const std::string K = "ACGTTGCAAGCTTACGGATC";
}

TEST(Nodrix3CliAlign, GivesTheEditorsRows) {
  StandInScope standIn("shift");
  const TestFolder dir("cli_align");
  // The rows share K's tail but start differently, and row a also holds a gap.
  const std::vector<std::pair<std::string, std::string>> rows{
      {"a", "GG-C" + K}, {"b", "TGCAC" + K.substr(5)}, {"c", "TTGCAC" + K.substr(6)}};
  std::string fasta;
  for (const auto& [name, letters] : rows) fasta += ">" + name + "\n" + letters + "\n";
  const std::string in = dir.Write("in.fasta", fasta);

  // With --verbose the command line prints the editor's question and takes its default answer,
  // Yes.
  const std::string err = CliExpect("align " + in + " " + dir.File("out.fasta") + " --aligner " +
                                        StandInAligner() + " --window 300 --verbose",
                                    dir)
                              .err;
  ExpectHasAll(err, {"No selected sequences found. Align the entire dataset ", "? [Yes]"});

  CommandFixture f;
  TDataSeq& ds = f.AddDataset("in", {});
  for (const auto& [name, letters] : rows) AddRow(ds, name, letters);
  // Answering Yes here matches the default that the command line took.
  f.Answer({true});
  ASSERT_TRUE(AlignSequences(f.ctx, AlignSetup{StandInAligner(), dir.Path()}));
  EXPECT_EQ(TestFolder::Read(dir.File("out.fasta")), FastaText(ds, false));
  EXPECT_EQ(standIn.Runs().size(), 2u);  // one run each
}

TEST(Nodrix3CliAlign, SelectedDatasetsGoToTheOutputFolderAndBadScopesAreRefused) {
  StandInScope standIn("");
  const TestFolder dir("cli_align_sel");
  RecordingServices svc;
  TDataProj project(svc);
  // Two datasets of two rows each go into one project file, so that --scope selected has both
  // datasets to work on.
  for (const char* name : {"g1", "g2"}) {
    project.NewDataset();
    project.RenameDataset(project.CurrentIndex(), name);
    AddRow(*project.CurrentDataset(), "a", "GGC" + K);
    AddRow(*project.CurrentDataset(), "b", "TGCAC" + K.substr(5));
  }
  const std::string in = dir.File("two.df");
  ASSERT_TRUE(WriteProject(in, project, GridFileSettings{}));
  ::mkdir(dir.File("out").c_str(), 0700);
  CliExpect("align " + in + " " + dir.File("aligned.df") + " --scope selected --aligner " +
                StandInAligner() + " --out-dir " + dir.File("out"),
            dir);
  EXPECT_EQ(standIn.Runs().size(), 2u);
  for (const char* name : {"aln_g1.fasta", "aln_g2.fasta"})
    EXPECT_EQ(TestFolder::Read(dir.File("out/") + name),
              ">a\r\nGGC" + K + "\r\n>b\r\nTGCAC" + K.substr(5) + "\r\n")
        << name;
  // Each pair is a command and its expected exit code: --scope all is refused with 2 and a missing
  // aligner program gives 1.
  ExpectCli({{"align " + in + " x.fasta --scope all", 2},
             {"align " + in + " x.fasta --aligner " + dir.File("none"), 1}},
            dir);
}

TEST(Nodrix3CliAlign, TreeMethodGivesTheEditorsRowsAndCopyGapsLaysAFilesGaps) {
  const TestFolder dir("cli_align_tree");
  const std::vector<std::pair<std::string, std::string>> rows{
      {"a", "GGC" + K + "TTAG"}, {"b", K.substr(0, 9) + K.substr(12) + "TTAG"}, {"c", "GC" + K}};
  std::string fasta;
  for (const auto& [name, letters] : rows) fasta += ">" + name + "\n" + letters + "\n";
  const std::string in = dir.Write("in.fasta", fasta);
  CliExpect("align --method tree " + in + " " + dir.File("tree.fasta"), dir);
  CommandFixture f;
  TDataSeq& ds = f.AddDataset("in", {});
  for (const auto& [name, letters] : rows) AddRow(ds, name, letters);
  f.Answer({true});
  ASSERT_TRUE(AlignTreeGuided(f.ctx));
  EXPECT_EQ(TestFolder::Read(dir.File("tree.fasta")), FastaText(ds, false));

  // The aligned rows give their gaps back to the unaligned file.
  ExpectCli({{"copy-gaps " + dir.File("tree.fasta") + " " + in + " " + dir.File("copied.fasta"), 0,
              "", "3 of 3 sequences took the gaps"},
             {"align --method tree --scope selected " + in + " x.fasta", 2},
             {"copy-gaps " + dir.File("none.fasta") + " " + in + " x.fasta", 1}},
            dir);
  // All three rows took the gaps, so the copied file equals the tree-aligned one.
  EXPECT_EQ(TestFolder::Read(dir.File("copied.fasta")), FastaText(ds, false));
  // pairwise prints both rows of the global or anchored alignment.
  const std::string in2 = dir.Write("pair.fasta", ">long\nGGC" + K + "\n>short\n" + K + "\n");
  // Without a flag pairwise runs the global alignment and prints both rows to standard output.
  const CliRun global = CliExpect("pairwise " + in2, dir);
  // The shorter row gets three leading gaps opposite the longer row's GGC.
  EXPECT_EQ(global.out, ">long\nGGC" + K + "\n>short\n---" + K + "\n");
  // 20 matches of 10, a leading end gap of 3 letters at 0.3; every letter of the shorter shared.
  EXPECT_TRUE(Contains(global.err, "score 199.1, distance 0.0000"));
  // Here the anchored alignment gives the same two rows as the global one.
  EXPECT_EQ(Cli("pairwise --anchored " + in2, dir).out, global.out);
}

TEST(Nodrix3CliAlign, MafftAndKalignMethodsCallThoseAlignersTheirWay) {
  StandInScope standIn("shift");
  const TestFolder dir("cli_align_outside");
  const std::string in = dir.Write("in.fasta", ">a\nGGC" + K + "\n>b\nTTAGCA" + K.substr(3) + "\n");
  // Each method writes to its own output file, so the two answers can be compared below.
  for (const std::string method : {"mafft", "kalign"})
    CliExpect("align --method " + method + " " + in + " " + dir.File(method + ".fasta") +
                  " --aligner " + StandInAligner(),
              dir);
  EXPECT_EQ(standIn.Runs(), (std::vector<std::string>{"--auto --quiet --preservecase infile.f ",
                                                      "-i infile.f -o infile.fa -f fasta "}));
  // MAFFT answers on its standard output, Kalign in a file: the same answer either way.
  const std::string viaOutput = TestFolder::Read(dir.File("mafft.fasta"));
  EXPECT_TRUE(Contains(viaOutput, "-GGC" + K));
  EXPECT_EQ(viaOutput, TestFolder::Read(dir.File("kalign.fasta")));
  // Kalign with --scope all and the unknown method clustalo are refused with 2; a missing MAFFT
  // program gives 1.
  ExpectCli({{"align --method kalign --scope all " + in + " x.fasta", 2},
             {"align --method clustalo " + in + " x.fasta", 2},
             {"align --method mafft " + in + " x.fasta --aligner " + dir.File("none"), 1}},
            dir);
}
