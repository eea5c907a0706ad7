// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli run as a script would: exit status, stdout, stderr; every reader and writer
// reached by its --from and --format names, in files and in pipelines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "support/TestPaths.h"

TEST(Nodrix3Cli, InfoListsDatasetsSequencesGroupsAndIndividuals) {
  TestFolder dir("cli_info");
  ASSERT_EQ(Cli("make-example " + dir.File("ex.psf"), dir).status, 0);
  // The example: 7 samples of 60 letters, 3 in each population and 1 outgroup; f002 holds
  // three FASTA records.
  CliExpect("info " + dir.File("ex.psf") + " " + Data("f002"), dir, 0,
            {"format: 2 Nodrix data file (*.df/*.psf)",
             "dataset 1: Adh_example, 7 sequences, alignment length 60", "    A1\t60\n",
             "groups: 3", "PopA\t3 individuals", "PopB\t3 individuals", "1 individuals (outgroup)",
             "individuals: 7", "format: 6 Fasta+GFF+Qual (*.*)", ": f002, 3 sequences"});
}

TEST(Nodrix3Cli, FailuresGiveANonZeroStatusAndAMessageOnStderr) {
  TestFolder dir("cli_fail");
  EXPECT_TRUE(Cli("info " + dir.File("missing.fas"), dir).out.empty());
  // Simulation output cut off before its positions: nothing to read.
  ExpectCli({{"info " + dir.File("missing.fas"), 1, "",
              "cannot open '" + dir.File("missing.fas") + "': No such file or directory"},
             {"info " + dir.Write("sim.txt", "ms 4 1 -t 5\n12345\n\n//\nsegsites: 1\n"), 1, "",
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
// missing value the same way: the command's own options first, "-" named, and a usage error in
// two lines that point to the help rather than burying the reason under it.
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
    const std::string help = CliExpect(c + " --help", dir, 0, {"--help-all", "\"-\""}).out;
    EXPECT_EQ(help.rfind("Usage: nodrix3-cli " + c, 0), 0u);
    const auto own = help.find("\nOptions:\n");
    for (const char* later : {"\nInput options:\n", "\nOutput options:\n"})
      if (own != std::string::npos && help.find(later) != std::string::npos) {
        EXPECT_LT(own, help.find(later)) << help;
      }
    const std::string all = CliExpect(c + " --help-all", dir, 0).out;
    EXPECT_GE(all.size(), help.size());
    // An option left out means its default: the help says which (or that it is required). A
    // file to write has none; --mutations N of simulate is a choice besides --segsites.
    for (const char* option : {"window-size", "window-step",  "window-stats",
                               "window-stat", "window",       "step",
                               "replicates",  "genetic-code", "method",
                               "scope",       "model",        "seed",
                               "dataset",     "max-seq",      "tests",
                               "stats",       "chain",        "format",
                               "pairs",       "values",       "pair-file",
                               "min-freq",    "asm-window",   "asm-step",
                               "runs",        "length",       "number",
                               "demes",       "sites",        "mutations all|silent|nonsilent",
                               "gaps",        "ambiguity",    "frames"}) {
      const std::string head = "\n  --" + std::string(option) + " ";
      const auto line = all.find(head);
      if (line == std::string::npos || all.compare(line + head.size(), 4, "FILE") == 0) continue;
      std::string text = all.substr(line, all.find("\n  -", line + 1) - line);
      std::transform(text.begin(), text.end(), text.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      EXPECT_TRUE(Contains(text, "default") || Contains(text, "required")) << text;
    }
    const CliRun r = Cli(c + " --no-such-option x", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "nodrix3-cli: Unknown option 'no-such-option'.\nsee nodrix3-cli " + c + " --help\n");
    EXPECT_TRUE(r.out.empty());
  }
  ExpectCli({{"convert a.fas b.fas --format", 2, "", "Missing value after '--format'"}}, dir);
  // The options of particular formats wait for --help-all, and only commands that read or
  // write those formats have them.
  const std::string convertHelp = Cli("convert --help", dir).out;
  EXPECT_TRUE(Contains(convertHelp, "\nInput options:\n  --from NAME")) << convertHelp;
  const CliRun convertAll = Cli("convert --help-all", dir);
  for (const char* option : {"--snp-reference", "--blast-query", "--columns", "--ms-header"}) {
    EXPECT_FALSE(Contains(convertHelp, option)) << option;
    EXPECT_TRUE(Contains(convertAll.out, option)) << option;
  }
  const std::string polymAll = Cli("polymorphism --help-all", dir).out;
  EXPECT_TRUE(Contains(polymAll, "--snp-reference")) << polymAll;
  EXPECT_FALSE(Contains(polymAll, "--ms-header")) << polymAll;
  EXPECT_FALSE(Contains(Cli("simulate --help-all", dir).out, "Input options:"));
  EXPECT_EQ(CliExpect("--version", dir).out.rfind("nodrix3-cli ", 0), 0u);
}

TEST(Nodrix3Cli, ConvertReachesTheMultiLocusAndTableFormats) {
  TestFolder dir("cli_multilocus");
  // The Mauve sample's first block: 240 columns, so its rows end at 1 + 240. Its second block
  // has no closing '=': the file is cut short there.
  CliExpect("convert --from xmfa --keep-partial --coordinates " + Data("simple_short.xmfa") + " " +
                dir.File("o.xmfa"),
            dir);
  const std::string xmfa = TestFolder::Read(dir.File("o.xmfa"));
  EXPECT_EQ(xmfa.substr(0, 65),
            "# dataset1 1_simple_short.xmfa\r\n>1:0-0 + a.fa:1-241 +\r\n----------");
  EXPECT_TRUE(Contains(xmfa, ">3:9476-10076 - c.fa:1-241 +\r\n"));
  EXPECT_FALSE(Contains(xmfa, "9429"));
  // Fields 2..3 of lines 1..2; the reader's own FASTA file is not written.
  const std::string tab = dir.Write("t.tab", "x\tA\tC\tq\ny\tG\tT\tq\nz\tT\tT\tq\n");
  ExpectCli(
      {{"convert --from columns --lines 1-2 --columns 2-3 " + tab + " " + dir.File("t.fasta"), 0},
       {"convert --from columns --columns 3-2 " + tab + " " + dir.File("u.fasta"), 2},
       {"convert --from dataset-names --format dataset-names " + dir.Write("n.txt", "Adh\nTpi\n") +
            " " + dir.File("m.txt"),
        0},
       {"convert --from multigenic-csv --dataset 2 " +
            dir.Write("g.csv", ",L1,L2\ni1,AC,GG\ni2,AT,\n") + " " + dir.File("l2.csv"),
        0}},
      dir);
  EXPECT_EQ(TestFolder::Read(dir.File("t.fasta")), ">col2\r\nAG\r\n>col3\r\nCT\r\n");
  EXPECT_EQ(TestFolder::Read(dir.File("m.txt")), "Adh\r\nTpi\r\n");
  EXPECT_EQ(TestFolder::Read(dir.File("l2.csv")), "pos:\r\ni1,G,G\r\n");
}

TEST(Nodrix3Cli, ConvertReadsScrmOutputAndWritesPopGenFormats) {
  TestFolder dir("cli_popgen");
  const std::string ms = Data("ms/scrm_I2.ms");
  // Detected without --from; the first run is the current dataset.
  ExpectCli({{"convert --ms-header " + ms + " " + dir.File("o.ms"), 0},
             {"convert --from ms --format bayescan " + ms + " " + dir.File("b.txt"), 0},
             {"convert --format hka --tajima-d " + ms + " " + dir.File("h.hka"), 0}},
            dir);
  const std::string out = TestFolder::Read(dir.File("o.ms"));
  EXPECT_TRUE(out.starts_with("ms 5 1 -t ")) << out;
  EXPECT_TRUE(Contains(out, "\r\nsegsites: 18\r\n"));
  // Positions stay in (0, 1); each row carries 1 for the minority letter.
  EXPECT_TRUE(Contains(out, "\r\npositions: 0.10951095 "));
  EXPECT_TRUE(
      Contains(out, "\r\n000000000000000001\r\n000000000000000001\r\n010000000000000000\r\n"));
  EXPECT_TRUE(
      TestFolder::Read(dir.File("b.txt")).starts_with("[loci]=2\r\n\r\n[populations]=2\r\n"));
  EXPECT_TRUE(
      Contains(TestFolder::Read(dir.File("h.hka")), "\r\n2\r\nGroup_1 Group_2\r\nRun_1 1 "));
  // scrm_I2.ms without the last line of its second run: one run is whole, the other is cut.
  std::string text = TestFolder::Read(ms);
  text.erase(text.rfind('\n', text.size() - 2) + 1);
  const std::string path = dir.Write("cut.ms", text), cut = path + " is cut short at line ";
  ExpectCli({{"info " + path, 1, "", cut}, {"info " + path, 1, "", "--keep-partial"}}, dir);
  const CliRun r = CliExpect("info --keep-partial " + path, dir, 0, {"Run_1"});
  EXPECT_TRUE(Contains(r.err, cut)) << r.err;
  EXPECT_FALSE(Contains(r.out, "Run_2")) << r.out;
}

TEST(Nodrix3Cli, ReadsAssembliesBlastResultsAndSnpFiles) {
  TestFolder dir("cli_results");
  CliExpect("info " + Data("contig1.ace"), dir, 0,
            {"format: 25 Contig assembly (*.ace)", ": contig1.ace, 18 sequences"});
  CliExpect("info --blast-query " + Data("blastn_hits_query.fa") + " " + Data("blastn_hits.xml"),
            dir, 0, {"datasets: 2", "    query_one first query\t300\n"});  // the full-length query
  const std::string ref = dir.Write("ref.fa", ">r\n" + std::string(40, 'A') + "\n");
  const std::string csv = dir.Write("snps.csv", "acc,pos,wt,mut\nx,12,A,G\ny,20,A,T\n");
  CliExpect(
      "info --from snp-table --headers --snp-name-col 1 --snp-pos-col 2 --snp-wt-col 3 "
      "--snp-col 4 --snp-offset 2 --snp-reference " +
          ref + " " + csv,
      dir, 0, {"    ref.fa[10-18]\t9\n", "    y\t9\n"});
  const std::string sdi = dir.Write("s1.sdi", "chr1\t10\t0\tC\tT\t.\t7\t1.5\n");
  CliExpect("info --from sdi " + sdi, dir, 0, {"    s1_chr1\t1\n", "individuals: 2"});
  CliExpect("info --from sdi --snp-col 0 " + sdi, dir, 2);
}

TEST(Nodrix3CliReads, InfoAndConvertReachTheReadReaders) {
  TestFolder dir("cli_reads");
  const std::string sam = "info --from sam " + std::string(NODRIX_TEST_DATA) + "/ex1.sam";
  ExpectCli(
      {{sam, 0, "dataset 1: chr1, 1464 sequences"},
       {sam, 0, "dataset 2: chr2, 1806 sequences"},
       {"info --from eland " +
            dir.Write("e.txt", "M\t1\t1\t1\t5\t6\t0\t1\tACGT\tB\t\tctg\t3\tF\t\t\t\t\t\t\t\tY\n"),
        0, "dataset 1: ctg, 1 sequences, alignment length 6"},
       // Found by content: samtools' output without header, qualities holding '>'.
       {"info " + std::string(NODRIX_TEST_DATA) + "/detect/samtools_view_noheader.sam", 0,
        "dataset 1: pPCP1, 12 sequences"},
       // A GFF file annotates the sequences of the file named for it.
       {"info --from gff --gff-sequences " + dir.Write("seqs.fas", ">s1\nAC--GTA\n") + " " +
            dir.Write("notes.gff", "s1\t.\tCDS\t3\t4\n"),
        0, "dataset 1: seqs.fas, 1 sequences", "Loaded annotations for 1 sequences"}},
      dir);
  // FASTQ: read in memory; OUT and its quality companion are written, nothing beside IN.
  std::filesystem::create_directories(dir.File("in"));
  const std::string fq = dir.Write("in/s.fq", "@scaffold1\nACGT\n+\nIIII\n@scaffold2\nGG\n+\n!!\n");
  ExpectCli({{"convert --from fastq " + fq + " " + dir.File("out.fasta"), 0}}, dir);
  EXPECT_EQ(TestFolder::Read(dir.File("out.fasta")), ">scaffold1\r\nACGT\r\n>scaffold2\r\nGG\r\n");
  EXPECT_EQ(TestFolder::Read(dir.File("out.qual")),
            ">scaffold1\r\n40 40 40 40 \r\n>scaffold2\r\n0 0 \r\n");
  // Detected by its name and "@"; the usual rules of every output: OUT exists, or is IN itself.
  // A quality line short of its read is refused with its line; nothing is written.
  const std::string bad = dir.Write("in/bad.fq", "@r1\nACGT\n+\nIII\n@r2\nGG\n+\nII\n");
  ExpectCli({{"info " + fq, 0, "dataset 1: s.fq, 2 sequences"},
             {"convert --from fastq " + fq + " " + dir.File("out.fasta"), 1, "",
              "exists; --force overwrites it"},
             {"convert --from fastq " + bad + " " + dir.File("bad.fasta"), 1, "",
              bad + ", line 5: the quality of read r1 (line 1) has 6 characters"}},
            dir);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.File("in")))
    ++files;
  EXPECT_EQ(files, 2);  // s.fq and bad.fq
  EXPECT_FALSE(std::filesystem::exists(dir.File("bad.fasta")));
}

TEST(Nodrix3CliReads, CoverageAndMapWorkOnAProject) {
  TestFolder dir("cli_cov");
  // ACGTACGTAC followed by 200 letters with no A: the read below fits only at position 1.
  const std::string ref =
      dir.Write("ref.fasta", ">ref1\nACGTACGTAC" + std::string(200, 'C') + "\n");
  const std::string sam = dir.Write("r.sam", "r1\t0\tref1\t2\t60\t4M\t*\t0\t0\tCGTA\t*\n");
  CliExpect("coverage " + ref + " " + sam + " --per-position", dir, 0,
            {"wrote " + sam + ".FRcovrg.csv"});
  EXPECT_TRUE(Contains(TestFolder::Read(sam + ".FRcovrg.csv"), ",ref1,Entire_seq,ref1,1,210,F,1,"));
  EXPECT_TRUE(TestFolder::Read(sam + ".seqCovrg.txt")
                  .starts_with(">ref1 SqLength= 210 SqCoverage= 1\r\n0 1 1 1 1 0 "));

  const std::string reads = dir.Write("reads.txt", "ACGTACGTACCCCCCCCCCC\n");
  ExpectCli(
      {{"map " + ref + " " + reads + " " + dir.File("mapped.fasta"), 0, "", "Mapped 1 sequences"}},
      dir);
  EXPECT_TRUE(
      Contains(TestFolder::Read(dir.File("mapped.fasta")), ">ref1_read_1\r\nACGTACGTACCCCCCCCCCC"));
}

TEST(Nodrix3CliReads, ReadsOutsideTheirReferenceOrPastTheLayoutLimitAreRefused) {
  TestFolder dir("cli_layout");
  const auto sam = [](const std::string& pos) {
    return "r\t0\tchr\t" + pos + "\t60\t4M\t*\t0\t0\tACGT\t*\n";
  };
  const std::string outside =
      dir.Write("outside.sam", "@SQ\tSN:chr\tLN:5000\n" + sam("100") + sam("1999999999"));
  // Inside a 2000000000-letter reference: 3 rows x 2000000002 columns, past 2^30 letters.
  const std::string huge = dir.Write(
      "huge.sam", "@SQ\tSN:chr\tLN:2000000000\n" + sam("1") + sam("1") + sam("1999999999"));
  const std::string lineThree = outside +
                                ", line 3: position 1999999999 lies outside reference "
                                "chr (length 5000)";
  ExpectCli(
      {{"convert --from sam " + outside + " " + dir.File("a.fasta"), 1, "", lineThree},
       {"convert --force --from sam " + outside + " " + dir.File("b.fasta"), 1, "", lineThree},
       {"info --from sam " + huge, 1, "", huge + ": --force reads it all the same"},
       {"info --force --from sam " + huge, 0,
        "dataset 1: chr, 3 sequences, alignment length 2000000002"}},
      dir);
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.fasta")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("b.fasta")));
}

TEST(Nodrix3CliStreams, DashReadsStandardInputAndWritesStandardOutput) {
  TestFolder dir("cli_streams");
  const std::string in = dir.Write("in.fas", ">a\nACGTACGT\n>b\nACGTTCGT\n");
  ASSERT_EQ(Cli("convert " + in + " " + dir.File("ref.fasta"), dir).status, 0);
  ASSERT_EQ(Cli("convert " + in + " " + dir.File("ref.nex"), dir).status, 0);
  ASSERT_EQ(Cli("convert " + dir.File("ref.nex") + " " + dir.File("nex.fasta"), dir).status, 0);

  // Through a pipe in and out: only the file's text reaches standard output.
  EXPECT_EQ(CliExpect("convert - - --format fasta < " + dir.File("ref.nex"), dir).out,
            TestFolder::Read(dir.File("nex.fasta")));
  ExpectCli({{"info - < " + in, 0, "2 sequences, alignment length 8"}}, dir);

  // A name without extension is kept when the format is named.
  CliExpect("convert " + in + " " + dir.File("plain") + " --format fasta", dir);
  EXPECT_EQ(TestFolder::Read(dir.File("plain")), TestFolder::Read(dir.File("ref.fasta")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("plain.fasta")));

  // Binary formats and formats with companion files do not go to standard output; "-" alone
  // names no format.
  for (const char* bad : {"- --format project", "-", "- --format structure"})
    EXPECT_TRUE(CliExpect("convert " + in + " " + bad, dir, 2).out.empty());
  // Named pipes are read and written in place.
  const std::string pipeIn = dir.File("in.pipe"), pipeOut = dir.File("out.pipe");
  ASSERT_EQ(::mkfifo(pipeIn.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(pipeOut.c_str(), 0600), 0);
  // The program runs in the background while the shell feeds one pipe and drains the other
  // (bounded in time, should the program never open them); the status is the program's.
  CliExpect("convert " + pipeIn + " " + pipeOut + " --format fasta & p=$!; " + "timeout 30 cat " +
                in + " > " + pipeIn + " & timeout 30 cat " + pipeOut + " > " + dir.File("copy") +
                "; wait $p",
            dir);
  EXPECT_EQ(TestFolder::Read(dir.File("copy")), TestFolder::Read(dir.File("ref.fasta")));
  struct stat st {};
  ASSERT_EQ(::stat(pipeOut.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // not replaced by a plain file
}
