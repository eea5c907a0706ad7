// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/Dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "IoTestFiles.h"
#include "TextFormatSupport.h"
#include "io/FormatDetect.h"
#include "io/FormatTables.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

namespace {
const char* kFasta = ">s1\nACGTAC\n>s2\nACGTTC\n";
}

TEST(OpenDataFile, CodesOutsideTheTableAndAMissingWindowAreNotHandled) {
  RecordingServices svc;
  TestFolder dir("dispatch_codes");
  const std::string path = dir.Write("a.fas", kFasta);
  TDataProj proj(svc);
  OpenWindow window(proj);
  for (const int code : {-1, 0, 1, 37}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(OpenDataFile(path, code, false, &window, svc));
  }
  EXPECT_FALSE(OpenDataFile(path, kCodeFastaGffQual, false, nullptr, svc));
  EXPECT_EQ(proj.DatasetCount(), 0);
}

// Any code still without a reader in this build (GenBank, the code this test used, has one now).
TEST(OpenDataFile, AFormatWithoutAReaderSaysSoAndReadsNothing) {
  int code = 2;
  while (code <= kLastFormatCode && HasReader(code)) ++code;
  if (code > kLastFormatCode) GTEST_SKIP() << "every format code has a reader";
  RecordingServices svc;
  TestFolder dir("dispatch_unhandled");
  const std::string path = dir.Write("r.txt", "x\n");
  TDataProj proj(svc);
  OpenWindow window(proj);
  EXPECT_FALSE(OpenDataFile(path, code, false, &window, svc));
  ASSERT_EQ(svc.messages.errors.size(), 1u);
  EXPECT_NE(svc.messages.errors[0].find("\"" + std::string(OpenFilterCaption(code)) + "\""),
            std::string::npos);
  EXPECT_NE(svc.messages.errors[0].find("not handled"), std::string::npos);
  EXPECT_EQ(proj.DatasetCount(), 0);
}

TEST(DispatchFile, DatasetReadersAddOneDatasetPerFile) {
  RecordingServices svc;
  TestFolder dir("dispatch_add");
  TDataProj proj(svc);
  OpenWindow window(proj);
  const OpenResult a =
      DispatchFile(dir.Write("L1.fas", kFasta), kCodeFastaGffQual, {}, &window, svc);
  const OpenResult b = DispatchFile(dir.Write("L2.phy", "2 4\nx1        ACGT\nx2        ACGA\n"),
                                    kCodePhylip, {}, &window, svc);
  EXPECT_TRUE(a.handled);
  EXPECT_EQ(a.datasetsAdded, 1);
  EXPECT_EQ(a.sequencesAdded, 2);
  EXPECT_EQ(b.datasetsAdded, 1);
  ASSERT_EQ(proj.DatasetCount(), 2);
  EXPECT_EQ(proj.DatasetAt(0)->NameAt(2), "s2");
  EXPECT_EQ(proj.DatasetAt(1)->SeqAt(2)->letters, "ACGA");
}

// A reader that finds nothing, or a locked grid, leaves the project as it was.
TEST(DispatchFile, NothingReadOrALockedGridAddsNoDataset) {
  RecordingServices svc;
  TestFolder dir("dispatch_empty");
  TDataProj proj(svc);
  OpenWindow window(proj);
  const OpenResult empty =
      DispatchFile(dir.Write("e.fas", "no records here\n"), kCodeFastaGffQual, {}, &window, svc);
  EXPECT_TRUE(empty.handled);
  EXPECT_FALSE(empty.ReadSomething());
  window.gridLocked = true;
  EXPECT_EQ(
      DispatchFile(dir.Write("a.fas", kFasta), kCodeFastaGffQual, {}, &window, svc).datasetsAdded,
      0);
  EXPECT_EQ(proj.DatasetCount(), 0);
}

TEST(DispatchFile, PlainTextGoesIntoTheCurrentDataset) {
  RecordingServices svc;
  TestFolder dir("dispatch_text");
  TDataProj proj(svc);
  OpenWindow window(proj);
  ASSERT_TRUE(
      DispatchFile(dir.Write("L1.fas", kFasta), kCodeFastaGffQual, {}, &window, svc).handled);
  const OpenResult r =
      DispatchFile(dir.Write("extra.txt", "ACGTTT\n"), kCodePlainText, {}, &window, svc);
  EXPECT_EQ(r.datasetsAdded, 0);
  EXPECT_EQ(r.sequencesAdded, 1);
  ASSERT_EQ(proj.DatasetCount(), 1);
  EXPECT_EQ(proj.DatasetAt(0)->Count(), 3);
  EXPECT_EQ(proj.DatasetAt(0)->NameAt(3), "extra");
}

