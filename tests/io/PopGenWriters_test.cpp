// SPDX-License-Identifier: GPL-3.0-or-later
// The population-genetics writers on one small hand-made project. Golden files in
// tests/data/golden/popgen were checked by hand against each program's documented input; the
// statistics they carry are worked out in tests/data/golden/popgen/README.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <tuple>

#include "IoDesk.h"
#include "IoTestFiles.h"
#include "io/Dispatcher.h"
#include "io/FormatDetect.h"
#include "io/FormatTables.h"
#include "io/IoDesk.h"
#include "io/PopGenFormats.h"
#include "io/SaveCommand.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"
#include "model/DatasetBuilders.h"
#include "support/CoreTestText.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

namespace {

// Rows "name:letters:group[:individual]" into a new dataset; each row of the individual named
// (by default its own name) of that group ("-" none, "O" outgroup), made on first use.
void AddRows(TDataProj& proj, const std::string& dsName, const std::vector<std::string>& rows) {
  proj.NewDataset();
  proj.RenameDataset(proj.CurrentIndex(), dsName);
  TDataSeq& ds = *proj.CurrentDataset();
  for (const std::string& row : rows) {
    const std::vector<std::string> f = SplitAt(row, ':');
    const std::string& name = f[0];
    const std::string& group = f[2];
    const std::string& individ = f.size() > 3 ? f[3] : name;
    auto seq = std::make_unique<TSeq>(name, f[1]);
    int key = proj.IndividKeyByName(individ);
    if (key < 0) {
      int groupKey = group == "O" ? kOutgroupKey : group == "-" ? -1 : proj.GroupKeyByName(group);
      if (group != "O" && group != "-" && groupKey < 0) groupKey = proj.AddGroup(Group(group));
      key = proj.AddIndivid(Individ(individ, -1, groupKey));
    }
    seq->individId = key;
    (void)ds.AddSeq(seq, false);
  }
}

// Two groups (Pop1: individual I1 with s1 and s2; Pop2: I3 with s3 and s4), the outgroup O, a
// CDS over columns 1..9 of locA, the numeric attribute Altitude and in locA column 11 with
// three letters.
struct SmallProject {
  RecordingServices svc;
  TDataProj proj{svc};
  SmallProject() {
    AddRows(proj, "locA",
            {"s1:ATGCCCTAAGAT:Pop1:I1", "s2:ATGCCGTAAGAT:Pop1:I1", "s3:ATGCCCTAAGCT:Pop2:I3",
             "s4:ATGCCGTAAGGT:Pop2:I3", "out:ATGCCCTAAGAC:O:O"});
    for (int r = 1; r <= A().Count(); ++r)
      A().SeqAt(r)->AddRegion(
          {.regStart = 1, .regEnd = 9, .regType = kRegCds, .regName = {}, .regComment = {}});
    AddRows(proj, "locB",
            {"s1:ACGTTA:Pop1:I1", "s2:ACGTTA:Pop1:I1", "s3:ACCTTA:Pop2:I3", "s4:ACGTAA:Pop2:I3",
             "out:TCGTTA:O:O"});
    int i = 0;
    for (const char* altitude : {"100", "350", "40"})  // I1, I3, O
      proj.IndividAt(i++)->attributes.push_back({"Altitude", altitude, 0, std::stod(altitude)});
    proj.projName = "small";
    proj.SetCurrent(0);
  }
  TDataSeq& A() { return *proj.DatasetAt(0); }
};

std::string GoldenPath(const std::string& name) {
  return std::string(NODRIX_TEST_DATA) + "/golden/popgen/" + name;
}

// NODRIX_WRITE_GOLDEN=1 writes the files for checking by hand instead of comparing.
void ExpectGolden(const std::string& text, const std::string& name) {
  if (std::getenv("NODRIX_WRITE_GOLDEN") != nullptr) {
    std::ofstream(GoldenPath(name), std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, TestFolder::Read(GoldenPath(name))) << name;
}

}  // namespace

TEST(PopGenWriters, SiteTablesOfOneDatasetMatchTheirGoldenFiles) {
  SmallProject p;
  ExpectGolden(MsStyleText(p.A(), true, 4711), "locA.ms");
  ExpectGolden(SweepFinderText(p.A()), "locA.sf");
  std::string refusal;
  ExpectGolden(FastPhaseInputText(p.A(), refusal), "locA.inp");
  EXPECT_TRUE(refusal.empty());
  // Without the header only the sites; without analysed sites nothing.
  EXPECT_TRUE(MsStyleText(p.A(), false, 1)
                  .starts_with(
                      "\r\n//\r\nsegsites: 3\r\npositions: 0.50000000 0.91666667 0.91666667 \r\n"));
  TDataSeq empty(p.svc);
  EXPECT_TRUE(MsStyleText(empty, true, 1).empty());
}

TEST(PopGenWriters, ProjectExportsMatchTheirGoldenFiles) {
  SmallProject p;
  ExpectGolden(ArlequinText(p.proj, 0), "small.arp");
  ExpectGolden(BayeScanText(p.proj, p.svc), "small_bayescan.txt");
  ExpectGolden(MlHkaText(p.proj, p.svc), "small_mlhka.txt");
  const auto hka = HkaFiles("/x/small.hka", p.proj, {true, true}, p.svc, 1);
  ASSERT_EQ(hka.size(), 1u);
  EXPECT_EQ(hka[0].path, "/x/small.hka");
  ExpectGolden(hka[0].text, "small.hka");
  const auto im = ImFiles("/x/small.im", p.proj, p.svc, 1);
  ASSERT_EQ(im.size(), 1u);
  ExpectGolden(im[0].text, "small.im");
  const StructureFiles st = StructureText("/x/small.txt", p.proj, 1);
  ASSERT_EQ(st.files.size(), 3u);
  ExpectGolden(st.files[0].text, "small_structure.txt");
  ExpectGolden(st.files[1].text, "small_structure.spj");
  // "extraparams" lies beside the data file and the notice names it so.
  EXPECT_EQ(st.files[2].path, "/x/extraparams");
  ExpectHasAll(st.notice, {"3)extraparams with extra parameters.",
                           "structure.exe -m small.spj -e extraparams"});
}

TEST(PopGenWriters, GroupPairFilesNameTheirPairsAndCountTheLociTheyHold) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddRows(proj, "L1",
          {"a1:ACGT:A", "a2:ACGA:A", "b1:ACGT:B", "b2:TCGT:B", "c1:ACTT:C", "c2:ACGT:C"});
  // Only group A has two sequences here: L2 is usable for the pairs with A alone.
  AddRows(proj, "L2", {"a1:GGTT:A", "a2:GGTA:A", "b1:GGTT:B"});
  const auto files = HkaFiles("/d/base.hka", proj, {}, svc, 1);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(std::tuple(files[0].path, files[1].path, files[2].path),
            std::tuple("/d/base_A_B.hka", "/d/base_A_C.hka", "/d/base_B_C.hka"));
  // The second line is the number of loci the file holds.
  EXPECT_TRUE(files[0].text.starts_with(
      "Input file for J.Hey's HKA prog was generated by Nodrix3\r\n2\r\nA B\r\n"));
  EXPECT_TRUE(files[2].text.starts_with(
      "Input file for J.Hey's HKA prog was generated by Nodrix3\r\n1\r\nB C\r\nL1 "));

