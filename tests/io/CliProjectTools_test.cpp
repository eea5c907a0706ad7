// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli project tools run as a script would: concat, resolve, split, filter-sites,
// subsample, bootstrap, segregation, translate, search and report give what the windows and
// dialogs give for the same options and seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "CliRun.h"
#include "alignment/SimilaritySearch.h"
#include "analysis/BaseDbox1.h"
#include "analysis/SamplingFormUnit.h"
#include "common/PlatformRandom.h"
#include "editor/ProjectReports.h"
#include "editor/SegregationCommand.h"
#include "editor/Translation.h"
#include "io/ProjectFile.h"
#include "model/DatasetBuilders.h"
#include "support/CoreTestText.h"
#include "support/RecordingServices.h"

namespace {

// Datasets g1 (a1 of A: ACGT) and g2 (a2 of A: TY, b2 of B: GG, both diploid).
std::string WriteTwoLoci(const TestFolder& dir) {
  RecordingServices svc;
  TDataProj project(svc);
  const int a = project.AddIndivid(Individ("A")), b = project.AddIndivid(Individ("B"));
  project.NewDataset();
  project.RenameDataset(0, "g1");
  AddRow(*project.DatasetAt(0), "a1", "ACGT", 0, a);
  project.NewDataset();
  project.RenameDataset(1, "g2");
  AddRow(*project.DatasetAt(1), "a2", "TY", 0, a).ploidy = 2;
  AddRow(*project.DatasetAt(1), "b2", "GG", 0, b).ploidy = 2;
  const std::string file = dir.File("loci.df");
  EXPECT_TRUE(WriteProject(file, project, GridFileSettings{}));
  return file;
}

std::vector<std::string> DatasetRows(const std::string& file, int dataset) {
  RecordingServices svc;
  TDataProj project(svc);
  if (ReadProject(file, project, 0) != 0 || project.DatasetAt(dataset) == nullptr) return {};
  return RowLetters(*project.DatasetAt(dataset));
}

}  // namespace

TEST(Nodrix3CliProjectTools, ConcatResolveAndSplitWriteTheNewProject) {
  const TestFolder dir("cli_tools");
  const std::string in = WriteTwoLoci(dir);

  const auto rows = [&](const char* file, int dataset) {
    return DatasetRows(dir.File(file), dataset);
  };
  using Letters = std::vector<std::string>;
  ExpectCli({{"concat " + in + " " + dir.File("cat.df"), 0},
             {"concat --datasets g2,g1 --exclude-missing " + in + " " + dir.File("cat2.df"), 0},
             {"concat --datasets g9 " + in + " " + dir.File("x.df"), 2},
             {"resolve --all-datasets --seed 5 " + in + " " + dir.File("res.df"), 0},
             {"resolve --all-datasets --seed 5 " + in + " " + dir.File("res2.df"), 0},
             {"split --max 3 --remove " + in + " " + dir.File("split.df"), 0},
             {"split --max 0 " + in + " " + dir.File("x.df"), 2}},
            dir);
  EXPECT_EQ(rows("cat.df", 0), (Letters{"ACGTTY", "NNNNGG"}));
  EXPECT_EQ(rows("cat2.df", 0), (Letters{"TYACGT"}));
  const Letters resolved = rows("res.df", 1);
  ASSERT_EQ(resolved.size(), 4u);
  EXPECT_EQ((std::set<std::string>{resolved[0], resolved[1]}), (std::set<std::string>{"TT", "TC"}));
  EXPECT_EQ(rows("res2.df", 1), resolved);  // the seed repeats the run
  EXPECT_EQ(rows("split.df", 1), (Letters{"ACG"}));
  EXPECT_EQ(rows("split.df", 2), (Letters{"T"}));
  // An existing OUT is kept unless --force says otherwise, as convert does.
  ExpectCli({{"split --max 2 --remove " + in + " " + dir.File("split.df"), 1, "", "--force"}}, dir);
  EXPECT_EQ(rows("split.df", 1), (Letters{"ACG"}));
  ExpectCli({{"split --force --max 2 --remove " + in + " " + dir.File("split.df"), 0}}, dir);
  EXPECT_EQ(rows("split.df", 1), (Letters{"AC"}));
}