// One GenBank record joins the current dataset; a file of several records is a dataset of its
// own named after the file.
TEST(DispatchFile, GenBankRecordsArePlacedByTheirCount) {
  RecordingServices svc;
  TestFolder dir("dispatch_genbank");
  TDataProj proj(svc);
  OpenWindow window(proj);
  ASSERT_TRUE(
      DispatchFile(dir.Write("L1.fas", kFasta), kCodeFastaGffQual, {}, &window, svc).handled);
  OpenResult r =
      DispatchFile(std::string(NODRIX_TEST_DATA) + "/NC_005816.gb", kCodeGenBank, {}, &window, svc);
  EXPECT_EQ(r.datasetsAdded, 0);
  ASSERT_EQ(proj.DatasetCount(), 1);
  EXPECT_EQ(proj.DatasetAt(0)->NameAt(3), "NC_005816");
  r = DispatchFile(std::string(NODRIX_TEST_DATA) + "/cor6_6.gb", kCodeGenBank, {}, &window, svc);
  EXPECT_EQ(r.datasetsAdded, 1);
  ASSERT_EQ(proj.DatasetCount(), 2);
  EXPECT_EQ(proj.DatasetAt(1)->dsName, "cor6_6.gb");
  EXPECT_EQ(proj.DatasetAt(1)->Count(), 6);
}

TEST(DispatchFile, ByDatasetNameTakesTheFileNamePrefixWhenAsked) {
  RecordingServices svc;
  TestFolder dir("dispatch_prefix");
  TDataProj proj(svc);
  OpenWindow window(proj);
  ASSERT_TRUE(DispatchFile(dir.Write("geneA.fas", ">x\nAC\n"), kCodeFastaGffQual, {}, &window, svc)
                  .handled);
  proj.RenameDataset(0, "geneA");
  OpenOptions options;
  options.addFileNamePrefix = true;
  const std::string path = dir.Write("ind7.fasta", ">geneA\nACGT\n>other\nAAAA\n");
  EXPECT_TRUE(DispatchFile(path, kCodeFastaByDatasetName, options, &window, svc).handled);
  ASSERT_EQ(proj.DatasetAt(0)->Count(), 2);
  EXPECT_EQ(proj.DatasetAt(0)->NameAt(2), "ind7_geneA");
}

TEST(DispatchFile, AProjectFileIsMergedIntoTheWindowsProject) {
  RecordingServices svc;
  TestFolder dir("dispatch_project");
  TDataProj saved(svc);
  {
    OpenWindow w(saved);
    ASSERT_TRUE(DispatchFile(dir.Write("L1.fas", kFasta), kCodeFastaGffQual, {}, &w, svc).handled);
  }
  ASSERT_TRUE(WriteProject(dir.File("p.df"), saved, {}));
  TDataProj proj(svc);
  OpenWindow window(proj);
  ASSERT_TRUE(
      DispatchFile(dir.Write("L2.fas", ">q\nAAAA\n"), kCodeFastaGffQual, {}, &window, svc).handled);
  int code = 0;
  const OpenResult r = OpenDetected(dir.File("p.df"), window, svc, code);
  EXPECT_EQ(code, kCodeProjectFile);
  EXPECT_EQ(r.datasetsAdded, 1);
  ASSERT_EQ(proj.DatasetCount(), 2);
  EXPECT_EQ(proj.DatasetAt(1)->SeqAt(1)->letters, "ACGTAC");
}

TEST(ReadFolderFile, ReadsFastaWithoutAProgressBarOfItsOwn) {
  RecordingServices svc;
  TestFolder dir("dispatch_folder");
  TDataProj proj(svc);
  OpenWindow window(proj);
  EXPECT_TRUE(ReadFolderFile(dir.Write("a.fasta", kFasta), window, svc));
  EXPECT_EQ(svc.progress.starts, 0);
  EXPECT_FALSE(ReadFolderFile(dir.Write("b.fasta", "nothing\n"), window, svc));
  EXPECT_EQ(proj.DatasetCount(), 1);
}