  TestFolder dir("pairs");
  svc.messages.notices.clear();
  ASSERT_EQ(RunSaveCommand(proj, 17, dir.File("base.hka"), svc).written.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir.File("base_B_C.hka")));
  EXPECT_EQ(svc.messages.notices,
            (std::vector<std::string>{"There are more than two groups in the project. A file "
                                      "will be saved for each of the group pairs."}));
  EXPECT_EQ(svc.messages.questions,
            (std::vector<std::string>{"Include Tajima's D values (optional)?",
                                      "Include Fu and Li's D values (optional)?"}));
}

// Tajima (1989) for n = 4, S = 2, pi = 8 / 6: D = (1.3333 - 1.0909) / sqrt(e1 S + e2 S (S - 1))
// = 1.8931 with e1 = 0.0055096, e2 = 0.0026915; two sequences leave D undefined.
TEST(PopGenWriters, HkaCarriesTajimasDOfEachGroup) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddRows(proj, "L",
          {"a1:AAAA:A", "a2:AAAT:A", "a3:ACAA:A", "a4:ACAT:A", "b1:AAAA:B", "b2:AAAA:B"});
  const auto files = HkaFiles("/d/t.hka", proj, {true, false}, svc, 1);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(Contains(files[0].text, "\r\nL 1 4 4 4 4 2 2 0 1.0000 1.8931 Err\r\n"))
      << files[0].text;
  // Without groups the outgroups make the pair; IM cuts long names.
  TDataProj ungrouped(svc);
  std::vector<std::string> rows;
  for (int r = 1; r <= 11; ++r) rows.push_back("i" + std::to_string(r) + ":ACGTA:-");
  rows.push_back("abcdefghijkl:ACGTT:O");
  AddRows(ungrouped, "L", rows);
  const auto hka = HkaFiles("/d/p.hka", ungrouped, {}, svc, 1);
  ASSERT_EQ(hka.size(), 1u);
  EXPECT_TRUE(Contains(hka[0].text, "\r\nAllButOgrp Outgrp\r\n"));
  const auto im = ImFiles("/d/p.im", ungrouped, svc, 1);
  ASSERT_EQ(im.size(), 1u);
  EXPECT_EQ(im[0].path, "/d/p.im");
  ExpectHasAll(im[0].text, {"\r\nAllButOgrp Outgrp\r\n1\r\nL 11 1 5 I 1 ",
                            "\r\ni1        ACGTA\r\n", "\r\nabcdefg~12ACGTT\r\n"});
}

