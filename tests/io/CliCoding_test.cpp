// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli with coding regions and genetic codes given on the command line, and the checks
// that turn a wrong input into an error instead of a quiet result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliRun.h"
#include "IoTestFiles.h"

namespace {

// Exons at columns 1-4 and 9-16 read ATG AAA CCC GGG (codon 2 spans the intron 5-8). s2 has
// AAG at codon 2 (synonymous), s3 GAG at codon 4 (Gly -> Glu), s4 a change in the intron.
const char* kSpliced =
    ">r\nATGATTTTAACCCGGG\n>s2\nATGATTTTAGCCCGGG\n>s3\nATGATTTTAACCCGAG\n>s4\nATGATCTTAACCCGGG\n";
// The same rows reverse-complemented: the exons are now columns 13-16 and 1-8.
const char* kReversed =
    ">r\nCCCGGGTTAAAATCAT\n>s2\nCCCGGGCTAAAATCAT\n>s3\nCTCGGGTTAAAATCAT\n>s4\nCCCGGGTTAAGATCAT\n";

}  // namespace

// Synonymous sites by hand (Nei and Gojobori): ATG 0, AAA and AAG 1/3, CCC and GGG 1 each,
// GAG 1/3; rows 7/3, 7/3, 5/3, 7/3: mean 13/6 = 2.167 of 12 positions in 4 codons.
TEST(CliCoding, SplicedExonsOnEitherStrandGiveTheSameCodonCounts) {
  TestFolder dir("cli_cds");
  const std::string forward = dir.Write("fwd.fa", kSpliced);
  const std::string reverse = dir.Write("rev.fa", kReversed);
  const std::vector<std::string> expected{
      "Genetic code: Universal\r\n",           "Number of complete codons analysed: 4\r\n",
      "Number of synonymous positions: 2.167", "Number of nonsynonymous positions: 9.833",
      "Number of synonymous mutations: 1\r\n", "Number of replacement mutations: 1\r\n"};
  CliExpect("polymorphism " + forward + " --sites coding --cds 1-4,9-16", dir, 0, expected);
  CliExpect("polymorphism " + reverse + " --sites coding --cds 1-8,13-16c", dir, 0, expected);
  // Codons that differ at several positions take a random path: a run with coding regions
  // prints the seed it drew, and that seed repeats it; a run without them draws none.
  const std::string run = "polymorphism " + forward + " --cds 1-4,9-16";
  const CliRun first = CliExpect(run, dir);
  const auto at = first.err.find("(from the clock; --seed ");
  ASSERT_NE(at, std::string::npos) << first.err;
  const std::string seed = first.err.substr(at + 24, first.err.find(' ', at + 24) - at - 24);
  const CliRun again = CliExpect(run + " --seed " + seed, dir);
  EXPECT_EQ(again.out, first.out);
  EXPECT_FALSE(Contains(again.err, "from the clock"));
  EXPECT_FALSE(Contains(CliExpect("polymorphism " + forward, dir).err, "from the clock"));
}

// ATA is Ile in the standard code and Met, as ATG, in the vertebrate mitochondrial one; TGA
// is a stop or Trp, AGA Arg or a stop (table 2) or Ser (table 5). NCBI's own translations of
// a reverse-strand CDS (transl_table 11) and of a CDS of three exons stand beside them.
TEST(CliCoding, GeneticCodeDecidesSynonymyAndTranslation) {
  TestFolder dir("cli_gencode");
  const std::string pair = dir.Write("pair.fa", ">a\nATGATA\n>b\nATGATG\n");
  CliExpect("polymorphism " + pair + " --sites coding --cds 1-6", dir, 0,
            {"Number of synonymous mutations: 0\r\n", "Number of replacement mutations: 1\r\n"});
  CliExpect("polymorphism " + pair + " --sites coding --cds 1-6 --genetic-code 2", dir, 0,
            {"Genetic code: NCBI 2 Vertebrate Mitochondrial\r\n",
             "Number of synonymous mutations: 1\r\n", "Number of replacement mutations: 0\r\n"});

  const std::string codons = dir.Write("codons.fa", ">x\nGGATGTGAATAAGA\n");
  struct Case {
    std::string in, options, name, protein;
  };
  const Case cases[] = {
      {codons, "--cds 3-14", "px", "M*IR"},
      {codons, "--cds 3-14 --genetic-code 2", "px", "MWM*"},
      {codons, "--cds 3-14 --genetic-code 5", "px", "MWMS"},
      {Data("NC_005816.gb"), "--cds 7789-8088c --genetic-code 11", "pNC_005816",
       "MRTLDEVIASRSPESQTRIKEMADEMILEVGLQMMREELQLSQKQVAEAMGISQPAVTKLEQRGNDLKLATLKRYVEAMGGKLSLD"
       "VELPTGRRVAFHV*"},
      {Data("cor6_6.gb"), "--cds 104-160,320-390,504-579", "pX62281",
       "MSETNKNAFQAGQAAGKAERRRAMFCWTRPRMLLLQLELPRNRAGKSISDAAVGGVNFVKDKTGLNK*"},
  };
  for (const Case& c : cases) {
    const std::string out = dir.File("p.fa");
    CliExpect("translate " + c.in + " " + out + " --force " + c.options, dir);
    std::string text = TestFolder::Read(out);
    std::erase(text, '\r');  // line ends are not what is checked here
    EXPECT_TRUE(Contains(text, ">" + c.name + "\n" + c.protein + "\n")) << c.options << "\n"
                                                                        << text;
  }
}