// A quality file is read only as its FASTA file's companion, never as sequences of digits.
TEST(DispatchFile, AQualityFileOpensItsFastaFileOrSaysWhyNot) {
  RecordingServices svc;
  TestFolder dir("dispatch_qual");
  TDataProj proj(svc);
  OpenWindow window(proj);
  const std::string qual =
      dir.Write("reads.qual", ">s1\n30 31\n32 33 34 35\n>s2\n20 21 22 23 24 25\n");
  OpenResult r = DispatchFile(qual, kCodeFastaGffQual, {}, &window, svc);
  EXPECT_TRUE(r.handled);
  EXPECT_FALSE(r.ReadSomething());
  ASSERT_EQ(svc.messages.notices.size(), 1u);
  EXPECT_NE(svc.messages.notices[0].find("holds base quality values, not sequences"),
            std::string::npos);

  dir.Write("reads.fasta", kFasta);
  int code = 0;
  r = OpenDetected(qual, window, svc, code);
  EXPECT_EQ(code, kCodeFastaGffQual);
  EXPECT_EQ(r.sequencesAdded, 2);
  const TDataSeq& ds = *proj.DatasetAt(0);
  EXPECT_EQ(ds.dsName, "reads.fasta");
  EXPECT_EQ(ds.SeqAt(1)->letters, "ACGTAC");
  EXPECT_EQ(ds.SeqAt(1)->quality, (std::vector<std::uint8_t>{30, 31, 32, 33, 34, 35}));
  // Haplotypes coded 0/1 are letters, not quality values.
  EXPECT_EQ(DispatchFile(dir.Write("haps.fas", ">h1\n0110\n>h2\n1001\n"), kCodeFastaGffQual, {},
                         &window, svc)
                .sequencesAdded,
            2);
}

TEST(DispatchFile, BinaryDataIsNeverReadAsText) {
  RecordingServices svc;
  TestFolder dir("dispatch_binary");
  TDataProj proj(svc);
  OpenWindow window(proj);
  const std::string path = dir.Write("x.fas", std::string(">s1\nAC\0GT\n", 11));
  const OpenResult r = DispatchFile(path, kCodeFastaGffQual, {}, &window, svc);
  EXPECT_TRUE(r.handled);
  EXPECT_FALSE(r.ReadSomething());
  EXPECT_EQ(svc.messages.notices, std::vector<std::string>{BinaryFileMessage(path)});
}

namespace {
// Answers the limit question as told and No to every other question.
class LimitAnswers final : public IMessages {
 public:
  explicit LimitAnswers(bool raise) : raise_(raise) {}
  std::vector<std::string> limitQuestions, errors;
  void ReportError(const std::string& text) override { errors.push_back(text); }
  bool AskYesNo(const std::string& question) override {
    if (!question.starts_with("The file holds ")) return false;
    limitQuestions.push_back(question);
    return raise_;
  }
  void Notify(const std::string&) override {}

 private:
  bool raise_;
};
}  // namespace