TEST(PopGenWriters, ArlequinGroupsSamplesByTheirParentsOrPutsAllInOneSample) {
  RecordingServices svc;
  TDataProj proj(svc);
  proj.projName = "P";
  AddRows(proj, "L", {"a:ACGT:A", "b:ACGA:B", "c:ACGA:C"});
  (void)proj.AddGroup(Group("North"));
  ASSERT_TRUE(proj.SetGroupParent("A", "North"));
  ASSERT_TRUE(proj.SetGroupParent("B", "North"));
  const std::string arp = ArlequinText(proj, 0);
  EXPECT_TRUE(Contains(arp, "     NbSamples=3\r\n"));
  EXPECT_TRUE(
      Contains(arp,
               "     [[Structure]]\r\n     StructureName=\"Population_grouping_in_project_P\"\r\n"
               "     NbGroups=2\r\n     Group={\r\n\t\t\t\"A\"\r\n\t\t\t\"B\"\r\n     }\r\n"
               "     Group={\r\n\t\t\t\"C\"\r\n     }\r\n"))
      << arp;
  TDataProj none(svc);
  AddRows(none, "L", {"a:ACGT:-", "b:ACGA:-", "c:ACGA:-"});
  const std::string one = ArlequinText(none, 0);
  ExpectHasAll(
      one, {"     NbSamples=1\r\n", "     SampleName=\"All_seq_in_L\"\r\n     SampleSize= 3\r\n"});
  EXPECT_FALSE(Contains(one, "[[Mantel]]"));
  EXPECT_TRUE(ArlequinText(none, 1).empty());
  // Three ingroup rows cannot be read as pairs of haplotypes.
  std::string refusal;
  EXPECT_TRUE(FastPhaseInputText(*none.DatasetAt(0), refusal).empty());
  EXPECT_TRUE(Contains(refusal, "odd number of ingroup sequences (3)"));
  // BayeScan without groups: the header and the notice only.
  EXPECT_EQ(BayeScanText(none, svc), "[loci]=1\r\n\r\n[populations]=0\r\n\r\n");
  EXPECT_EQ(svc.messages.notices.back(),
            "Populations [groupings] have to be assigned to output data for BayeScan");
}