// Files such as FASTA carry no individuals and read as haploid: concat says why it cannot
// join and writes nothing unless --link-by-name lets the sequence names (up to the first
// blank) stand for individuals; resolve --ploidy 2 gives each genotype two alleles.
TEST(Nodrix3CliProjectTools, ConcatAndResolveOfFilesWithoutIndividualsOrPloidy) {
  const TestFolder dir("cli_no_individuals");
  RecordingServices svc;
  TDataProj project(svc);
  project.NewDataset();
  project.RenameDataset(0, "g1");
  AddRow(*project.DatasetAt(0), "s1 g1", "AC");
  AddRow(*project.DatasetAt(0), "s2", "GG");
  project.NewDataset();
  project.RenameDataset(1, "g2");
  AddRow(*project.DatasetAt(1), "s1", "T");
  const std::string in = dir.File("loci.df");
  ASSERT_TRUE(WriteProject(in, project, GridFileSettings{}));
  const CliRun refused = Cli("concat " + in + " " + dir.File("cat.df"), dir);
  EXPECT_EQ(refused.status, 1);
  ExpectHasAll(refused.err, {"belongs to an individual", "--link-by-name"});
  EXPECT_FALSE(std::filesystem::exists(dir.File("cat.df")));
  const CliRun linked = Cli("concat --link-by-name " + in + " " + dir.File("cat.df"), dir);
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(DatasetRows(dir.File("cat.df"), 0), (std::vector<std::string>{"ACT", "GGN"}));

  dir.Write("geno.fasta", ">s\nACYT\n>h\nAC-n\n");
  const CliRun diploid =
      Cli("resolve --ploidy 2 " + dir.File("geno.fasta") + " " + dir.File("res.df"), dir);
  EXPECT_EQ(diploid.status, 0) << diploid.err;
  const std::vector<std::string> rows = DatasetRows(dir.File("res.df"), 0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ((std::multiset<std::string>{rows[0], rows[1]}),
            (std::multiset<std::string>{"ACTT", "ACCT"}));
  EXPECT_EQ(std::tuple(rows[2], rows[3]), std::tuple("AC-n", "AC-n"));
  EXPECT_EQ(Cli("resolve " + dir.File("geno.fasta") + " " + dir.File("r1.df"), dir).status, 0);
  EXPECT_EQ(DatasetRows(dir.File("r1.df"), 0).size(), 2u);
  EXPECT_EQ(
      Cli("resolve --ploidy 3 " + dir.File("geno.fasta") + " " + dir.File("x.df"), dir).status, 2);
}

TEST(Nodrix3CliProjectTools, FileReportsGoToTheOutputFolderOnly) {
  const TestFolder dir("cli_file_reports");
  const std::string in = WriteTwoLoci(dir);
  const std::string out = dir.File("out");
  std::filesystem::create_directory(out);
  for (const char* kind : {"regions", "cds", "snps"})
    CliExpect(std::string("report ") + kind + " --out-dir " + out + " " + in, dir);
  for (const char* name :
       {"Func-regions.csv", "CDS_Report.txt", "CDS_Report_stopCodons.csv", "SNPreport.csv"}) {
    EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
  }
  // g2's column 1 (T, G) is the one variable column; the notice names the file in full.
  EXPECT_EQ(TestFolder::Read(out + "/SNPreport.csv").substr(112), "g2,1,1,1,N,TG,TG,[T/G]Y\r\n");
  // An existing report is kept without --force, as every file written.
  ExpectCli({{"report snps --out-dir " + out + " " + in, 1, "", "SNPreport.csv exists; --force"},
             {"report cds --out-dir " + out + " " + in, 1, "", "CDS_Report.txt exists; --force"},
             {"report snps --force --out-dir " + out + " " + in, 0, "",
              "Saved 1 SNPs into file " + out + "/SNPreport.csv"}},
            dir);
}

namespace {

// Dataset L: a, b of population A, c, d of B, o an outgroup; column 2 holds a gap.
std::string WritePopulations(const TestFolder& dir) {
  RecordingServices svc;
  TDataProj project(svc);
  TDataSeq& ds = *project.DatasetAt(0);
  ds.dsName = "L";
  const int a = project.AddGroup(Group("A")), b = project.AddGroup(Group("B"));
  const std::tuple<const char*, const char*, int> rows[] = {{"a", "ACGTACGT", a},
                                                            {"b", "A-GAACGT", a},
                                                            {"c", "TCGAACGA", b},
                                                            {"d", "TCGAACGA", b},
                                                            {"o", "ACGTACGA", kOutgroupKey}};
  for (const auto& [name, letters, group] : rows)
    AddRow(ds, name, letters, 0, project.AddIndivid(Individ(name, -1, group)));
  project.SyncGroupNums(-1);
  const std::string file = dir.File("pops.df");
  EXPECT_TRUE(WriteProject(file, project, GridFileSettings{}));
  return file;
}

bool Read(const std::string& file, TDataProj& project) {
  return ReadProject(file, project, 0) == 0 && project.DatasetCount() > 0;
}

}  // namespace

TEST(Nodrix3CliResample, FilterSubsampleAndBootstrapWriteTheirProjects) {
  const TestFolder dir("cli_resample");
  const std::string in = WritePopulations(dir);

  const std::string args = "--per-population --add-outgroup --size 2 --samples 4 --seed 9 ";
  const std::string boot = "bootstrap --replicates 3 --codons --cds 1-6 --seed 5 " + in + " ";
  ExpectCli(
      {{"filter-sites --sites noncoding " + in + " " + dir.File("f.df"), 0, "", "Noncoding sites"},
       {"filter-sites --sites pos1,deg2 " + in + " " + dir.File("x.df"), 2},
       {boot + dir.File("b1.df"), 0},
       {boot + dir.File("b2.df"), 0},
       {"bootstrap " + in + " " + dir.File("b3.df"), 2}},
      dir);
  RecordingServices svc;
  TDataProj filtered(svc);
  ASSERT_TRUE(Read(dir.File("f.df"), filtered));
  EXPECT_EQ(filtered.DatasetAt(0)->SeqAt(2)->letters, "AGAACGT");
  const CliRun sub = CliExpect("subsample " + args + in + " " + dir.File("s.df"), dir);
  TDataProj source(svc);
  ASSERT_TRUE(Read(in, source));
  InitAnalysisSelection(source);
  SamplingOptions o;
  o.perPopulation = o.addOutgroup = true;
  o.sampleSize = 2;
  o.samples = 4;
  o.seed = 9;
  const std::string report = RunSampling(source, o, svc).report;
  EXPECT_EQ(sub.out.substr(0, report.size()), report);
  TDataProj samples(svc);
  ASSERT_TRUE(Read(dir.File("s.df"), samples));
  ASSERT_EQ(samples.DatasetCount(), 4);
  EXPECT_EQ(samples.DatasetAt(0)->Count(), 6);  // two of A, two of B, the outgroup twice

  TDataProj b1(svc), b2(svc);
  ASSERT_TRUE(Read(dir.File("b1.df"), b1));
  ASSERT_TRUE(Read(dir.File("b2.df"), b2));
  ASSERT_EQ(b1.DatasetCount(), 3);
  EXPECT_EQ(b1.DatasetAt(2)->dsName, "L_3");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(RowLetters(*b1.DatasetAt(k)), RowLetters(*b2.DatasetAt(k)));
}

TEST(Nodrix3CliResample, SegregationReportAndFilteredLoci) {
  const TestFolder dir("cli_segregation");
  RecordingServices svc;
  TDataProj project(svc);
  TDataSeq& ds = *project.DatasetAt(0);
  ds.dsName = "locus";
  AddRow(ds, "Father", "AAAGG");
  AddRow(ds, "Mother", "ACATT");
  AddRow(ds, "Sons", "ACCTG");
  AddRow(ds, "Daughters", "ACAGT");
  const std::string in = dir.File("cross.df");
  ASSERT_TRUE(WriteProject(in, project, GridFileSettings{}));

  const CliRun run = CliExpect("segregation --filtered " + dir.File("hits.df") + " " + in, dir);
  PlatformRandom rng(1);
  const auto expected = RunSegregation(project, {}, rng, svc);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(run.out.substr(0, expected->report.size()), expected->report);
  EXPECT_TRUE(Contains(expected->report, "?X"));
  TDataProj hits(svc);
  ASSERT_TRUE(Read(dir.File("hits.df"), hits));
  EXPECT_EQ(hits.DatasetAt(0)->dsName, "locus");
}

TEST(Nodrix3CliTranslateSearch, GivesTheWindowsProteinsReportAndHitsOnBothStrands) {
  const TestFolder dir("cli_translate");
  const std::string in = dir.Write("in.fas", ">S\natggcctaaggg\n>T\nttatgaaacccgga\n");
  const CliRun run = CliExpect(
      "translate --frames 6 --orfs 1 --three-letter " + in + " " + dir.File("out.fas"), dir);
  RecordingServices svc;
  TDataSeq ds(svc.services);
  AddRow(ds, "S", "atggcctaaggg");
  AddRow(ds, "T", "ttatgaaacccgga");
  TranslateOptions opt;
  opt.allSeqs = true;
  opt.frames = 6;
  opt.findOrfs = true;
  opt.minOrf = 1;
  opt.threeLetter = true;
  const TranslateOutput expected = TranslateDataset(ds, svc.genCode, opt, svc.services);
  EXPECT_TRUE(run.out.ends_with(expected.report));
  const std::string fasta = TestFolder::Read(dir.File("out.fas"));
  ExpectHasAll(fasta, {">pSfr1\r\nMetAla***Gly\r\n", ">pTfr6"});

  // The window allows ORFs in whole sequences only.
  const std::string in2 = dir.Write("in2.fas", ">a\nttAAGCCTACGTtt\n>b\ngggACGTAGGCTTccc\n");
  const std::string query = dir.Write("vector.fas", ">v\nACGTAGGCTT\n");
  ExpectCli(
      {{"translate --fasta " + dir.File("p.txt") + " --force " + in + " " + dir.File("out.fas"), 0},
       {"translate --orfs 5 --coding " + in + " " + dir.File("x.fas"), 2},
       {"translate --frames 2 " + in + " " + dir.File("x.fas"), 2},
       {"search --min-identity 101 " + in2 + " " + query + " " + dir.File("x.df"), 2},
       // A FASTA file selects nothing: without --all nothing is searched, so nothing is written.
       {"search " + in2 + " " + query + " " + dir.File("y.df"), 1, "", "--all searches all"}},
      dir);
  EXPECT_FALSE(std::filesystem::exists(dir.File("y.df")));
  EXPECT_EQ(TestFolder::Read(dir.File("p.txt")), ">pS\r\nMA*G\r\n>pT\r\nL*NP\r\n");
  // search marks and lists the hits on both strands.
  const std::string out = dir.File("out.df");
  const CliRun run2 = CliExpect("search --all --score " + in2 + " " + query + " " + out, dir);
  // The score is of the forward strand: a holds only ACGT of the query (4).
  EXPECT_TRUE(
      run2.out.ends_with("Sequence\tStart\tEnd\tStrand\tIdentity "
                         "(%)\r\na\t12\t3\t-\t100.000\r\nb\t4\t13\t+\t100.000\r\n"
                         "a\tSmithWaterman score = 4\r\nb\tSmithWaterman score = 10\r\n"))
      << run2.out;
  TDataProj project(svc);
  ASSERT_EQ(ReadProject(out, project, 0), 0);
  const TSeq& a = *project.CurrentDataset()->SeqAt(1);
  ASSERT_EQ(a.regions.size(), 1u);
  EXPECT_EQ(std::tuple(a.regions[0].regStart, a.regions[0].regEnd, a.regions[0].regReverse),
            std::tuple(3, 12, true));
}

TEST(Nodrix3CliReport, PrintsTheReportWindowsTexts) {
  const TestFolder dir("cli_report");
  RecordingServices svc;
  TDataProj project(svc);
  project.NewDataset();
  project.RenameDataset(0, "gene1");
  AddRow(*project.DatasetAt(0), "s1", "AC-T", 0, project.AddIndivid(Individ("A")));
  AddRow(*project.DatasetAt(0), "s2", "ACGT");
  const std::string file = dir.File("proj.df");
  ASSERT_TRUE(WriteProject(file, project, GridFileSettings{}));

  EXPECT_EQ(CliExpect("report sequences " + file, dir).out, SequencesReport(project, "proj.df"));
  EXPECT_EQ(CliExpect("report datasets --counts " + file, dir, 0, {"GapFreePos"}).out,
            DatasetsReport(project, "proj.df", true, svc.progress));
  CliExpect("report people " + file, dir, 2);
}