// Every reader's file over "Max seq per dataset" is judged once, whole: No reads nothing (and
// leaves what the window held), Yes reads every sequence and raises the limit.
TEST(DispatchFile, AFileOverTheSeqLimitIsReadWholeOrNotAtAll) {
  struct Case {
    const char* name;
    int code;
    std::string text;
    int count;  // sequences of its largest dataset
  };
  auto each = [](const std::string& pattern) {
    std::string out;
    for (const char c : std::string("abcde")) {
      std::string p = pattern;
      for (std::size_t at; (at = p.find('@')) != std::string::npos;) p[at] = c;
      out += p;
    }
    return out;
  };
  const std::vector<Case> cases{
      {"x.fas", kCodeFastaGffQual, each(">@\nAC\n"), 5},
      {"x.phy", kCodePhylip, "5 2\n" + each("@         AC\n"), 5},
      {"x.nex", kCodeNexus,
       "#NEXUS\nbegin data;\ndimensions ntax=5 nchar=2;\nformat datatype=dna;\nmatrix\n" +
           each("@ AC\n") + ";\nend;\n",
       5},
      {"x.meg", kCodeMega, "#MEGA\n!Title t;\n" + each("#@\nAC\n"), 5},
      {"x.aln", kCodeClustal, "CLUSTAL W (1.83) multiple sequence alignment\n\n" + each("@ AC\n"),
       5},
      {"x.pir", kCodePir, each(">DL;@\nd\nAC*\n"), 5},
      {"x.gb", kCodeGenBank, each("LOCUS       @ 2 bp DNA\nORIGIN\n        1 ac\n//\n"), 5},
      {"x.xmfa", kCodeMultiFasta, each(">@\nAC\n") + "=\n", 5},
      {"x.ms", kCodeMsOutput,
       "ms 5 1 -t 1\n1 2 3\n\n//\nsegsites: 1\npositions: 0.5\n0\n1\n0\n1\n1\n", 5},
      {"x.csv", kCodeSnpTable2, "i1,A/G\ni2,A/G\ni3,A/A\n", 6},
      {"genes.csv", kCodeMultigenicCsv, ",g1\n" + each("@,AC\n"), 5},
  };
  TestFolder dir("dispatch_limit");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name, c.text);
    for (const bool raise : {false, true}) {
      LimitAnswers messages(raise);
      NullProgress progress;
      AppSettings settings;
      settings.maxSeqPerDataset = 3;
      TGenCode code("Universal");
      Services svc{messages, progress, settings, code};
      TDataProj proj(svc);
      OpenWindow window(proj);
      (void)DispatchFile(dir.Write("before.fas", ">kept\nACGT\n"), kCodeFastaGffQual, {}, &window,
                         svc);
      const int individs = proj.IndividCount(), groups = proj.GroupCount();
      const OpenResult r = DispatchFile(path, c.code, {}, &window, svc);
      EXPECT_EQ(messages.limitQuestions,
                std::vector<std::string>{RaiseSeqLimitQuestion(c.count, 3)});
      for (const std::string& e : messages.errors)
        EXPECT_EQ(e.find("Exceeded maxSeqNum"), std::string::npos) << e;
      if (raise) {
        EXPECT_EQ(r.refusedSeqCount, 0);
        EXPECT_EQ(settings.maxSeqPerDataset, c.count);
        int largest = 0;
        for (int d = 0; d < proj.DatasetCount(); ++d)
          largest = std::max(largest, proj.DatasetAt(d)->Count());
        EXPECT_EQ(largest, c.count);
      } else {
        EXPECT_EQ(r.refusedSeqCount, c.count);
        EXPECT_EQ(settings.maxSeqPerDataset, 3);
        ASSERT_EQ(proj.DatasetCount(), 1);
        EXPECT_EQ(RowsOf(*proj.DatasetAt(0)), (Rows{{"kept", "ACGT"}}));
        EXPECT_EQ(proj.IndividCount(), individs);
        EXPECT_EQ(proj.GroupCount(), groups);
      }
    }
  }
  EXPECT_EQ(RaiseSeqLimitQuestion(40000, 30000),
            "The file holds 40000 sequences, more than Max seq per dataset (30000). Raise the "
            "limit to 40000 until the program ends?");
}

