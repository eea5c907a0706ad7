// SPDX-License-Identifier: GPL-3.0-or-later
// Every writable alignment format, written through the save command from 20 sequences with
// awkward names and read back through detection and the dispatcher; PHYLIP's dnadist and
// Biopython read the PHYLIP and NEXUS files where they are installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "CliRun.h"
#include "IoTestFiles.h"
#include "ProjectFileTestSupport.h"
#include "common/PlatformRandom.h"
#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/SaveCommand.h"
#include "io/TextFormatSupport.h"
#include "support/TestPaths.h"

namespace {

// Blanks, '/', '-', '~', NEXUS and PHYLIP punctuation, 30 characters, names equal after
// their first 10 characters.
const std::vector<std::string> kNames = [] {
  std::vector<std::string> names = {"plain01", "two words", "pop1/ind-2", "x-1", "a~1 first"};
  for (const char* n : {"01", "02", "03"})
    names.push_back(std::string("Population_of_the_valley_no_") + n);
  for (const char* n : {"it's", "semi;colon", "comma,name", "paren(x)"}) names.push_back(n);
  for (int i = 13; i <= 20; ++i) names.push_back("s" + std::to_string(i));
  return names;
}();

Rows Alignment() {
  Rows rows;
  const std::string bases = "ACGT";
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    std::string letters;
    for (std::size_t c = 0; c < 40; ++c) letters += bases[(c * 7 + i * (c % 5 + 1)) % 4];
    letters[5 + i] = '-';
    rows.emplace_back(kNames[i], letters);
  }
  rows[0].second[30] = 'N';
  rows[1].second[31] = '?';
  return rows;
}

// What each format keeps of a name (its documented limits), worked out by hand.
std::string MegaName(std::string name) {
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}
const std::vector<std::string> kPhylipNames = {
    "plain01",    "two_words", "pop1/ind-2", "x-1",        "a~1_first", "Population", "Populati~1",
    "Populati~2", "it's",      "semi_colon", "comma_name", "paren_x_",  "s13",        "s14",
    "s15",        "s16",       "s17",        "s18",        "s19",       "s20"};

Rows WithNames(const Rows& rows, const std::function<std::string(std::size_t)>& name) {
  Rows out = rows;
  for (std::size_t i = 0; i < out.size(); ++i) out[i].first = name(i);
  return out;
}

struct Written {
  std::string path;
  int detected = 0;
  Rows rows;
};

Written WriteAndReadBack(const TestFolder& dir, int saveIndex, const std::string& fileName) {
  RecordingServices svc;
  TDataProj proj(svc);
  proj.NewDataset();
  Fill(*proj.CurrentDataset(), Alignment());
  Written w;
  const SaveOutcome out = RunSaveCommand(proj, saveIndex, dir.File(fileName), svc.services);
  EXPECT_TRUE(out.ok);
  if (out.written.size() != 1) return w;
  w.path = out.written[0];
  TDataProj back(svc);
  OpenWindow window(back);
  const OpenResult r = OpenDetected(w.path, window, svc.services, w.detected);
  EXPECT_TRUE(r.ReadSomething()) << fileName;
  if (back.DatasetCount() > 0) w.rows = RowsOf(*back.DatasetAt(back.DatasetCount() - 1));
  return w;
}

bool HaveBiopython() {
  return ShellOutput("/usr/bin/python3 -c 'import Bio; print(1)' 2>/dev/null") == "1\n";
}

}  // namespace

