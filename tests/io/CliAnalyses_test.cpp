// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli analyses run as a script would: the same reports as the analyses give, options
// reaching them, bad options as usage errors, and their files in --out-dir and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "CliRun.h"
#include "IoTestFiles.h"
#include "analysis/DNApolDbox.h"
#include "analysis/GCcontentUnit.h"
#include "analysis/NeutralityAnalysis.h"
#include "io/ProjectFile.h"
#include "model/DatasetBuilders.h"
#include "support/CoreTestText.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

namespace {

// Columns 4 (rows c, d) and 10 (row d) vary.
const char* kSmall = ">a\nAAAAAAAAAA\n>b\nAAAAAAAAAA\n>c\nAAATAAAAAA\n>d\nAAATAAAAAC\n";

// The question a run over 101 datasets must ask, word for word with its CRLF break. The in-process
// test compares the recorded question with it, while the CLI prints it on one line.
const char* kManyQuestion =
    "This dataproject contains 101 datasets and the output might be too long to keep it in "
    "memory.\r\nWould you like to direct the output to file instead?";

// A project of `count` datasets of two sequences each, one site varying.
void FillMany(TDataProj& p, int count) {
  // The project name goes into the report's first line, "Data project: many", which the in-process
  // test checks as a prefix.
  p.projName = "many";
  for (int d = 0; d < count; ++d) {
    // A new project already holds dataset 0, so the first pass fills that one and each later pass
    // makes a dataset. NewDataset returns a number, which IndexByNumber turns into the index
    // DatasetAt needs.
    TDataSeq* ds = d == 0 ? p.DatasetAt(0) : p.DatasetAt(p.IndexByNumber(p.NewDataset()));
    // Names run D1..Dcount, so the last of 101 is D101, which the report is checked for.
    ds->dsName = "D" + std::to_string(d + 1);
    for (const char* letters : {"ACGT", "ACCT"}) AddRow(*ds, std::string("s") + letters, letters);
  }
}

// The table of the small file: base columns, then Pi and theta for all sites and for each site
// class. Without coding regions every site is noncoding and the classes of codons give -1.
std::string SmallTable() {
  // The header is built in the exact column order the table writer uses, so the whole file can be
  // compared byte for byte.
  std::string header =
      "Datasets,SeqNumber,PosAnalysed,NonCodPos,Codons,SynonymPos-pol,NonSynPos-pol,Hd,SD(Hd),"
      "Hapl.num,"
      "Segreg.Sites,Mutations,MutInNonCoding-polym,MutIn1stCodPos-polym,MutIn2ndCodPos-polym,"
      "MutIn3rdCodPos-polym,SynonymMut-polym,NonSynMut-polym";
  // Each label gives four columns, Pi and its StDev per sequence and per nucleotide. The doubled
  // spaces before the codon positions are part of the expected text.
  const char* piLabels[] = {"all mutations at all sites",
                            "all mutations at noncoding regions",
                            "all mutations at  1st codon positions",
                            "all mutations at  2nd codon positions",
                            "all mutations at  3rd codon positions",
                            "replacement mutations at coding regions",
                            "silent mutations at coding regions"};
  // The label is copied into a std::string so that the + chains are string concatenations, not
  // pointer arithmetic.
  for (const std::string l : piLabels)
    header += ",Pi_per_seq " + l + ",StDev(Pi_per_seq) " + l + ",Pi_per_nucl. " + l +
              ",StDev(Pi_per_nucl. )" + l;
  // The last two entries are both "coding regions": the replacement and the silent classes share
  // one site label in the theta columns.
  const char* sites[] = {"all sites",
                         "noncoding regions",
                         " 1st codon positions",
                         " 2nd codon positions",
                         " 3rd codon positions",
                         "coding regions",
                         "coding regions"};
  // Six theta columns per site class: per sequence and per nucleotide, each with a StDev without
  // and with recombination.
  for (const std::string l : sites)
    header += ",Theta_per_seq. @ " + l + ",StDev(Theta_per_seq)_NoRec @ " + l +
              ",StDev(Theta_per_seq)_Rec @ " + l + ",Theta_per_nucl. @ " + l +
              ",StDev(Theta_per_nucl.)_NoRec @ " + l + ",StDev(Theta_per_nucl.)_Rec @ " + l;
  // n = 4, S = 2, L = 10: Pi = (2*2 + 1*3) / 6, theta = 2 / (1 + 1/2 + 1/3). Haplotypes of 2,
  // 1 and 1 (Nei 1987, eq. 8.4 and 8.12): Hd = 4/3 (1 - 6/16), V = 1/6 (4 (10/64 - 36/256) +
  // 6/16 - 36/256).
  const std::string pi = ",1.16667,1.05496,0.11667,0.10550";
  // Theta per sequence is 2 / (1 + 1/2 + 1/3) = 2 / 1.8333 = 1.09091, and per nucleotide 1.09091 /
  // 10 = 0.10909.
  const std::string theta = ",1.09091,0.87553,0.77139,0.10909,0.08755,0.07714";
  // Pi per sequence counts the differences of the six pairs, 0+1+2+1+2+1 = 7, so 7/6 = 1.16667. Hd
  // = 4/3 x (1 - 6/16) = 0.83333. The Pi block appears twice because all sites and noncoding sites
  // are the same ten columns.
  std::string row =
      "t.fas,4,10,10,0,0.00000,0.00000,0.83333,0.22244,3,2,2,2,-1,-1,-1,-1,-1" + pi + pi;
  // 5 x 4 = 20: four Pi columns for each of the five codon classes (three positions, replacement,
  // silent), all -1 without coding regions.
  for (int i = 0; i < 5 * 4; ++i) row += ",-1.00000";
  // As with Pi, theta repeats for all sites and noncoding sites.
  row += theta + theta;
  // 5 x 6 = 30 theta columns for the same five codon classes.
  for (int i = 0; i < 5 * 6; ++i) row += ",-1.00000";
  // The writer ends each line with CRLF, so the expected text does too.
  return header + "\r\n" + row + "\r\n";
}

// Windows of two columns, 1..2 to 9..10 (three columns each, 1..3 to 7..9, before); 3..4 holds
// column 4 (two carriers of four), 9..10 column 10 (one carrier), each over 2 sites.
std::string Windows(const std::string& none, const std::string& at3, const std::string& at9) {
  // Each of the five windows gets one line. The caller's suffix picks the stat text for the window
  // without sites, for 3..4 and for 9..10.
  std::string text;
  // Window size 2 and step 2 over ten columns give exactly these five starts.
  for (const int from : {1, 3, 5, 7, 9})
    text += "t.fas," + std::to_string(from) + "," + std::to_string(from + 1) + ",SegrS=," +
            (from == 3   ? "1" + at3
             : from == 9 ? "1" + at9
                         : "0" + none) +
            "\r\n";
  // One call builds the block of one statistic. The windows file holds one block per statistic, in
  // the order the test concatenates them.
  return text;
}

// A single run writes the table and the sliding-window file. Both are checked in full, then
// overwritten with --force.
TEST(CliPolymorphism, TableAndWindowFilesHoldExactlyTheRunsValues) {
  // TestFolder gives the test its own folder, so files from other tests cannot be read by mistake.
  TestFolder dir("cli_polym_files");
  // The trailing space lets each call append its own --window-stats list.
  const std::string run = "polymorphism " + dir.Write("t.fas", kSmall) + " --table " +
                          dir.File("tab.csv") + " --windows " + dir.File("w.csv") +
                          " --window-size 2 --window-step 2 --window-stats ";
  // The notices of saved files go to stderr, leaving stdout for the report.
  const std::string err = CliExpect(run + "pi,theta,S,Hd", dir).err;
  ExpectHasAll(err, {"Tabular output was saved to file " + dir.File("tab.csv"),
                     "Sliding window output was saved to file " + dir.File("w.csv")});
  // The whole table must match, not only some cells, so a moved or extra column fails the test.
  EXPECT_EQ(TestFolder::Read(dir.File("tab.csv")), SmallTable());
  // Hd: one haplotype in a window without sites; 2 and 2 in 3..4; 3 and 1 in 9..10.
  const std::string sites = Windows("Segr_sites:,   0", "Segr_sites:,   1", "Segr_sites:,   1");
  // Window 3..4: four of six pairs differ at column 4, so Pi = 4/6 / 2 sites = 0.3333. Window
  // 9..10: three of six pairs differ, so Pi = 0.25. Theta = 1 / 1.8333 / 2 = 0.2727 in both.
  EXPECT_EQ(
      TestFolder::Read(dir.File("w.csv")),
      Windows(",Pi=,0.0000,SD=,0.00000", ",Pi=,0.3333,SD=,0.32778", ",Pi=,0.2500,SD=,0.32778") +
          Windows(",Theta=,0.0000,SD=,0.00000", ",Theta=,0.2727,SD=,0.27273",
                  ",Theta=,0.2727,SD=,0.27273") +
          sites +
          Windows(",Hd=,0.0000,SD=,0.00000", ",Hd=,0.6667,SD=,0.20412", ",Hd=,0.5000,SD=,0.26517"));
  // A second run, told to replace them, starts both files afresh.
  CliExpect(run + "S --force", dir);
  // The table is the same whatever window statistics were asked for.
  EXPECT_EQ(TestFolder::Read(dir.File("tab.csv")), SmallTable());
  // Only the S block remains, which shows the windows file was rewritten rather than appended to.
  EXPECT_EQ(TestFolder::Read(dir.File("w.csv")), sites);
}

// Only a project of more than 100 datasets triggers the question. The CLI must not block on it and
// must show it only with --verbose.
TEST(CliPolymorphism, MoreThanAHundredDatasetsAskWhetherTheOutputGoesToFiles) {
  TestFolder dir("cli_polym_many");
  RecordingServices svc;
  TDataProj project(svc);
  FillMany(project, 101);
  const std::string many = dir.File("many.df");
  // The project is saved in the native format, so the CLI reads all 101 datasets from one file.
  ASSERT_TRUE(WriteProject(many, project, GridFileSettings{}));
  // The question and its answer are shown with --verbose only; with --current nothing is asked.
  for (const std::string& quiet :
       {"polymorphism " + many, "polymorphism --verbose --current " + many})
    EXPECT_FALSE(Contains(CliExpect(quiet, dir).err, "dataproject contains"));
  // The expected stdout shows the count line and that all 101 datasets are analysed, that is, the
  // run went on after the question.
  const CliRun r =
      CliExpect("polymorphism --verbose " + many, dir, 0,
                {"This project contains 101 datasets\r\nDatasets to analyse: 101\r\n"});
  // On stderr the question has its CRLF replaced by a space, is prefixed with the program name and
  // ends with the default answer in brackets.
  EXPECT_TRUE(Contains(r.err,
                       "nodrix3-cli: This dataproject contains 101 datasets and the output might "
                       "be too long to keep it in memory. Would you like to direct the output to "
                       "file instead? [No]"))
      << r.err;
}

// RunDNApolym is driven in-process here, with RecordingServices answering the question, to check
// what a Yes and a No change.
TEST(CliPolymorphism, YesToTheManyDatasetsQuestionSendsReportAndTableToFiles) {
  TestFolder dir("polym_many_yes");
  RecordingServices svc;
  TDataProj project(svc);
  FillMany(project, 101);
  // InitAnalysisSelection must run before RunDNApolym, so that the datasets are selected for
  // analysis.
  InitAnalysisSelection(project);
  FrameOptions fo;
  fo.outFname = dir.File("out.txt");
  fo.tableFileName = dir.File("out.csv");
  // With tableToWin set, the table goes to tableFileName. A Yes then sends both the report and the
  // table to files.
  fo.tableToWin = true;
  // One queued Yes answers the single question the run asks.
  svc.messages.answers = {true};
  const AnalysisOutput out = RunDNApolym(project, fo, DNApolymOptions{}, svc);
  ASSERT_TRUE(out.error.empty()) << out.error;
  ASSERT_EQ(svc.messages.questions, std::vector<std::string>{kManyQuestion});
  // With a Yes, nothing is left to show: showReport and showTable are false and the in-memory
  // report is empty.
  EXPECT_FALSE(out.showReport);
  EXPECT_FALSE(out.showTable);
  EXPECT_TRUE(out.report.empty());
  const std::string text = TestFolder::Read(dir.File("out.txt"));
  // rfind with position 0 matches only at the start, so this checks the file's prefix.
  EXPECT_EQ(text.rfind("Data project: many\r\nThis project contains 101 datasets\r\n", 0), 0u);
  EXPECT_TRUE(Contains(text, "Data set: D101"));
  // The table file starts with the base columns, the same header as SmallTable.
  EXPECT_EQ(TestFolder::Read(dir.File("out.csv")).rfind("Datasets,SeqNumber,", 0), 0u);
  // The saved-report notice is returned in out.notices for the caller to show.
  EXPECT_NE(std::find(out.notices.begin(), out.notices.end(),
                      "Textual output was saved to file " + dir.File("out.txt")),
            out.notices.end());

  // No: the report stays in memory. One dataset fewer, or "current": no question at all.
  RecordingServices no;
  // A fresh RecordingServices per case keeps each case's recorded questions apart.
  TDataProj kept(no);
  FillMany(kept, 101);
  InitAnalysisSelection(kept);
  // No answer is queued here. The question is still asked once, and the report stays in memory for
  // display.
  EXPECT_TRUE(RunDNApolym(kept, FrameOptions{}, DNApolymOptions{}, no).showReport);
  EXPECT_EQ(no.messages.questions.size(), 1u);
  RecordingServices few;
  TDataProj hundred(few);
  FillMany(hundred, 100);
  // A project of exactly 100 datasets is at the limit and must not be asked about.
  InitAnalysisSelection(hundred);
  (void)RunDNApolym(hundred, FrameOptions{}, DNApolymOptions{}, few);
  FrameOptions current;
  // With useAllDatasets false only the current dataset is analysed, so 101 datasets ask nothing.
  current.useAllDatasets = false;
  (void)RunDNApolym(kept, current, DNApolymOptions{}, few);
  // Both runs shared the services named few, so an empty list shows that neither asked.
  EXPECT_TRUE(few.messages.questions.empty());
}

// Builds a project file for the composition and neutrality tests. Rows s2 and s3 vary at columns 2
// and 8 against s1, and og differs from all three at columns 5, 9 and 10.
std::string ThreeLoci(const TestFolder& dir, RecordingServices& svc) {
  TDataProj project(svc);
  // The outgroup is an individual of the project, so every dataset's og row can point at the same
  // one.
  const int outgroup = project.AddIndivid(Individ("og", -1, kOutgroupKey));
  for (int d = 0; d < 3; ++d) {
    project.NewDataset();
    project.RenameDataset(d, "L" + std::to_string(d + 1));
    TDataSeq& ds = *project.DatasetAt(d);
    AddRow(ds, "s1", "ACGTACGTAA");
    AddRow(ds, "s2", "ATGTACGTAA");
    AddRow(ds, "s3", "ATGTACGAAA");
    // The last arguments tie the row to the outgroup individual, which marks it as the outgroup in
    // each dataset.
    AddRow(ds, "og", "ACGTTCGTCC", 0, outgroup);
  }
  // The current dataset is saved with the project, and it is what --current analyses.
  project.SetCurrent(0);
  const std::string file = dir.File("loci.df");
  // EXPECT_TRUE works in a helper too: a failed write is recorded against the calling test.
  EXPECT_TRUE(WriteProject(file, project, GridFileSettings{}));
  return file;
}

}  // namespace