// A file cut anywhere keeps its whole records only (ms replicates, fastPHASE individuals, XMFA
// blocks, ACE contigs) and says it was cut short, unless nothing more was due (from completeAt
// on, or right after an XMFA block, as no count announces blocks) or too little is left to
// tell what it is (below quietBelow). Records read by eye.
TEST(DispatchFile, ACutFileKeepsItsWholeRecordsAndSaysSo) {
  struct Case {
    const char* name;
    int code;
    std::string text;
    std::vector<Rows> records;
    std::size_t quietBelow;  // "ms 3 2", "BEGIN GENOTYPES", the first '>', "AS 2"
    std::size_t completeAt;  // past the last haplotype, END GENOTYPES, '=', r3's letters
    std::set<std::size_t> betweenRecords = {};  // cuts that leave nothing due
  };
  const std::string ms =
      "ms 3 2 -t 1\n7 8 9\n\n//\nsegsites: 2\npositions: 0.1 0.5\n01\n10\n11\n\n//\n"
      "segsites: 1\npositions: 0.3\n1\n0\n0\n";
  const std::string fastPhase =
      "fastPHASE output\nBEGIN GENOTYPES\n# id 1\nA T\nC T\n# id 2\nA A\nG A\nEND GENOTYPES\n";
  const std::string xmfa =
      "#FormatVersion Mauve1\n> 1:1-4 + a.fa\nAC-T\n> 2:1-4 + b.fa\nACGT\n=\n"
      "> 1:5-8 + a.fa\nGGCC\n> 2:5-7 + b.fa\nGG-C\n=\n";
  // r2 starts in column 2; r3 one column before c2, which moves right by one.
  const std::string ace =
      "AS 2 3\n\nCO c1 4 2 1 U\nAC*G\n\nBQ\n10 20 30\n\nAF r1 U 1\nAF r2 C 2\nBS 1 4 r1\n\n"
      "RD r1 4 0 0\nAC*G\n\nQA 1 4 1 4\n\nRD r2 3 0 0\nC*G\n\nQA 1 3 1 3\n\n"
      "CO c2 3 1 1 U\nTTA\n\nBQ\n5 6 7\n\nAF r3 U 0\nBS 1 3 r3\n\nRD r3 2 0 0\nGT\n\nQA 1 2 1 2\n";
  const std::vector<Case> cases{
      {"x.ms",
       kCodeMsOutput,
       ms,
       {{{"Seq_1", "01"}, {"Seq_2", "10"}, {"Seq_3", "11"}},
        {{"Seq_1", "1"}, {"Seq_2", "0"}, {"Seq_3", "0"}}},
       6,
       ms.size() - 1},
      {"loc.out",
       kCodeFastPhase,
       fastPhase,
       {{{"id 1", "AT"}, {"id 1~1", "CT"}}, {{"id 2", "AA"}, {"id 2~1", "GA"}}},
       fastPhase.find("BEGIN GENOTYPES") + 15,
       fastPhase.size() - 1},
      {"x.xmfa",
       kCodeMultiFasta,
       xmfa,
       {{{"1:1-4 + a.fa", "AC-T"}, {"2:1-4 + b.fa", "ACGT"}},
        {{"1:5-8 + a.fa", "GGCC"}, {"2:5-7 + b.fa", "GG-C"}}},
       xmfa.find('>') + 1,
       xmfa.size() - 1,
       {xmfa.find("=\n") + 1, xmfa.find("=\n") + 2}},
      {"x.ace",
       kCodeAce,
       ace,
       {{{"c1", "AC*G"}, {"r1", "AC*G"}, {"r2", "-C*G"}}, {{"c2", "-TTA"}, {"r3", "GT"}}},
       4,
       ace.find("GT\n\nQA 1 2") + 2},
  };
  TestFolder dir("dispatch_cut");
  dir.Write("loc.inp", "2\n2\nP 3 7\n");
  for (const Case& c : cases) {
    Rows whole;
    for (const Rows& record : c.records) whole.insert(whole.end(), record.begin(), record.end());
    for (std::size_t size = 0; size <= c.text.size(); ++size) {
      SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(size) + " bytes");
      RecordingServices svc;
      TDataProj proj(svc);
      OpenWindow window(proj);
      const std::string path = dir.Write(c.name, c.text.substr(0, size));
      const OpenResult r = DispatchFile(path, c.code, {}, &window, svc);
      Rows rows, records;
      for (int d = 0; d < proj.DatasetCount(); ++d) {
        const Rows more = RowsOf(*proj.DatasetAt(d));
        rows.insert(rows.end(), more.begin(), more.end());
      }
      for (std::size_t k = 0; k < c.records.size() && records.size() < rows.size(); ++k)
        records.insert(records.end(), c.records[k].begin(), c.records[k].end());
      EXPECT_EQ(rows, records);
      if (size >= c.completeAt || c.betweenRecords.contains(size)) {
        EXPECT_FALSE(r.cutShort);
        if (size >= c.completeAt) {
          EXPECT_EQ(rows, whole);
        }
        EXPECT_TRUE(svc.messages.errors.empty()) << svc.messages.errors.front();
      } else if (size >= c.quietBelow) {
        ASSERT_TRUE(r.cutShort);
        EXPECT_TRUE(std::ranges::any_of(svc.messages.errors, [&](const std::string& e) {
          return e.starts_with(path + " is cut short at line ");
        }));
      } else {
        EXPECT_TRUE(rows.empty());
      }
    }
  }
}
