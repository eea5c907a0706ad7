// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli reading and writing files as users expect: no silent cut, no silent damage, no
// file replaced by surprise, questions answered and shown on request.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliRun.h"
#include "GzipFiles.h"
#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/ProjectFile.h"
#include "io/SaveCommand.h"
#include "io/TextHelpers.h"
#include "model/DatasetBuilders.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

// Every reader, not only FASTA's; --yes does not raise the limit, only --max-seq does.
TEST(Nodrix3CliFiles, AFileOverTheLimitIsRefusedUntilTheLimitIsRaised) {
  TestFolder dir("cli_maxseq");
  for (const auto& [name, text] :
       {std::pair{"three.fas", ">r1\nA\n>r2\nC\n>r3\nG\n"},
        std::pair{"three.phy", "3 1\nr1        A\nr2        C\nr3        G\n"}}) {
    const std::string in = dir.Write(name, text);
    ExpectCli({{"convert --yes --max-seq 2 " + in + " " + dir.File("o.fasta"), 1, "",
                in + ": holds 3 sequences, more than the limit of 2 per dataset; raise it with "
                     "--max-seq N"},
               {"info --max-seq 3 " + in, 0, std::string(": ") + name + ", 3 sequences"}},
              dir);
    EXPECT_FALSE(std::filesystem::exists(dir.File("o.fasta")));
  }
}

// The entry table of a project file overwritten: no dataset can be found through it, while
// the sequence records themselves are whole.
TEST(Nodrix3CliFiles, ADamagedProjectFailsAndRescueReadsItsRecords) {
  TestFolder dir("cli_damaged");
  RecordingServices svc;
  TDataProj project(svc);
  project.NewDataset();
  for (const char* name : {"s1", "s2"}) AddRow(*project.CurrentDataset(), name, "ACGTACGT");
  const std::string path = dir.File("p.df");
  ASSERT_TRUE(WriteProject(path, project, GridFileSettings{}));
  std::string bytes = TestFolder::Read(path);
  for (std::size_t i = 18; i < 30; ++i) bytes[i] = '\xff';
  dir.Write("p.df", bytes);

  const std::string convert = "convert " + path + " " + dir.File("out.fasta");
  ExpectCli({{convert, 1, "", "the file is damaged"}, {convert, 1, "", "--rescue"}}, dir);
  EXPECT_TRUE(TestFolder::Read(dir.File("out.fasta")).empty());  // nothing written
  CliExpect("convert --rescue " + path + " " + dir.File("out.fasta"), dir);
  EXPECT_EQ(TestFolder::Read(dir.File("out.fasta")), ">s1\r\nACGTACGT\r\n>s2\r\nACGTACGT\r\n");
}

TEST(Nodrix3CliFiles, ConvertKeepsTheGivenNameAndNeverReplacesAFileUnasked) {
  TestFolder dir("cli_overwrite");
  const std::string in = dir.Write("mine.fasta", ">a first\nACGT\n");
  const std::string backup = "convert " + in + " " + dir.File("mine.backup") + " --format fasta";
  ExpectCli({{backup, 0}}, dir);
  EXPECT_EQ(TestFolder::Read(dir.File("mine.backup")), ">a first\r\nACGT\r\n");
  ExpectCli(
      {{backup, 1, "", "exists; --force overwrites it"},
       {"convert --force " + in + " " + dir.Path() + "/./mine.fasta", 1, "", "is the input file"},
       {"convert " + in + " " + dir.Path() + " --format fasta", 1, "",
        "cannot write '" + dir.Path() + "': is a directory"}},
      dir);
  EXPECT_EQ(TestFolder::Read(in), ">a first\nACGT\n");
}

// The FASTA writer asks whether to write the count line: No unless --yes.
TEST(Nodrix3CliFiles, QuestionsAreAnsweredByYesOrNoAndShownWithVerbose) {
  TestFolder dir("cli_questions");
  const std::string in = dir.Write("in.fas", ">a\nACGT\n>b\nACG\n");
  EXPECT_TRUE(CliExpect("convert " + in + " " + dir.File("plain.fasta"), dir).err.empty());
  EXPECT_EQ(TestFolder::Read(dir.File("plain.fasta")).substr(0, 3), ">a\r");
  ExpectCli({{"convert --yes --verbose " + in + " " + dir.File("counted.fasta"), 0, "",
              "Output sequence number & sequence length at the beginning of FASTA file? [Yes]"},
             {"convert --yes --no " + in + " " + dir.File("x.fasta"), 2}},
            dir);
  EXPECT_EQ(TestFolder::Read(dir.File("counted.fasta")).substr(0, 5), "2 4\r\n");
}