// Arlequin splits a sample line into name, count and letters, Structure a data line into label,
// population and one code per site, both at whitespace: names holding blanks or tabs are
// written as one word, and each export says once how many it changed.
TEST(PopGenWriters, NamesWithBlanksAndTabsAreWrittenAsOneWord) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddRows(proj, "L", {"a b:ACGT:P 1", "c\td:ACGA:P 1", "e\t f:TCGA:Q", "g:TCGT:Q"});
  struct Case {
    int entry;
    const char* file;
    const char* program;
    std::size_t fields;  // Arlequin: name, 1, letters; Structure: label, population, 2 sites
  };
  TestFolder dir("one_word_names");
  for (const Case& c : {Case{12, "n.arp", "Arlequin", 3}, Case{15, "n.txt", "Structure", 4}}) {
    SCOPED_TRACE(c.program);
    svc.messages.notices.clear();
    ASSERT_TRUE(RunSaveCommand(proj, c.entry, dir.File(c.file), svc).ok);
    std::istringstream text(TestFolder::Read(dir.File(c.file)));
    std::vector<std::string> names;
    bool inSample = c.entry == 15;  // Structure's data file holds sample lines only
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find("SampleData= {") != std::string::npos || TrimBlanks(line) == "}") {
        inSample = TrimBlanks(line) != "}";
        continue;
      }
      if (!inSample) continue;
      std::istringstream words(line);
      std::vector<std::string> fields;
      for (std::string w; words >> w;) fields.push_back(w);
      EXPECT_EQ(fields.size(), c.fields) << line;
      names.push_back(fields.front());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a_b", "c_d", "e__f", "g"}));
    EXPECT_EQ(std::count(svc.messages.notices.begin(), svc.messages.notices.end(),
                         "3 names hold blanks, tabs or other control characters, which " +
                             std::string(c.program) +
                             " reads as separators: they were written with '_' in their place."),
              1);
  }
}

namespace {

const std::string kData = NODRIX_TEST_DATA;

// The haplotype rows of each run of an ms file, as written.
std::vector<std::vector<std::string>> MsRows(const std::string& text, int n) {
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("positions:")) continue;
    runs.emplace_back(lines.begin() + static_cast<long>(i) + 1,
                      lines.begin() + static_cast<long>(i) + 1 + n);
  }
  return runs;
}

}  // namespace

TEST(OpenMsOutput, ScrmRunsReadBackAsTheirRowsWithGroupsAndIndividualsFromI) {
  Desk d;
  const std::string path = kData + "/ms/scrm_I2.ms";
  EXPECT_EQ(DetectFormat(path, d.svc.messages), kCodeMsOutput);
  ASSERT_TRUE(DispatchFile(path, kCodeMsOutput, {}, &d.window, d.svc).handled);
  ASSERT_EQ(d.proj.DatasetCount(), 2);
  // -I 2 3 2: Group_1 with three individuals, Group_2 with two.
  ASSERT_EQ(d.proj.GroupCount(), 3);  // the outgroup group first
  EXPECT_EQ(d.proj.GroupName(1), "Group_1");
  ASSERT_EQ(d.proj.IndividCount(), 5);
  EXPECT_EQ(d.proj.IndividName(4), "Individ_5");
  EXPECT_EQ(d.proj.GroupKeyOfIndivid(2), d.proj.GroupKeyAt(1));
  EXPECT_EQ(d.proj.GroupKeyOfIndivid(3), d.proj.GroupKeyAt(2));

  const auto rows = MsRows(TestFolder::Read(path), 5);
  ASSERT_EQ(rows.size(), 2u);
  for (int r = 0; r < 2; ++r) {
    const TDataSeq& ds = *d.proj.DatasetAt(r);
    EXPECT_EQ(ds.dsName, "Run_" + std::to_string(r + 1));
    ASSERT_EQ(ds.Count(), 5);
    for (int k = 1; k <= 5; ++k) {
      EXPECT_EQ(ds.SeqAt(k)->letters, rows[static_cast<std::size_t>(r)][k - 1]);
      EXPECT_EQ(ds.SeqAt(k)->seqType, kSeqSnp);
      EXPECT_EQ(ds.SeqAt(k)->polySitePos.size(), ds.SeqAt(k)->letters.size());
    }
  }
  // positions: 0.109477 ... 0.999908 on 10000 columns.
  EXPECT_EQ(d.proj.DatasetAt(0)->SeqAt(1)->polySitePos.front(), 1095);
  EXPECT_EQ(d.proj.DatasetAt(0)->SeqAt(1)->polySitePos.back(), 9999);
}