TEST(CliInputChecks, WrongInputIsAnErrorNotAResult) {
  TestFolder dir("cli_checks");
  const std::string uneven = dir.Write("uneven.fa", ">a\nACGTACGTAC\n>b\nACGTAC\n>c\nACGTACGTAT\n");
  const std::string text = dir.Write(
      "notes.fa", ">notes\nThis is a readme about the pipeline; run it with snakemake.\n");
  const std::string spliced = dir.Write("spliced.fa", kSpliced);
  const std::string groups = dir.Write(
      "groups.txt", "# sample,population\nr,North\ns2,North\ns3,South\ns4,outgroup\nzz,South\n");
  ExpectCli(
      {
          {"polymorphism " + uneven, 1, "",
           "1 of 3 sequences are shorter than the alignment: is the file aligned?"},
          {"polymorphism " + uneven + " --pad", 0, "Number of sequences: 3",
           "padded with N to 10 columns"},
          // Judged file by file: the sound one beside it does not carry the text through.
          {"polymorphism " + spliced + " " + text, 1, "",
           "dataset notes.fa: does not look like nucleotide sequence data"},
          {"polymorphism " + spliced + " --region 9-4", 2, "", "--region 9-4 is reversed"},
          {"polymorphism " + spliced + " --region 9-40", 2, "",
           "--region 9-40 goes beyond the alignment (16 columns)"},
          {"filter-sites " + spliced + " " + dir.File("f.fa") + " --region 9-40", 2, "",
           "goes beyond the alignment"},
          // Whatever asks for codons of data without coding regions says what gives them.
          {"polymorphism " + spliced + " --sites coding", 1, "", "no coding regions: use --cds"},
          {"neutrality " + spliced + " --mutations silent", 1, "", "no coding regions: use --cds"},
          {"neutrality " + spliced + " --mk", 1, "", "no coding regions: use --cds"},
          {"bootstrap --replicates 2 --seed 1 --codons " + spliced + " " + dir.File("b.fa"), 1, "",
           "no coding regions: use --cds"},
          {"bootstrap --replicates 2 --seed 1 --codons --cds 1-4,9-16 --genetic-code 2 " + spliced +
               " " + dir.File("b.fa"),
           0, "wrote "},
          {"report cds --force --out-dir " + dir.Path() + " --cds 1-4,9-16 " + spliced, 0,
           "spliced.fa     r              16         2          0          2          12"},
          {"polymorphism " + spliced + " --cds 1-4,3-16", 2, "", "bad value of --cds"},
          {"polymorphism " + spliced + " --cds 1-17", 2, "", "goes beyond the alignment"},
          {"translate " + spliced + " " + dir.File("t.fa") + " --genetic-code 7", 2, "",
           "--genetic-code takes an NCBI table number"},
          {"polymorphism " + spliced + " --groups " + groups, 0, "Of these 1 is an outgroup",
           "1 name matches no sequence: zz"},
          {"filter-sites " + spliced + " " + dir.File("f.fa") +
               " --force --region 2-3 --sites "
               "pos1 --cds 1-4,9-16",
           0, "", "warning: dataset spliced.fa keeps 0 columns of 16"},
      },
      dir);
}