TEST(FormatRoundTrip, EveryAlignmentFormatReadsBackWithinItsLimits) {
  TestFolder dir("roundtrip");
  const Rows rows = Alignment();
  struct Case {
    int saveIndex;
    const char* file;
    int code;
    Rows expected;
  };
  const Case cases[] = {
      {1, "all.df", kCodeProjectFile, rows},
      {6, "all.psf", kCodeProjectFile, rows},
      {5, "all.fasta", kCodeFastaGffQual, rows},
      {2, "all.nex", kCodeNexus, rows},
      {4, "all.meg", kCodeMega, WithNames(rows, [](std::size_t i) { return MegaName(kNames[i]); })},
      {3, "all.phy", kCodePhylip, WithNames(rows, [](std::size_t i) { return kPhylipNames[i]; })},
      // The older layout with names written whole (the question answered No).
      {25, "lines.phy", kCodePhylip,
       WithNames(rows, [](std::size_t i) { return MegaName(kNames[i]); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Written w = WriteAndReadBack(dir, c.saveIndex, c.file);
    EXPECT_EQ(std::tuple(w.detected, w.rows), std::tuple(c.code, c.expected));
  }
}

TEST(FormatRoundTrip, PhylipsDnadistReadsThePhylipFile) {
  if (std::system("command -v phylip >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Debian's phylip is not installed (tools/install-deps.sh installs it)";
  TestFolder dir("roundtrip_dnadist");
  const Written w = WriteAndReadBack(dir, 3, "infile.phy");
  std::filesystem::copy_file(w.path, dir.File("infile"));
  ShellOutput("cd '" + dir.Path() +
              "' && printf 'Y\\n' | timeout 60 phylip dnadist >/dev/null 2>&1");
  // The distance matrix: the count line, then one row per sequence named as written.
  const std::string matrix = TestFolder::Read(dir.File("outfile"));
  ASSERT_TRUE(matrix.starts_with("   20\n")) << matrix;
  for (const std::string& name : kPhylipNames)
    EXPECT_TRUE(Contains(matrix, "\n" + name + std::string(11 - name.size(), ' '))) << name;
}

TEST(FormatRoundTrip, BiopythonReadsThePhylipAndNexusFiles) {
  if (!HaveBiopython())
    GTEST_SKIP() << "python3-biopython is not installed (tools/install-deps.sh installs it)";
  TestFolder dir("roundtrip_biopython");
  const Written phylip = WriteAndReadBack(dir, 3, "all.phy");
  const Written nexus = WriteAndReadBack(dir, 2, "all.nex");
  const std::string script = dir.Write("read.py",
                                       "import sys\n"
                                       "from Bio import AlignIO\n"
                                       "a = AlignIO.read(sys.argv[1], sys.argv[2])\n"
                                       "print(len(a), a.get_alignment_length())\n"
                                       "for r in a: print(r.id + '|' + str(r.seq))\n");
  std::string expectedPhylip = "20 40\n", expectedNexus = "20 40\n";
  const Rows rows = Alignment();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    expectedPhylip += kPhylipNames[i] + "|" + rows[i].second + "\n";
    expectedNexus += kNames[i] + "|" + rows[i].second + "\n";
  }
  EXPECT_EQ(ShellOutput("/usr/bin/python3 " + script + " " + phylip.path + " phylip 2>&1"),
            expectedPhylip);
  // Biopython keeps the quotes of a quoted NEXUS name in the identifier.
  const std::string nexusOut =
      ShellOutput("/usr/bin/python3 " + script + " " + nexus.path + " nexus 2>&1");
  std::string unquoted;
  for (std::size_t i = 0; i < nexusOut.size(); ++i) {
    if (nexusOut[i] == '\'' || nexusOut[i] == '"') continue;
    unquoted += nexusOut[i];
  }
  std::string expectedUnquoted;
  for (const char c : expectedNexus)
    if (c != '\'') expectedUnquoted += c;
  EXPECT_EQ(unquoted, expectedUnquoted) << nexusOut;
}

// Outputs whose bytes must not change when the code behind them is made faster: the pairwise
// LD files, the population subdivision report and the project files. The expected files in
// tests/data/golden were written by the straightforward code these outputs started from.
namespace {

std::string Golden(const std::string& name) {
  return TestFolder::Read(std::string(NODRIX_TEST_DATA) + "/golden/" + name);
}

std::string CopyOfData(const TestFolder& dir, const std::string& name) {
  return dir.Write(name, TestFolder::Read(std::string(NODRIX_TEST_DATA) + "/" + name));
}

// The first differing byte tells more than two dumps of binary text.
void ExpectSameBytes(const std::string& actual, const std::string& expected,
                     const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(expected.empty());
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  EXPECT_TRUE(at == actual.size() && at == expected.size())
      << "first difference at byte " << at << " of " << actual.size() << " (expected "
      << expected.size() << ")";
}

TEST(SameBytes, LDPairFilesHistogramAndAssemblyScan) {
  TestFolder dir("same_ld");
  const std::string fasta = CopyOfData(dir, "ld_pairs.fas");
  CliRun r = Cli("ld " + fasta + " --pairs all --min-freq 1 --pair-file " + dir.File("pairs.csv") +
                     " --avg-r2 10 --asm-test",
                 dir);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"pairs.csv", "hist_pairs.csv", "AsmTest_pairs.csv", "avrgLDscan.csv"})
    ExpectSameBytes(TestFolder::Read(dir.File(name)), Golden(std::string("ld_") + name), name);
  r = Cli("ld " + fasta + " --pairs window:30 --format cross --pair-file " + dir.File("cross.csv"),
          dir);
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectSameBytes(TestFolder::Read(dir.File("cross.csv")), Golden("ld_cross.csv"), "cross.csv");
  // Identical sequences, a site with three letters, an N, a group of one sequence and an
  // outgroup; every statistic with the permutation test and bootstrap intervals.
  TestFolder dir2("same_subdiv");
  const std::string fasta2 = CopyOfData(dir2, "subdiv.fas");
  const std::string groups = CopyOfData(dir2, "subdiv.groups");
  const CliRun r2 = Cli("subdivision " + fasta2 + " --groups " + groups +
                            " --stats fst,kst,hst,nm,dxy,da,sfixed --permutations 100 --seed 7 "
                            "--bootstrap 50",
                        dir2);
  ASSERT_EQ(r2.status, 0) << r2.err;
  ExpectSameBytes(r2.out, Golden("subdiv_report.txt"), "report");
}

TEST(SameBytes, ProjectFilesInMemoryAndOnDisk) {
  RecordingServices svc;
  TDataProj p(svc);
  FillRichProject(p);
  ExpectSameBytes(FileOf(p), Golden("rich.df"), "version 3 in memory");
  TestFolder dir("same_project");
  ASSERT_TRUE(WriteProject(dir.File("rich.df"), p, GridFileSettings{}));
  ExpectSameBytes(TestFolder::Read(dir.File("rich.df")), Golden("rich.df"), "version 3 file");
  p.DatasetAt(2)->SeqAt(1)->columnShift = 3;  // written as leading gaps
  ASSERT_TRUE(WriteDatasetFile(dir.File("locusB.psf"), *p.DatasetAt(2)));
  ExpectSameBytes(TestFolder::Read(dir.File("locusB.psf")), Golden("rich_locusB.psf"),
                  "version 1 file");
}

// Two datasets of 200 sequences of 5,000 letters, some with qualities, each with a region:
// several times what the file writer buffers, so sizes and tables are filled in after the
// bytes they belong to have left the buffer.
void FillLargeProject(TDataProj& p) {
  PlatformRandom rng(11);
  for (const char* name : {"first", "second"}) {
    p.NewDataset();
    p.RenameDataset(p.DatasetCount() - 1, name);
    TDataSeq& ds = *p.DatasetAt(p.DatasetCount() - 1);
    for (int r = 0; r < 200; ++r) {
      std::string letters(5000, 'A');
      for (char& c : letters) c = "ACGT"[rng.NextInt(4)];
      auto s = std::make_unique<TSeq>("row" + std::to_string(r), letters);
      if (r % 7 == 0) s->quality.assign(letters.size(), static_cast<std::uint8_t>(r % 60));
      s->regions.push_back({.regStart = 1 + r,
                            .regEnd = 4000,
                            .regType = kRegCds,
                            .regName = "cds",
                            .regComment = {}});
      AddRow(ds, std::move(s));
    }
  }
}

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(SameBytes, LargeProjectFiles) {
  RecordingServices svc;
  TDataProj p(svc);
  FillLargeProject(p);
  TestFolder dir("same_large_project");
  ASSERT_TRUE(WriteProject(dir.File("large.df"), p, GridFileSettings{}));
  const std::string v3 = TestFolder::Read(dir.File("large.df"));
  EXPECT_EQ(v3.size(), 2468709u);
  EXPECT_EQ(Fnv1a(v3), 13985145759735396600ull);
  EXPECT_EQ(v3, FileOf(p));
  ASSERT_TRUE(WriteDatasetFile(dir.File("second.psf"), *p.DatasetAt(1)));
  const std::string v1 = TestFolder::Read(dir.File("second.psf"));
  EXPECT_EQ(v1.size(), 1216088u);
  EXPECT_EQ(Fnv1a(v1), 5394575993156272232ull);
}

}  // namespace