TEST(OpenMsOutput, SitesRoundAndRunsWithoutSitesKeepTheNextRunIntact) {
  Desk d;
  TestFolder dir("msread");
  const std::string path = dir.Write(
      "a.ms",
      "ms 2 3 -t 1\n1 2 3\n\n//\nsegsites: 0\n\n//\nsegsites: 2\npositions: 0.12345 0\n01\n10\n"
      "\n//\nsegsites: 1\npositions: 3.6\n1\n0\n");
  // Someone is there already: the haplotypes must name the individuals made for them.
  const int presentKey = d.proj.AddIndivid(Individ("Present"));
  ASSERT_TRUE(OpenMsOutput(path, d.window, d.svc));
  ASSERT_EQ(d.proj.DatasetCount(), 3);
  EXPECT_EQ(d.proj.DatasetAt(0)->Count(), 2);
  EXPECT_TRUE(d.proj.DatasetAt(0)->SeqAt(1)->letters.empty());
  const TDataSeq& run2 = *d.proj.DatasetAt(1);
  EXPECT_EQ(run2.SeqAt(2)->letters, "10");
  EXPECT_EQ(run2.SeqAt(1)->polySitePos, (std::vector<std::int32_t>{1235, 1}));
  EXPECT_EQ(d.proj.DatasetAt(2)->SeqAt(1)->polySitePos, (std::vector<std::int32_t>{4}));
  ASSERT_EQ(d.proj.IndividCount(), 3);
  EXPECT_EQ(d.proj.GroupCount(), 1);
  EXPECT_NE(run2.SeqAt(1)->individId, presentKey);
  EXPECT_EQ(run2.SeqAt(1)->individId, d.proj.Individs()[1].indKey);
  EXPECT_EQ(run2.SeqAt(2)->individId, d.proj.Individs()[2].indKey);

  // scrm's own "segsites: 0" runs.
  TDataProj other(d.svc);
  OpenWindow w2(other);
  ASSERT_TRUE(OpenMsOutput(kData + "/ms/scrm_seg0.ms", w2, d.svc));
  EXPECT_EQ(other.DatasetCount(), 2);
  // The command line's counts are claims: rows, individuals, sites and replicates come from the
  // lines the file holds, and a file shorter than its claims is cut short.
  struct Case {
    const char* text;
    int datasets, individs;
    bool cutShort;
  };
  for (const Case& c : {
           Case{"ms 1000 1 -t 1\n//\nsegsites: 1\npositions: 0.5\n1\n0\n", 0, 0, true},
           Case{"ms 2 1\n//\nsegsites: 2147483647\npositions: 0.5\n1\n0\n", 0, 0, false},
           Case{"ms 2 1\n//\nsegsites: 2147483647\npositions: 0.5 0.7\n", 0, 0, true},
           Case{"ms 2 2147483647\n//\nsegsites: 1\npositions: 0.5\n1\n0\n", 1, 2, true},
           // Empty haplotypes of runs without sites: 5000 each cannot come from 40 bytes.
           Case{"ms 5000 2\n//\nsegsites: 0\n\n//\nsegsites: 0\n", 0, 0, false},
           Case{"ms 2 2 -I 2 2147483647 2147483647\n//\nsegsites: 0\n//\nsegsites: 0\n", 2, 2,
                false},
       }) {
    SCOPED_TRACE(c.text);
    RecordingServices svc;
    TestFolder dir("ms_counts");
    TDataProj proj(svc);
    OpenWindow window(proj);
    const OpenResult r = DispatchFile(dir.Write("a.ms", c.text), kCodeMsOutput, {}, &window, svc);
    EXPECT_EQ(std::tuple(proj.DatasetCount(), proj.IndividCount(), r.cutShort),
              std::tuple(c.datasets, c.individs, c.cutShort));
    if (c.datasets == 0) {
      EXPECT_FALSE(svc.messages.errors.empty());
    }
  }
}

TEST(OpenFastPhaseOutput, PhasesTheDatasetOfTheSameNameOrAddsANewOne) {
  Desk d;
  TestFolder dir("fpread");
  dir.Write("loc.inp", "2\n3\nP 2 4 5\nSSS\n");
  const std::string out =
      dir.Write("loc.out",
                "header\nBEGIN GENOTYPES\n# ind1\nA T G\nC T A\n# ind2\nA A G\nA A T\n"
                "# ind3\nA C G\nT C G\nEND GENOTYPES\n");
  d.proj.NewDataset();
  d.proj.RenameDataset(0, "loc");
  TDataSeq& ds = *d.proj.CurrentDataset();
  for (const char* s : {"xCxAA", "xAxAG", "xAxAT", "xAxAG"}) AddRow(ds, "s", s);
  ASSERT_TRUE(DispatchFile(out, kCodeFastPhase, {}, &d.window, d.svc).handled);
  // ind1: column 2 and 5 swapped to put A and G on the first row; ind2 at column 5 likewise;
  // ind3 has no rows 5 and 6 and is left out.
  EXPECT_EQ(RowLetters(ds), (std::vector<std::string>{"xAxAG", "xCxAA", "xAxAG", "xAxAT"}));
  EXPECT_EQ(d.proj.DatasetCount(), 1);

  TDataProj fresh(d.svc);
  OpenWindow w2(fresh);
  ASSERT_TRUE(OpenFastPhaseOutput(out, dir.File("loc.inp"), w2, d.svc));
  const TDataSeq& made = *fresh.DatasetAt(0);
  ASSERT_EQ(made.Count(), 6);
  EXPECT_EQ(std::tuple(made.dsName, made.NameAt(2), made.SeqAt(2)->letters),
            std::tuple("loc", "ind1~1", "CTA"));
  EXPECT_EQ(made.SeqAt(2)->polySitePos, (std::vector<std::int32_t>{2, 4, 5}));
}