// The command line writes a GenBank record as the save dialog does ("Export all sequences"
// answered Yes), and names the annotated formats with --from.
TEST(Nodrix3CliFiles, ConvertWritesGenBankAsTheSaveDialogDoes) {
  TestFolder dir("cli_genbank");
  const std::string in = Data("NC_005816.gb");
  const CliRun r = CliExpect("convert " + in + " " + dir.File("out.gb") + " --format genbank", dir);
  ASSERT_TRUE(r.out.starts_with("wrote ")) << r.out;
  const std::string written = r.out.substr(6, r.out.find('\n') - 6);

  RecordingServices svc;
  TDataProj project(svc);
  OpenWindow window(project);
  ASSERT_TRUE(DispatchFile(in, kCodeGenBank, {}, &window, svc.services).ReadSomething());
  svc.messages.answers = {true};  // "Export all sequences?"
  TestFolder desk("cli_genbank_desk");
  const SaveOutcome out = RunSaveCommand(project, 8, desk.File("out.gb"), svc.services, {}, true);
  ASSERT_EQ(out.written.size(), 1u);
  EXPECT_EQ(FileNameOnly(out.written[0]), FileNameOnly(written));
  const std::string text = TestFolder::Read(written);
  EXPECT_EQ(text, TestFolder::Read(out.written[0]));
  EXPECT_TRUE(text.starts_with("LOCUS       NC_005816" + std::string(15, ' ') +
                               "9609 bp    DNA     linear   UNK 01-JAN-1980\r\n"))
      << text.substr(0, 80);

  CliExpect("convert --from exp " + Data("xb63c7.s1.exp") + " " + dir.File("read.fasta"), dir);
  EXPECT_TRUE(TestFolder::Read(dir.File("read.fasta")).ends_with("AAG-CCA-G\r\n"));
}

// What a file announces but does not hold makes the file fail: a GenBank file of CONTIG records
// only (no letters), and a PHYLIP file whose last data set is cut; several data sets read whole
// give one dataset each. --from names the format of a file without extension.
TEST(Nodrix3CliFiles, FilesWithoutTheirLettersFailAndDataSetsAreDatasets) {
  TestFolder dir("cli_letterless");
  std::string cut = TestFolder::Read(Data("seqboot_3reps.phy"));
  cut.erase(cut.find_last_of('\n', cut.size() - 2) + 1);
  const std::string data = std::string(NODRIX_TEST_DATA) + "/";
  ExpectCli(
      {{"info " + data + "NT_019265.gb", 1, "",
        "NT_019265.gb, line 1: NT_019265 has no sequence letters (CONTIG record)"},
       {"info " + data + "seqboot_3reps.phy", 0, "  datasets: 3\n"},
       {"info " + dir.Write("cut.phy", cut), 1, "",
        "cut.phy is cut short at line 17: the data set of line 13 (5 sequences of 42 letters)"},
       {"info --keep-partial " + dir.File("cut.phy"), 0, "  datasets: 2\n", "is cut short"},
       {"info --from mega " + dir.Write("noext", "2 4\nalpha ACGT\nbeta  ACGA\n"), 1},
       {"info --from phylip " + dir.File("noext"), 0, "format: 35 Phylip (*.phy)"},
       {"info --from phylip " + dir.File("noext"), 0, "    beta\t4\n"}},
      dir);
}

// A compressed file reads wherever the uncompressed one does, known by its content also through
// standard input; a damaged one fails naming it, whether detection or the reader meets the
// damage first.
TEST(Nodrix3CliFiles, CompressedFilesReadAndDamagedOnesFailNamingThemselves) {
  TestFolder dir("cli_gzip");
  const std::string fasta = dir.File("x.fa.gz");
  WriteCompressed(fasta, ">s1\nACGTAC\n>s2\nACGTTC\n", "wg");
  std::string bytes = TestFolder::Read(fasta);
  const std::string cut = dir.Write("cut.fa.gz", bytes.substr(0, bytes.size() - 12));
  const std::string damaged = cut + " is a damaged or truncated gzip file";
  ExpectCli({{"info " + fasta, 0, ", 2 sequences"},
             {"info - < " + fasta, 0, ", 2 sequences"},
             {"info " + cut, 1, "", damaged},
             {"info --from fasta " + cut, 1, "", damaged}},
            dir);
}