// The CLI's stdout must equal the report of RunComposition on the same file, with the options the
// CLI flags map to.
TEST(Nodrix3CliComposition, SameReportAsTheAnalysis) {
  const TestFolder dir("cli_composition");
  RecordingServices svc;
  const std::string file = ThreeLoci(dir, svc);
  const CliRun r =
      CliExpect("composition " + file + " --blocks nucleotides,stationarity,cpg", dir, 0,
                {"AT1:GC2  G-test df          P\r\n", "===Methylation, mutations in CpG==="});
  TDataProj project(svc);
  // ReadProject returns 0 on success. The project is read back from the file the CLI used, not
  // reused from memory.
  ASSERT_EQ(ReadProject(file, project, 0), 0);
  InitAnalysisSelection(project);
  // The in-process run must give a report identical to the CLI's stdout for --blocks
  // nucleotides,stationarity,cpg.
  CompositionOptions co{false, true, true, false, true};
  EXPECT_EQ(r.out, RunComposition(project, FrameOptions{}, co, svc).report);
  // This combination of blocks is refused as a usage error, status 2.
  CliExpect("composition " + file + " --blocks gc,cpg", dir, 2);
}

// The run writes the spectra and the ML-HKA results into --out-dir, calling the program at the
// given path, and the same report must come from RunNeutrality.
TEST(Nodrix3CliNeutrality, SpectraAndMLHKAWithTheStandIn) {
  const TestFolder dir("cli_sfs_mlhka");
  RecordingServices svc;
  const std::string file = ThreeLoci(dir, svc);
  const std::string standIn = std::string(NODRIX_BINARY_DIR) + "/standins/mlhka_standin";
  // The output folder must exist beforehand: a missing --out-dir is a usage error.
  std::filesystem::create_directories(dir.File("out"));
  const CliRun r = CliExpect("neutrality " + file + " --sfs --mlhka --chain 500 --mlhka-program " +
                                 standIn + " --out-dir " + dir.File("out"),
                             dir, 0,
                             {"Unfolded frequency spectrum for polymorphisms at all sites: ",
                              "Chain length: 500\r\nL1 (compared to 2 ref. datasets) neutral Ln"});
  // The list of ML-HKA files is printed on stderr.
  EXPECT_TRUE(Contains(r.err, "ML-HKA results were saved into files:")) << r.err;
  for (const char* name :
       {"SFS_folded.out", "SFS_unfolded.out", "mlHKAresults1.txt", "mlHKAresults2.txt"})
    EXPECT_TRUE(std::filesystem::exists(dir.File(std::string("out/") + name))) << name;

  // The same run in the process, into a folder of its own, gives the same report.
  TDataProj project(svc);
  ASSERT_EQ(ReadProject(file, project, 0), 0);
  InitAnalysisSelection(project);
  FrameOptions fo;
  // A separate folder keeps the in-process run's files from overwriting the CLI's.
  std::filesystem::create_directories(dir.File("own"));
  fo.outputFolder = dir.File("own");
  NeutralityRunOptions no;
  no.sfs = true;
  // The chain length 500 matches --chain 500 of the CLI run, and the three loci are named as the
  // datasets.
  no.mlhka = MLHKAOptions{true, true, 100, 500, {"L1", "L2", "L3"}, standIn};
  EXPECT_EQ(r.out, RunNeutrality(project, fo, no, svc).report);

  // A missing program is said, and no verdict is given.
  const CliRun missing =
      Cli("neutrality " + file + " --mlhka --mlhka-program " + dir.File("none"), dir);
  // A program path that does not exist is reported on stderr and the run prints no result line.
  EXPECT_TRUE(Contains(missing.err, "The ML-HKA program was not found")) << missing.err;
  EXPECT_FALSE(Contains(missing.out, "neutral Ln")) << missing.out;
  // --chain 5 alone is a usage error, status 2.
  EXPECT_EQ(Cli("neutrality " + file + " --chain 5", dir).status, 2);
}