// ms output holds binary sites (0 and 1) that the copies with resolved ambiguities must keep.
// scrm_I2.ms: Group_1 = rows 1-3, Group_2 = rows 4-5, sites at 10000 x position, rounded.
// Counted by hand from its rows: in Run_1 the Group_1 rows differ at sites 2 and 18 (S = 2,
// positions 1218 and 9999), the Group_2 rows at 12, 15 and 16 (S = 3, 4852 to 8004), and the
// six between-group pairs differ at 17, 14, 17, 14, 17, 14 sites (divergence 15.5); in Run_2
// S = 6 (2933 to 9388) and 11 (887 to 9861), divergence 45 / 6 = 7.5. SNP data count the
// positions analysed as the span of the table's sites: Run_1 L = 9999 - 1095 + 1 = 8905,
// L_a = 9999 - 1218 + 1 = 8782, L_b = 8004 - 4852 + 1 = 3153.
TEST(PopGenWriters, BinaryMsSitesKeepTheirTwoStatesInHkaImAndStructure) {
  Desk d;
  const std::string path = std::string(NODRIX_TEST_DATA) + "/ms/scrm_I2.ms";
  ASSERT_TRUE(OpenMsOutput(path, d.window, d.svc));
  const auto hka = HkaFiles("/d/m.hka", d.proj, {}, d.svc, 1);
  ASSERT_EQ(hka.size(), 1u);
  EXPECT_TRUE(Contains(
      hka[0].text,
      "\r\nRun_1 1 8782 3153 8905 3 2 2 3 15.5000\r\nRun_2 1 6456 8975 8975 3 2 6 11 7.5000"))
      << hka[0].text;
  const auto im = ImFiles("/d/m.im", d.proj, d.svc, 1);
  ASSERT_EQ(im.size(), 1u);
  EXPECT_TRUE(Contains(im[0].text,
                       "\r\nRun_1 3 2 18 I 1 0.000000001 (0.00000005 0.000000005)\r\n"
                       "Seq_1     000000101010100011\r\n"))
      << im[0].text;
  // Structure takes any integer as an allele: the states are written as 0 and 1, Run_1's sites
  // before Run_2's; Individ_1 is in Group_1, population 2 after the outgroup group.
  const StructureFiles st = StructureText("/d/m.txt", d.proj, 1);
  ASSERT_EQ(st.files.size(), 3u);
  EXPECT_TRUE(st.files[0].text.starts_with(
      "Individ_1 2 0 0 0 0 0 0 1 0 1 0 1 0 1 0 0 0 1 1 0 0 0 0 0 1 0 0 0 0 0 0 0 0 1 0 1 \r\n"))
      << st.files[0].text;
  ExpectHasAll(st.files[1].text,
               {"#define NUMINDS 5\r\n#define NUMLOCI 35\r\n", "#define PLOIDY       1\r\n"});
}

// Arlequin 3.5 manual, input files: haplotypic data give each line "the haplotype identifier,
// its sample frequency and the haplotype itself" and SampleSize counts gene copies; genotypic
// data of diploids give the first copy after the identifier and frequency, and "the second line
// contains only the allelic content of the other chromosome", SampleSize counting individuals.
// GenotypicData tells which of the two a file holds; GameticPhase whether the copies of a
// genotype are known haplotypes.
TEST(PopGenWriters, ArlequinWritesHaplotypesOrDiploidGenotypesNeverBoth) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;  // for AddRows, all in group G
    const char* profile;            // GenotypicData and GameticPhase lines
    const char* sample;             // from SampleSize to the sample's end
  };
  const Case cases[] = {
      {"haploid: identical haplotypes counted on one line",
       {"a:ACGT:G", "b:ACGA:G", "c:ACGT:G"},
       "     GenotypicData=0\r\n     GameticPhase=1\r\n",
       "     SampleSize= 3\r\n     SampleData= {\r\n     a 2 ACGT\r\n     b 1 ACGA\r\n     }\r\n"},
      {"diploid: two lines per individual",
       {"s1:ACGT:G:I1", "s3:ACGA:G:I2", "s2:ACGA:G:I1", "s4:ACGA:G:I2"},
       "     GenotypicData=1\r\n     GameticPhase=1\r\n",
       "     SampleSize= 2\r\n     SampleData= {\r\n     s1 1 ACGT\r\n     ACGA\r\n"
       "     s3 1 ACGA\r\n     ACGA\r\n     }\r\n"},
      {"diploid with an unresolved heterozygous site: phase unknown",
       {"s1:ACGT:G:I1", "s2:ACRA:G:I1"},
       "     GenotypicData=1\r\n     GameticPhase=0\r\n",
       "     SampleSize= 1\r\n     SampleData= {\r\n     s1 1 ACGT\r\n     ACRA\r\n     }\r\n"},
      {"one individual with one sequence: all written as haplotypes",
       {"s1:ACGT:G:I1", "s2:ACGA:G:I1", "s3:ACGA:G:I2"},
       "     GenotypicData=0\r\n     GameticPhase=1\r\n",
       "     SampleSize= 3\r\n     SampleData= {\r\n     s1 1 ACGT\r\n     s2 2 ACGA\r\n     "
       "}\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingServices svc;
    TDataProj proj(svc);
    AddRows(proj, "L", c.rows);
    const std::string arp = ArlequinText(proj, 0);
    ExpectHasAll(arp, {std::string("     DataType=DNA\r\n") + c.profile,
                       std::string("     SampleName=\"G\"\r\n") + c.sample});
  }
}

// Structure 2.3 documentation, data file: "for n-ploid organisms, data for each individual is
// stored in n consecutive rows", each locus in one column, the label (and population) repeated
// on every row; missing data are the MISSING value (-9). So a haploid copy in a diploid file
// leaves its second row missing, and a locus an individual lacks is missing in all its rows.
TEST(PopGenWriters, StructureWritesPloidyRowsPerIndividualAndMissingLoci) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddRows(proj, "L1", {"a:ACGT:-", "b:ACGA:-"});
  TDataSeq& l1 = *proj.DatasetAt(0);
  AddRow(l1, "x", "TCGA").ploidy = 2;  // no individual, two copies
  AddRows(proj, "L2", {"a:GGTT:-", "c:GCTA:-"});
  AddRow(*proj.DatasetAt(1), "x", "GCTT");  // the same x, one copy
  // L1: sites 1 (A A T) and 4 (T A A); L2: sites 2 (G C C) and 4 (T A T). A=1 T=2 C=3 G=4.
  const StructureFiles st = StructureText("/d/s.txt", proj, 1);
  ASSERT_EQ(st.files.size(), 3u);
  EXPECT_EQ(st.files[0].text,
            "a 1 2 4 2 \r\na -9 -9 -9 -9 \r\n"
            "b 1 1 -9 -9 \r\nb -9 -9 -9 -9 \r\n"
            "x 2 1 3 2 \r\nx 2 1 -9 -9 \r\n"
            "c -9 -9 3 1 \r\nc -9 -9 -9 -9 \r\n");
  EXPECT_TRUE(Contains(st.files[1].text,
                       "#define NUMINDS 4\r\n#define NUMLOCI 4\r\n#define LABEL     1\r\n"
                       "#define POPDATA   0\r\n"));
  EXPECT_TRUE(Contains(st.files[1].text, "#define PLOIDY       2\r\n"));
  EXPECT_EQ(st.ownIndividuals, 1);
  TestFolder dir("structure_own");
  ASSERT_TRUE(RunSaveCommand(proj, 15, dir.File("s.txt"), svc).ok);
  EXPECT_EQ(std::count(svc.messages.notices.begin(), svc.messages.notices.end(),
                       "1 sequence name without an individual was written to Structure as an "
                       "individual of its own."),
            1);
}