namespace {

// Eight sequences: SNPs at 2, 4, 6 carried by s1..s4 and at 14, 16, 18 by s1, s2, s5, s6;
// columns 8..12 are N everywhere.
std::string SplitFasta() {
  // Each row is built as 20 A's, then modified at 1-based columns, hence c - 1.
  std::string text;
  for (int r = 1; r <= 8; ++r) {
    std::string s(20, 'A');
    // The N block separates the two groups of SNPs, which the LD split uses as the boundary
    // between its pieces.
    for (int c = 8; c <= 12; ++c) s[static_cast<std::size_t>(c - 1)] = 'N';
    if (r <= 4)
      for (int c : {2, 4, 6}) s[static_cast<std::size_t>(c - 1)] = 'T';
    // Each SNP of the second block is carried by s1, s2, s5 and s6, half of each first-block
    // class, so p_AB = 1/4 = p_A p_B across the blocks.
    if (r == 1 || r == 2 || r == 5 || r == 6)
      for (int c : {14, 16, 18}) s[static_cast<std::size_t>(c - 1)] = 'G';
    text += ">s" + std::to_string(r) + "\n" + s + "\n";
  }
  return text;
}

// --tests limits the report to the tests named, and every bad option value is a usage error with
// nothing on stdout.
TEST(Nodrix3CliNeutrality, ChosenTestsOnlyAndUsageErrors) {
  TestFolder dir("cli_neutrality");
  const std::string fasta = dir.Write("n.fas", SplitFasta());
  EXPECT_FALSE(Contains(CliExpect("neutrality " + fasta + " --tests dstar,wallb", dir, 0,
                                  {"Neutrality tests & stats:\r\nFu and Li D* = ", "Wall B = "})
                            .out,
                        "Tajima D = "));
  // Each of these is refused: an unknown name in a list, an empty stats choice, or --pairs, which
  // belongs to ld.
  for (const char* bad : {"--tests tajima,nonsense", "--window-stats none",
                          "--window-stats tajima,nonsense", "--pairs all"}) {
    const CliRun r = CliExpect("neutrality " + fasta + " " + bad, dir, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_TRUE(Contains(r.err, "see nodrix3-cli neutrality --help")) << r.err;
  }
  // neutrality without an input file is a usage error.
  CliExpect("neutrality", dir, 2);
}

// Ten sequences of 80 columns, no outgroup: sites at 10 (s1), 20 (s2), 30 (s1, s2), 40 (s1..s3),
// 50 (s1..s5) and 60 (s1..s9). Six haplotypes, pi = 89/45, S = 6, singletons on s1, s2 and
// s10: Fs = -1.8621 and R2 = 0.1379 (values of FrequencyTests_test). The window 1..20 holds
// three haplotypes and pi = 2/5 (Fs = -1.1639); 61..80 holds no site.
TEST(Nodrix3CliNeutrality, FrequencyTestsInReportTableAndWindows) {
  // This test checks the frequency-spectrum statistics without an outgroup, across the report, the
  // table and the windows.
  TestFolder dir("cli_neutrality_frequency");
  std::string text;
  for (int r = 1; r <= 10; ++r) {
    std::string s(80, 'A');
    for (int site = 1; site <= 6; ++site) {
      const int carriers[] = {1, 1, 2, 3, 5, 9};
      // Site 2 is the exception carried by s2 alone, while site k is carried by
      // s1..s(carriers[k-1]). For example, site 3 puts G at column 30 of s1 and s2.
      const bool carries = site == 2 ? r == 2 : r <= carriers[site - 1];
      if (carries) s[static_cast<std::size_t>(site * 10 - 1)] = 'G';
    }
    text += ">s" + std::to_string(r) + "\n" + s + "\n";
  }
  const std::string fasta = dir.Write("ten.fas", text);
  const CliRun r = CliExpect(
      "neutrality " + fasta + " --tests fs,r2,h,e --table " + dir.File("t.csv") +
          " --window-size 20 --window-step 20 --window-stats fs,h --windows " + dir.File("w.csv"),
      dir, 0,
      {"Neutrality tests & stats:\r\nFu Fs = -1.8621\r\nRamos-Onsins and Rozas R2 = 0.1379\r\n"
       "Fay and Wu H and Zeng E need an outgroup to orient the mutations\r\n",
       "Sliding window for Fay and Wu H needs an outgroup to orient the mutations\r\n"});
  // Undefined H and E: empty cells, never -100, -1 or "nan".
  const std::string table = TestFolder::Read(dir.File("t.csv"));
  // Without an outgroup, H and E stay empty cells after Fs and R2.
  ExpectHasAll(table, {",Fu_Fs,R2,FayWu_H,Zeng_E\r\n", ",-1.86209,0.13790,,\r\n"});
  const std::string windows = TestFolder::Read(dir.File("w.csv"));
  // The window 61..80 has no segregating site, so Fs is written as NA rather than a number.
  ExpectHasAll(windows, {"ten.fas,1,20,SegrS=,2,Fu_Fs:,-1.1639\r\n",
                         "ten.fas,61,80,SegrS=,0,Fu_Fs:,NA\r\n"});
}

// A seed makes simulated P-values repeatable, a different seed changes them, and options for
// simulations are checked.
TEST(Nodrix3CliNeutrality, PValuesFromSimulationsRepeatWithTheirSeed) {
  TestFolder dir("cli_neutrality_pvalues");
  const std::string fasta = dir.Write("n.fas", SplitFasta());
  // n = 8 and S = 6; Watterson's theta 6 / a_8 = 6 x 140 / 363 = 2.3140. ZnS: r^2 = 1 for the
  // 6 pairs inside the two blocks of three sites, 0 for the 9 across (p_AB = 1/4 = p_A p_B).
  const std::string seeded =
      "neutrality " + fasta + " --tests tajima,zns --pvalues --replicates 200";
  // ZnS averages r^2 over the 15 pairs of six sites: 6 x 1 + 9 x 0 = 6, and 6/15 = 0.4000.
  const CliRun r = CliExpect(
      seeded + " --seed 3 --table " + dir.File("t.csv"), dir, 0,
      {"Kelly ZnS = 0.4000\r\nP-values from coalescent simulations:\r\n200 replicates of the "
       "standard neutral model (infinite sites), n = 8, S = 6, rho = 0, seed 3\r\nTajima D: "
       "P(lower tail) = ",
       "\r\nKelly ZnS: P(lower tail) = "});
  EXPECT_TRUE(Contains(TestFolder::Read(dir.File("t.csv")),
                       ",P(Tajima_D),P2(Tajima_D),CI95lo(Tajima_D),CI95hi(Tajima_D),"));
  // --force lets the table be rewritten. With seed 3 again, stdout must be identical.
  EXPECT_EQ(Cli(seeded + " --seed 3 --force --table " + dir.File("t.csv"), dir).out, r.out);
  // Seed 4 draws other replicates, so the P-values and the printed seed differ.
  EXPECT_NE(Cli(seeded + " --seed 4", dir).out, r.out);
  // Without --seed the clock's seed is printed, so that the run can be repeated.
  CliExpect("neutrality " + fasta + " --pvalues --replicates 20 --condition theta --rho 2", dir, 0,
            {"n = 8, theta = 2.3140 (Watterson's, from S = 6), rho = 2, seed "});
  // The first three options need --pvalues. The rest give values the options refuse. Each is a
  // usage error with empty stdout.
  for (const char* bad : {"--replicates 5", "--rho 1", "--seed 5", "--pvalues --condition pi",
                          "--pvalues --replicates 0", "--pvalues --rho -1", "--pvalues --seed -2"})
    ExpectCli({{"neutrality " + fasta + " " + bad, 2, "", "see nodrix3-cli neutrality --help"}},
              dir);
}

// With --split, the pieces and their list are written in the folder of --pair-file.
TEST(Nodrix3CliLD, SplitPiecesLandBesideThePairwiseFile) {
  TestFolder dir("cli_ld_split");
  const std::string fasta = dir.Write("asm.fas", SplitFasta());
  std::filesystem::create_directories(dir.File("out"));
  const std::string pairs = dir.File("out/pairs.csv");
  const CliRun r = CliExpect("ld " + fasta + " --pairs all --pair-file " + pairs +
                                 " --asm-window 2 --asm-step 1 --split 1",
                             dir, 0, {"LD summary stats:\r\n"});
  EXPECT_TRUE(Contains(r.err, "Pairwise LD values were saved to file " + pairs)) << r.err;
  // Sites 2 and 4 share their carriers: r = 1, chi^2 = n r^2 = 8, P (1 df) = erfc(2) = 0.004678.
  EXPECT_TRUE(Contains(TestFolder::Read(pairs),
                       "chi^2,chi^2 df,P(chi^2)\r\n"
                       "asm.fas, 2, 4, 4, 4, 0.2500, 1.0000, 1.0000, 8.0000, 1, 0.004678\r\n"))
      << TestFolder::Read(pairs);
  // The all-N columns 9..12 cut the alignment into the pieces 1..8 and 13..20.
  EXPECT_EQ(TestFolder::Read(dir.File("out/avrgLDsplit.csv")), "asm.fas,1,8\r\nasm.fas,13,20\r\n");
  // s1 carries T at 2, 4 and 6 and N at 8, so its piece reads ATATATAN.
  EXPECT_TRUE(Contains(TestFolder::Read(dir.File("out/asm.fas_1-8.fasta")), ">s1\r\nATATATAN\r\n"));
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/asm.fas_13-20.fasta")));
  // The per-window pairwise file is written beside the other pieces too.
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/AsmTest_pairs.csv")));
  // The LD dialog has no sliding windows of its own.
  for (const char* bad : {"--window-size 10", "--pairs window:0", "--format wide", "--values D,E",
                          "--split x", "--avg-r2 0"})
    ExpectCli({{"ld " + fasta + " " + bad, 2, "", "see nodrix3-cli ld --help"}}, dir);
}

// Six sequences with SNPs at columns 2, 4 (s1..s3) and 9 (s1, s4).
std::string SmallFasta() {
  // Twelve columns: s[1], s[3] and s[8] are the 1-based columns 2, 4 and 9.
  std::string text;
  for (int r = 1; r <= 6; ++r) {
    std::string s = "AAAAAAAAAAAA";
    if (r <= 3) s[1] = s[3] = 'T';
    if (r == 1 || r == 4) s[8] = 'G';
    text += ">s" + std::to_string(r) + "\n" + s + "\n";
  }
  return text;
}

}  // namespace

// Runs in the folder "run": relative output names land in --out-dir, while a name with its own
// folder keeps that folder.
TEST(Nodrix3CliOutDir, AnalysisFilesGoToTheOutputFolderOnly) {
  const TestFolder dir("cli_out_dir");
  const std::string fasta = dir.Write("s.fas", SmallFasta());
  const std::string run = dir.File("run"), out = dir.File("out"), kept = dir.File("kept");
  for (const std::string& d : {run, out, kept}) std::filesystem::create_directory(d);

  // The trailing arguments make "run" the working directory, so a file written there instead of in
  // out would be found by the check below.
  const CliRun polym = CliExpect(
      "polymorphism " + fasta + " --text rep.txt --table tab.csv --pop-table --windows w.csv " +
          "--window-size 4 --out-dir " + out,
      dir, 0, {}, run);
  // --pop-table adds tab_groups.csv, named from the table's file name.
  for (const char* name : {"rep.txt", "tab.csv", "tab_groups.csv", "w.csv"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
  EXPECT_TRUE(Contains(polym.err, "Textual output was saved to file " + out + "/rep.txt"))
      << polym.err;

  CliExpect("ld " + fasta + " --pairs all --pair-file pairs.csv --out-dir " + out, dir, 0, {}, run);
  // nj writes its tree as output.csv.tree even though no tree name is given.
  CliExpect("nj " + fasta + " --gene-tree --report nj.txt --out-dir " + out, dir, 0, {}, run);
  for (const char* name : {"pairs.csv", "output.csv.tree", "nj.txt"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
  // Without --out-dir: the current folder; a name with a folder of its own is kept.
  CliExpect("polymorphism " + fasta + " --text here.txt --table " + kept + "/tab.csv", dir, 0, {},
            run);
  EXPECT_TRUE(std::filesystem::exists(run + "/here.txt"));
  EXPECT_TRUE(std::filesystem::exists(kept + "/tab.csv"));
  // "run" holds only here.txt: none of the earlier runs with --out-dir left files in the working
  // directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run), {}), 1);

  // An --out-dir that does not exist is a usage error, status 2.
  CliExpect("polymorphism " + fasta + " --out-dir " + dir.File("missing"), dir, 2, {}, run);
}

namespace {

// The trailing space lets the next option be appended directly.
const std::string kSimulation = " --number 6 --length 200 --segsites 5 --statistics S,pi,D,fuli ";
// Two demes exchanging migrants until they join: the workflow keeps both demes' files.
const std::string kDemes = " --demes 2 --migration 1 --split 100000 --sampling equal";

}  // namespace

// Nine runs with seed 7 must equal five runs plus runs 6..9 (--first 5 --runs 4) joined by
// merge-stats.
TEST(Nodrix3CliSimulate, SlicesMergeIntoOneRun) {
  const TestFolder dir("cli_simulate");
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  const CliRun whole = CliExpect("simulate --seed 7 --runs 9" + kSimulation +
                                     "--stats all.txt --sequences seq.txt --out-dir " + out,
                                 dir);
  // The ~0 file is the second statistics file written beside the named one.
  for (const char* f : {"all.txt", "all~0.txt", "seq.txt"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + f)) << f;
  EXPECT_EQ(whole.out.rfind("Seed: 7\r\nRuns: 9;", 0), 0U) << whole.out;

  ExpectCli(
      {{"simulate --seed 7 --runs 5" + kSimulation + "--stats a.txt --out-dir " + out, 0},
       {"simulate --seed 7 --first 5 --runs 4" + kSimulation + "--stats b.txt --out-dir " + out,
        0}},
      dir);
  const CliRun merged = CliExpect(
      "merge-stats " + out + "/a.txt " + out + "/b.txt --stats m.txt --out-dir " + out, dir);
  // The joined files must match byte for byte, so the slices continue the same random sequence.
  EXPECT_EQ(TestFolder::Read(out + "/m.txt"), TestFolder::Read(out + "/all.txt"));
  EXPECT_EQ(TestFolder::Read(out + "/m~0.txt"), TestFolder::Read(out + "/all~0.txt"));
  // Only the text before "See detailed" is compared, so what follows may differ between the runs.
  const auto Summary = [](const std::string& s) { return s.substr(0, s.find("See detailed")); };
  EXPECT_EQ(Summary(merged.out), Summary(whole.out));
  // Once written, the joined file is kept unless --force is given.
  ExpectCli({{"merge-stats " + out + "/a.txt --stats m.txt --out-dir " + out, 1, "",
              "exists; --force overwrites it"},
             {"simulate --rec-rate 2 --out-dir " + out, 2, "",
              "The value of pernucleotide recombination rate must be between 0 and 1"}},
            dir);
  // The refused merge left m.txt as it was.
  EXPECT_EQ(TestFolder::Read(out + "/m.txt"), TestFolder::Read(out + "/all.txt"));
}

// A workflow of three slices on two cores must give the same statistics files as one run of nine.
TEST(Nodrix3CliSimulate, SnakemakeWorkflowOnTwoCores) {
  int status = -1;
  ShellOutput("snakemake --version >/dev/null 2>&1", &status);
  // The test is skipped rather than failed where snakemake is not on the PATH.
  if (status != 0) GTEST_SKIP() << "snakemake is not installed";
  const TestFolder dir("cli_snakemake");
  const std::string cli = std::string(NODRIX_BINARY_DIR) + "/nodrix3-cli";
  const std::string snakefile = std::string(NODRIX_TEST_DATA) + "/../../workflows/Snakefile";
  // The workflow runs in the test folder and writes into res, with the same seed, runs and options
  // as the single run below.
  ShellOutput("cd '" + dir.File("") + "' && snakemake -s '" + snakefile +
                  "' --cores 2 --quiet --config cli='" + cli +
                  "' seed=7 runs=9 slices=3 out=res options='" + kSimulation + kDemes +
                  "' >/dev/null 2>&1",
              &status);
  ASSERT_EQ(status, 0);
  CliExpect("simulate --seed 7 --runs 9" + kSimulation + kDemes +
                " --stats statout.txt --out-dir " + dir.File(""),
            dir);
  // With two demes, each deme's ~N file must match as well as the main file.
  for (const char* f : {"statout.txt", "statout~0.txt", "statout~1.txt"})
    EXPECT_EQ(TestFolder::Read(dir.File(std::string("res/") + f)), TestFolder::Read(dir.File(f)))
        << f;
}
