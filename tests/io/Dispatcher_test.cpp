// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ranges>
#include <string>
#include <tuple>

#include "GzipFiles.h"
#include "IoTestFiles.h"
#include "TextFormatSupport.h"
#include "editor/Concatenation.h"
#include "io/BinarySource.h"
#include "io/Dispatcher.h"
#include "io/FormatDetect.h"
#include "io/FormatTables.h"
#include "io/GzipInput.h"
#include "io/PopGenFormats.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

namespace {
const char* kFasta = ">s1\nACGTAC\n>s2\nACGTTC\n";

// A window on an empty project and a folder for its files.
struct Desk {
  RecordingServices svc;
  TestFolder dir;
  TDataProj proj{svc};
  OpenWindow window{proj};
  explicit Desk(const char* name) : dir(name) {}
  OpenResult Open(const std::string& name, const std::string& text, int code = kCodeFastaGffQual,
                  const OpenOptions& options = {}) {
    return DispatchFile(dir.Write(name, text), code, options, &window, svc);
  }
};
}  // namespace

TEST(OpenDataFile, CodesOutsideTheTableAndAMissingWindowAreNotHandled) {
  Desk d("dispatch_codes");
  const std::string path = d.dir.Write("a.fas", kFasta);
  for (const int code : {-1, 0, 1, 37})
    EXPECT_FALSE(OpenDataFile(path, code, false, &d.window, d.svc)) << code;
  EXPECT_FALSE(OpenDataFile(path, kCodeFastaGffQual, false, nullptr, d.svc));
  EXPECT_EQ(d.proj.DatasetCount(), 0);
}

// Any code still without a reader in this build (GenBank, the code this test used, has one now).
TEST(OpenDataFile, AFormatWithoutAReaderSaysSoAndReadsNothing) {
  int code = 2;
  while (code <= kLastFormatCode && HasReader(code)) ++code;
  if (code > kLastFormatCode) GTEST_SKIP() << "every format code has a reader";
  Desk d("dispatch_unhandled");
  EXPECT_FALSE(OpenDataFile(d.dir.Write("r.txt", "x\n"), code, false, &d.window, d.svc));
  ASSERT_EQ(d.svc.messages.errors.size(), 1u);
  EXPECT_TRUE(
      Contains(d.svc.messages.errors[0], "\"" + std::string(OpenFilterCaption(code)) + "\""));
  EXPECT_TRUE(Contains(d.svc.messages.errors[0], "not handled"));
  EXPECT_EQ(d.proj.DatasetCount(), 0);
}

// Dataset readers add one dataset per file; plain text joins the current dataset; one GenBank
// record joins it too, while a file of several records is a dataset of its own named after the
// file.
TEST(DispatchFile, EachReaderPlacesItsRecords) {
  Desk d("dispatch_add");
  const OpenResult a = d.Open("L1.fas", kFasta);
  EXPECT_TRUE(a.handled);
  EXPECT_EQ(std::tuple(a.datasetsAdded, a.sequencesAdded), std::tuple(1, 2));
  EXPECT_EQ(d.Open("L2.phy", "2 4\nx1        ACGT\nx2        ACGA\n", kCodePhylip).datasetsAdded,
            1);
  ASSERT_EQ(d.proj.DatasetCount(), 2);
  EXPECT_EQ(d.proj.DatasetAt(0)->NameAt(2), "s2");
  EXPECT_EQ(d.proj.DatasetAt(1)->SeqAt(2)->letters, "ACGA");

  d.proj.SetCurrent(0);
  const OpenResult text = d.Open("extra.txt", "ACGTTT\n", kCodePlainText);
  EXPECT_EQ(std::tuple(text.datasetsAdded, text.sequencesAdded), std::tuple(0, 1));
  ASSERT_EQ(d.proj.DatasetAt(0)->Count(), 3);
  EXPECT_EQ(d.proj.DatasetAt(0)->NameAt(3), "extra");

  OpenResult r = DispatchFile(Data("NC_005816.gb"), kCodeGenBank, {}, &d.window, d.svc);
  EXPECT_EQ(r.datasetsAdded, 0);
  ASSERT_EQ(d.proj.DatasetCount(), 2);
  EXPECT_EQ(d.proj.DatasetAt(0)->NameAt(4), "NC_005816");
  r = DispatchFile(Data("cor6_6.gb"), kCodeGenBank, {}, &d.window, d.svc);
  EXPECT_EQ(r.datasetsAdded, 1);
  ASSERT_EQ(d.proj.DatasetCount(), 3);
  EXPECT_EQ(d.proj.DatasetAt(2)->dsName, "cor6_6.gb");
  EXPECT_EQ(d.proj.DatasetAt(2)->Count(), 6);
}

// A reader that finds nothing, or a locked grid, leaves the project as it was.
TEST(DispatchFile, NothingReadOrALockedGridAddsNoDataset) {
  Desk d("dispatch_empty");
  const OpenResult empty = d.Open("e.fas", "no records here\n");
  EXPECT_TRUE(empty.handled);
  EXPECT_FALSE(empty.ReadSomething());
  d.window.gridLocked = true;
  EXPECT_EQ(d.Open("a.fas", kFasta).datasetsAdded, 0);
  EXPECT_EQ(d.proj.DatasetCount(), 0);
  // A folder's file is read without a progress bar of its own.
  Desk d2("dispatch_folder");
  EXPECT_TRUE(ReadFolderFile(d2.dir.Write("a.fasta", kFasta), d2.window, d2.svc));
  EXPECT_EQ(d2.svc.progress.starts, 0);
  EXPECT_FALSE(ReadFolderFile(d2.dir.Write("b.fasta", "nothing\n"), d2.window, d2.svc));
  EXPECT_EQ(d2.proj.DatasetCount(), 1);
}

TEST(DispatchFile, ByDatasetNameTakesTheFileNamePrefixWhenAsked) {
  Desk d("dispatch_prefix");
  ASSERT_TRUE(d.Open("geneA.fas", ">x\nAC\n").handled);
  d.proj.RenameDataset(0, "geneA");
  OpenOptions options;
  options.addFileNamePrefix = true;
  EXPECT_TRUE(d.Open("ind7.fasta", ">geneA\nACGT\n>other\nAAAA\n", kCodeFastaByDatasetName, options)
                  .handled);
  ASSERT_EQ(d.proj.DatasetAt(0)->Count(), 2);
  EXPECT_EQ(d.proj.DatasetAt(0)->NameAt(2), "ind7_geneA");
}

TEST(DispatchFile, AProjectFileIsMergedIntoTheWindowsProject) {
  Desk saved("dispatch_project");
  ASSERT_TRUE(saved.Open("L1.fas", kFasta).handled);
  ASSERT_TRUE(WriteProject(saved.dir.File("p.df"), saved.proj, {}));
  Desk d("dispatch_project_2");
  ASSERT_TRUE(d.Open("L2.fas", ">q\nAAAA\n").handled);
  int code = 0;
  const OpenResult r = OpenDetected(saved.dir.File("p.df"), d.window, d.svc, code);
  EXPECT_EQ(std::tuple(code, r.datasetsAdded), std::tuple(kCodeProjectFile, 1));
  ASSERT_EQ(d.proj.DatasetCount(), 2);
  EXPECT_EQ(d.proj.DatasetAt(1)->SeqAt(1)->letters, "ACGTAC");
}

// A quality file is read only as its FASTA file's companion, never as sequences of digits;
// binary data is never read as text.
TEST(DispatchFile, AQualityFileOpensItsFastaFileAndBinaryDataNothing) {
  Desk d("dispatch_qual");
  const std::string qual =
      d.dir.Write("reads.qual", ">s1\n30 31\n32 33 34 35\n>s2\n20 21 22 23 24 25\n");
  OpenResult r = DispatchFile(qual, kCodeFastaGffQual, {}, &d.window, d.svc);
  EXPECT_TRUE(r.handled);
  EXPECT_FALSE(r.ReadSomething());
  ASSERT_EQ(d.svc.messages.notices.size(), 1u);
  EXPECT_TRUE(Contains(d.svc.messages.notices[0], "holds base quality values, not sequences"));

  d.dir.Write("reads.fasta", kFasta);
  int code = 0;
  r = OpenDetected(qual, d.window, d.svc, code);
  EXPECT_EQ(std::tuple(code, r.sequencesAdded), std::tuple(kCodeFastaGffQual, 2));
  const TDataSeq& ds = *d.proj.DatasetAt(0);
  EXPECT_EQ(std::tuple(ds.dsName, ds.SeqAt(1)->letters), std::tuple("reads.fasta", "ACGTAC"));
  EXPECT_EQ(ds.SeqAt(1)->quality, (std::vector<std::uint8_t>{30, 31, 32, 33, 34, 35}));
  // Haplotypes coded 0/1 are letters, not quality values.
  EXPECT_EQ(d.Open("haps.fas", ">h1\n0110\n>h2\n1001\n").sequencesAdded, 2);

  d.svc.messages.notices.clear();
  r = d.Open("x.fas", std::string(">s1\nAC\0GT\n", 11));
  EXPECT_TRUE(r.handled);
  EXPECT_FALSE(r.ReadSomething());
  EXPECT_EQ(d.svc.messages.notices,
            std::vector<std::string>{BinaryFileMessage(d.dir.File("x.fas"))});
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
        EXPECT_FALSE(Contains(e, "Exceeded maxSeqNum")) << e;
      if (raise) {
        EXPECT_EQ(std::tuple(r.refusedSeqCount, settings.maxSeqPerDataset), std::tuple(0, c.count));
        int largest = 0;
        for (int d = 0; d < proj.DatasetCount(); ++d)
          largest = std::max(largest, proj.DatasetAt(d)->Count());
        EXPECT_EQ(largest, c.count);
      } else {
        EXPECT_EQ(std::tuple(r.refusedSeqCount, settings.maxSeqPerDataset), std::tuple(c.count, 3));
        ASSERT_EQ(proj.DatasetCount(), 1);
        EXPECT_EQ(std::tuple(RowsOf(*proj.DatasetAt(0)), proj.IndividCount(), proj.GroupCount()),
                  std::tuple((Rows{{"kept", "ACGT"}}), individs, groups));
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
    std::size_t quietBelow;   // "ms 3 2", "BEGIN GENOTYPES", the first '>', "AS 2"
    std::size_t completeAt;   // past the last haplotype, END GENOTYPES, '=', r3's letters
    std::string records;      // ParseRows of each, split at ';'
    std::size_t between = 0;  // this cut and the next leave nothing due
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
      {"x.ms", kCodeMsOutput, ms, 6, ms.size() - 1,
       "Seq_1=01|Seq_2=10|Seq_3=11;Seq_1=1|Seq_2=0|Seq_3=0"},
      {"loc.out", kCodeFastPhase, fastPhase, fastPhase.find("BEGIN GENOTYPES") + 15,
       fastPhase.size() - 1, "id 1=AT|id 1~1=CT;id 2=AA|id 2~1=GA"},
      {"x.xmfa", kCodeMultiFasta, xmfa, xmfa.find('>') + 1, xmfa.size() - 1,
       "1:1-4 + a.fa=AC-T|2:1-4 + b.fa=ACGT;1:5-8 + a.fa=GGCC|2:5-7 + b.fa=GG-C",
       xmfa.find("=\n") + 1},
      {"x.ace", kCodeAce, ace, 4, ace.find("GT\n\nQA 1 2") + 2,
       "c1=AC*G|r1=AC*G|r2=-C*G;c2=-TTA|r3=GT"},
  };
  TestFolder dir("dispatch_cut");
  dir.Write("loc.inp", "2\n2\nP 3 7\n");
  for (const Case& c : cases) {
    std::vector<Rows> records;
    for (const std::string& record : SplitAt(c.records, ';')) records.push_back(ParseRows(record));
    Rows whole;
    for (const Rows& record : records) std::ranges::copy(record, std::back_inserter(whole));
    for (std::size_t size = 0; size <= c.text.size(); ++size) {
      SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(size) + " bytes");
      RecordingServices svc;
      TDataProj proj(svc);
      OpenWindow window(proj);
      const std::string path = dir.Write(c.name, c.text.substr(0, size));
      const OpenResult r = DispatchFile(path, c.code, {}, &window, svc);
      Rows rows, kept;
      for (int d = 0; d < proj.DatasetCount(); ++d) {
        const Rows more = RowsOf(*proj.DatasetAt(d));
        rows.insert(rows.end(), more.begin(), more.end());
      }
      for (std::size_t k = 0; k < records.size() && kept.size() < rows.size(); ++k)
        std::ranges::copy(records[k], std::back_inserter(kept));
      EXPECT_EQ(rows, kept);
      if (size >= c.completeAt || (c.between > 0 && size - c.between < 2)) {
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

// Expected codes worked out from each file's first bytes and the ordered tests by hand:
// example.fastq is FASTQ by its extension and first line "@EAS54_6_R1_2_1_413_324"; ex1.sam
// begins with an alignment line, sam1.sam with "@SQ"; simple_short.xmfa with "#FormatVersion
// Mauve1"; GFF has no content test, so it is unrecognised (0); the PHYLIP
// files begin with their count line; the PIR file begins ">DL;" (it used to count as FASTA,
// with its description line read as letters); fake.ab1 is text with no magic.
// Files other programs wrote (byContent) are known by content alone too, read under a name
// without extension. SAM: "@HD", "@SQ" or "@CO" header lines, or (ex1.sam,
// samtools_view_noheader.sam) an alignment line first, its sixth column a CIGAR ("100M",
// "35M", "*"), its qualities holding '>' among the first 201 characters. XMFA: "#FormatVersion
// Mauve1". FASTQ: "@" title, letters, "+" and as many quality characters, wrapped or not.
TEST(DetectFormat, EverySampleFileGetsTheCodeItsFirstBytesCallFor) {
  const std::tuple<int, bool, std::vector<const char*>> cases[] = {
      {kCodeAbi, false, {"310.ab1", "3730.ab1", "empty.ab1"}},
      {0, false, {"fake.ab1", "eden1.gff3"}},
      {kCodeSam,
       true,
       {"ex1.sam", "sam1.sam", "detect/minimap2_pPCP1.sam", "detect/samtools_sorted.sam",
        "detect/samtools_view_noheader.sam", "detect/samtools_import_unaligned.sam"}},
      {kCodeMultiFasta, true, {"simple_short.xmfa", "mauve/pPCP.xmfa"}},
      {kCodePir, false, {"DMA_nuc.pir"}},
      {kCodeGenBank, false, {"NC_005816.gb", "cor6_6.gb"}},
      {kCodeClustal, false, {"clustalw.aln", "opuntia.aln", "dna.clustal"}},
      {kCodeNexus, false, {"codonposset.nex", "test_Nexus_input.nex"}},
      {kCodeAce, false, {"contig1.ace"}},
      {kCodePhd, false, {"phd1"}},
      {kCodeFastaGffQual, false, {"f002", "elderberry.nu", "example.fasta", "example.qual"}},
      {kCodeFastq,
       true,
       {"example.fastq", "detect/samtools_fastq.fq", "fastq/wrapping_original_sanger.fastq",
        "fastq/tricky.fastq", "fastq/zero_length.fastq", "fastq/example_dos.fastq",
        "fastq/sanger_full_range_original_sanger.fastq"}},
      {kCodePhylip, false, {"dna.phylip", "interlaced.phy", "sequential.phy"}},
      {kCodeMega, false, {"test1.mega", "test2.mega"}},
      {kCodeStadenExp, false, {"xb63c7.s1.exp"}},
      {kCodeBlastXml, false, {"xml_2218_blastp_002.xml", "xml_2226_blastn_002.xml"}},
  };
  RecordingMessages messages;
  for (const auto& [code, byContent, files] : cases)
    for (const char* file : files) {
      SCOPED_TRACE(file);
      EXPECT_EQ(DetectFormat(Data(file), messages), code);
      if (!byContent) continue;
      std::string bytes;
      ASSERT_TRUE(ReadFilePrefix(Data(file), kDetectPrefixBytes, bytes));
      EXPECT_EQ(DetectFormatBytes(bytes, "noext"), code);
    }
  EXPECT_TRUE(messages.notices.empty());
}

TEST(DetectFormatBytes, EachContentTestGivesItsCodeAndBinaryDataNone) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* path;
    int code;
  };
  const std::string projectMagic = std::string("\x08\0\0\0", 4) + "Nodrix_3" + std::string(8, '\0');
  const Case cases[] = {
      {"project file v3", projectMagic, "a.bin", kCodeProjectFile},
      {"project file v1", std::string("\x08\0\0\0", 4) + "Nodrix_1xxxx", "a", kCodeProjectFile},
      {"xml", "<?xml version=\"1.0\"?>\n<BlastOutput>", "r.xml", kCodeBlastXml},
      {"nexus lower case later", "[comment]\n  #nexus  \nbegin data;", "x", kCodeNexus},
      {"ms output", "ms 10 5 -t 4.0\n12345\n", "sim.txt", kCodeMsOutput},
      {"ssw output", "ssw run 3\n", "sim.txt", kCodeMsOutput},
      {"ztr trace", "\xaeZTR\r\n\x1a\n", "t.ztr", 0},
      {"mega", "#mega\n!Title x;\n#a ACGT\n", "m", kCodeMega},
      {"genbank", "LOCUS       AB000001   20 bp    DNA\n", "g", kCodeGenBank},
      {"abif", "ABIF\x00\x65", "t", kCodeAbi},
      {"scf", ".scf\x00\x00\x00\x10", "t", kCodeScf},
      {"experiment by name", "ID   read1\nSQ\n", "r.EXP", kCodeStadenExp},
      {"contigs by name", "whatever\n", "c.Contigs", kCodeStadenContigs},
      {"blast text", "BLASTN 2.2.18\n", "b.txt", 0},
      {"clustal", "\n\nclustal X 2.0\n\na ACGT\n", "c", kCodeClustal},
      {"ace", "AS 1 2\n\nCO Contig1", "a", kCodeAce},
      {"fasta", "some title line\n>s1\nACGT\n", "f", kCodeFastaGffQual},
      {"phd", "begin_sequence r1\n", "p", kCodePhd},
      {"nothing", "ACGTACGT\nACGT\n", "plain", 0},
      {"empty", "", "empty", 0},
      // Files other programs write, worked out from their first lines: PIR's ">XX;" before
      // FASTA's '>', MUSCLE's and Kalign's Clustal headers, '#' comments before a PHD record,
      // PHYLIP by its count line or its name; binary data is no text format whatever '>' it
      // holds.
      {"pir protein", ">P1;CRAB_ANAPL\nALPHA CRYSTALLIN B CHAIN.\nMDITIHNPLI*\n", "a", kCodePir},
      {"not pir", ">P1 first\nACGT\n", "a", kCodeFastaGffQual},
      {"muscle", "MUSCLE (3.8) multiple sequence alignment\n\n\na ACGT\n", "m", kCodeClustal},
      {"kalign", "Kalign (2.0) alignment in ClustalW format\n\n\na ACGT\n", "k", kCodeClustal},
      {"phd after comments", "# written by phred\n#\nBEGIN_SEQUENCE r1\n", "p", kCodePhd},
      {"phylip", " 3 120\nMSFM1     ACGT\n", "noext", kCodePhylip},
      {"phylip options", "2 8 I\nalpha ACGT\n", "noext", kCodePhylip},
      {"positions, not phylip", "3 100 L\n5 17 40 \n", "x.pos", 0},
      {"phylip by name", "what ever\n", "d.PHYLIP", kCodePhylip},
      {"nul with >", std::string("\x1f\x8b\x08\0>abc\n", 8), "x.gz", 0},
      {"control byte", "ACGT\x02>s\nAC\n", "x", 0},
      {"text controls", "\x1a>s1\r\n\tACGT\r\n", "x", kCodeFastaGffQual},
      // A FASTA header may hold any word; without the '>' first the words decide.
      {"ms header", ">chrms1\nACGT\n", "f.fas", kCodeFastaGffQual},
      {"ssw header", ">ssw_contig\nACGT\n", "f.fas", kCodeFastaGffQual},
      {"blast header", ">BLAST hit 1\nACGT\n", "f.fas", kCodeFastaGffQual},
      {"clustal header", ">clustal_seq\nACGT\n", "f.fas", kCodeFastaGffQual},
      {"ace header", ">ASSEMBLY_1\nACGT\n", "f.fas", kCodeFastaGffQual},
      {"after blank lines", "\n\n  >ms\nAC\n", "f.fas", kCodeFastaGffQual},
      {"genbank header", ">LOCUS x\nACGT\n", "f.fas", kCodeFastaGffQual},
      {"ms first", "chrms1\n>s\nACGT\n", "f", kCodeMsOutput},
      // Reads and mappings: the structure decides, else the name; neither claims another
      // format's file.
      {"read titled @SQ", "@SQ 1\nACGT\n+\nIIII\n", "x", kCodeFastq},
      {"sam record, ms in name", "ms1\t16\tc\t7\t30\t2S3M1I2M\t=\t1\t-9\tACGTACGT\t*\n", "x",
       kCodeSam},
      {"tabs, no cigar", "r1\t0\tchr1\t5\t60\t35\t*\t0\t0\tACGT\tIIII\n", "x", 0},
      {"too few columns", "r1\t0\tchr1\t5\t60\t4M\t*\t0\t0\tACGT\n", "x", 0},
      {"sam by name", "@XY odd header\n", "r.SAM", kCodeSam},
      {"fasta named sam", ">s\nACGT\n", "r.sam", kCodeFastaGffQual},
      {"mauve entries", "> 1:1-4 + a.fa\nACGT\n> 2:9-12 - b.fa\nACGA\n=\n", "x", kCodeMultiFasta},
      {"mauve entry, no block end", "> 1:1-4 + a.fa\nACGT\n", "x", kCodeFastaGffQual},
      {"range, no strand", ">1:1-4 a.fa\nACGT\n=\n", "x", kCodeFastaGffQual},
      {"xmfa by name", ">a\nACGT\n", "b.XMFA", kCodeMultiFasta},
      {"fastq, quality with @ and >", "@r1 ms\nACGT\n+r1\n@>+I\n@r2\nAC\n+\nII\n", "x", kCodeFastq},
      {"quality too short", "@r1\nACGT\n+\nII\n@r2\nAC\n+\nII\n", "x", 0},
      {"fastq by name", "ACGT\n", "r.fq", kCodeFastq},
      {"fasta named fastq", ">s\nACGT\n", "r.fastq", kCodeFastaGffQual},
      // A compressed file is named after its content.
      {"fastq by name, compressed", "ACGT\n", "r.FQ.GZ", kCodeFastq},
      {"sam by name, compressed", "@XY odd header\n", "r.sam.gz", kCodeSam},
      {"phylip by name, compressed", "what ever\n", "d.phy.gz", kCodePhylip},
      {"ace first", "ASSEMBLY 1\n", "f", kCodeAce}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectFormatBytes(c.bytes, c.path), c.code);
  }
  EXPECT_TRUE(LooksBinary(std::string(100, 'A') + std::string(1, '\0')));
  EXPECT_FALSE(LooksBinary(std::string(kTextCheckBytes, 'A') + std::string(1, '\0')));
}

TEST(DetectFormatBytes, LooksOnlyAtTheBoundedPrefixAndNeverPastTheEnd) {
  std::string text(kDetectPrefixBytes + 10, 'A');
  text[100] = '\n';
  text += "\n#NEXUS\n";
  EXPECT_EQ(DetectFormatBytes(text, "x"), 0);
  // A ">" must be among the first 201 characters.
  EXPECT_EQ(DetectFormatBytes(std::string(201, 'x') + ">", "x"), 0);
  EXPECT_EQ(DetectFormatBytes(std::string(200, 'x') + ">", "x"), kCodeFastaGffQual);
  const TestFolder dir("detect_large");
  // The NEXUS line sits past the prefix: a whole-file scan would find it.
  const std::string file =
      dir.Write("big.txt", ">s1\n" + std::string(kDetectPrefixBytes * 4, 'A') + "\n#NEXUS\n");
  RecordingMessages messages;
  EXPECT_EQ(DetectFormat(file, messages), kCodeFastaGffQual);
  // Files shorter than a magic number are not that format, and nothing beyond their end is read
  // (the sanitizers watch the reads; the strings own exactly these bytes).
  for (const std::string& bytes :
       {std::string("ABI"), std::string(".sc"), std::string("\xaeZT"),
        std::string("\x08\0\0\0Nodrix_", 11), std::string("\x08\0\0\0Nodrix_9", 12),
        std::string("\x08\0\0\0Nod", 7), std::string("A"), std::string(">")}) {
    const auto copy = std::make_unique<char[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    const int code = DetectFormatBytes(std::string_view(copy.get(), bytes.size()), "x");
    EXPECT_NE(code, kCodeAbi);
    EXPECT_NE(code, kCodeScf);
    EXPECT_NE(code, kCodeProjectFile);
  }
  EXPECT_EQ(DetectFormatBytes(">", "x"), kCodeFastaGffQual);
}

TEST(CheckFileAccess, GivesTheRuntimeErrorCodesAndCannotOpenMessageTheSystemsReason) {
  const TestFolder dir("detect_access");
  const std::string ok = dir.Write("ok.fas", ">a\nAC\n"), missing = dir.File("missing.fas");
  EXPECT_EQ(CheckFileAccess(ok), 0);
  EXPECT_EQ(CheckFileAccess(missing), 2);
  EXPECT_EQ(CheckFileAccess(dir.File("no/such.fas")), 3);
  EXPECT_EQ(CheckFileAccess(dir.Path()), 5);
  RecordingMessages messages;
  EXPECT_EQ(DetectFormat(missing, messages), 0);
  EXPECT_EQ(messages.notices, std::vector<std::string>{"I/O Error 2"});
  EXPECT_EQ(CannotOpenMessage(ok), "");
  EXPECT_EQ(CannotOpenMessage(missing), "cannot open '" + missing + "': No such file or directory");
  EXPECT_EQ(CannotOpenMessage(dir.Path()), "cannot open '" + dir.Path() + "': is a directory");
  EXPECT_EQ(IoErrorMessage(5, "/data/x/locus.fas"),
            "I/O Error 5\r\nThe file locus.fas is  read-only\r\nPlease change file attributes "
            "to allow read-write access");
  EXPECT_EQ(IoErrorMessage(2, "a"), "I/O Error 2");
}

TEST(FilterTables, CodesAndEntriesFollowTheDialogOrder) {
  ASSERT_EQ(OpenFilters().size(), 36u);
  for (std::size_t i = 0; i < OpenFilters().size(); ++i)
    EXPECT_EQ(OpenFilters()[i].code, int(i) + 1);
  EXPECT_EQ(OpenFilterCaption(35), "Phylip (*.phy)");
  EXPECT_EQ(OpenFilterCaption(0), "");
  EXPECT_EQ(OpenFilterCaption(37), "");
  ASSERT_EQ(SaveFilters().size(), 26u);  // the older PHYLIP layout is entry 25, VCF 26
  EXPECT_EQ(SaveFilterEntry(*SaveFilterAt(1)), "Nodrix data file (*.df)|*.df");
  EXPECT_EQ(SaveFilterEntry(*SaveFilterAt(16)), "eXtended Multi-Fasta Alignment (*.xmfa)|*.xmfa");
  EXPECT_EQ(SaveFilterEntry(*SaveFilterAt(kSaveVcf)),
            "Variant Call Format (*.vcf; *.vcf.gz; *.bcf)|*.vcf; *.vcf.gz; *.bcf");
  EXPECT_EQ(SaveFilterAt(27), nullptr);
  int projectEntries = 0;
  for (const SaveFilter& f : SaveFilters()) projectEntries += f.projectEntry && f.index > 1;
  EXPECT_EQ(projectEntries, 8);  // 12, 15, 16, 17, 18, 20, 23, 24
}

// A GFF file holds no letters: with nothing to annotate, the file the user then names is read
// into the window and annotated, positions being letters ("AC--GTA": letters 3-4 stand in
// columns 5-6). No, or no file, reads nothing.
TEST(DispatchFile, AGffFileWithNothingToAnnotateAsksForTheSequences) {
  const std::string question =
      "Nothing to annotate in the current dataset.\r\nOpen sequences for annotation from a "
      "file?\r\nThe sequence names in GFF and sequence files have to be identical.";
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    Desk d("dispatch_gff");
    const std::string fasta = d.dir.Write("seqs.fas", ">s1\nAC--GTA\n>s2\nACGT\n");
    std::string title;
    OpenOptions options;
    options.chooseOpenFile = [&](const std::string& t) {
      title = t;
      return fasta;
    };
    d.svc.messages.answers = {yes};
    const OpenResult r = d.Open("notes.gff", "s1\t.\tCDS\t3\t4\t.\t+\t0\n", kCodeGff, options);
    EXPECT_EQ(d.svc.messages.questions, std::vector<std::string>{question});
    if (!yes) {
      EXPECT_FALSE(r.ReadSomething());
      EXPECT_EQ(d.svc.messages.notices,
                std::vector<std::string>{"No sequences to annotate - no annotations loaded."});
      continue;
    }
    EXPECT_EQ(title, "Open");
    EXPECT_TRUE(r.ReadSomething());
    ASSERT_EQ(d.proj.DatasetCount(), 1);
    const TSeq& s1 = *d.proj.DatasetAt(-1)->SeqAt(1);
    ASSERT_EQ(s1.regions.size(), 1u);
    EXPECT_EQ(s1.regions[0].regStart, 5);
    EXPECT_EQ(s1.regions[0].regEnd, 6);
    EXPECT_EQ(d.svc.messages.notices,
              std::vector<std::string>{"Loaded annotations for 1 sequences"});
  }
}

namespace {
// Every sequence of the project: dataset, name, letters and quality values.
std::string Sequences(const TDataProj& proj) {
  std::string out;
  for (int d = 0; d < proj.DatasetCount(); ++d)
    for (int row = 1; row <= proj.DatasetAt(d)->Count(); ++row) {
      const TSeq& s = *proj.DatasetAt(d)->SeqAt(row);
      out += std::to_string(d) + " " + s.seqName + " " + s.letters + " " +
             std::to_string(s.quality.size()) + "\n";
    }
  return out;
}
}  // namespace

// A gzip or bgzip file reads as its content does, its format found from that content whatever
// its name, and a FASTA file's quality values are found in a compressed companion.
TEST(OpenDetected, GzipAndBgzipFilesReadAsTheirContent) {
  const char* files[] = {"example.fasta", "example.fastq", "test_Nexus_input.nex", "dna.phylip",
                         "cor6_6.gb",     "sam1.sam",      "blastn_hits.xml"};
  for (const char* file : files) {
    Desk plain("gzip_plain");  // a copy, away from the companions beside the data files
    int plainCode = 0;
    (void)OpenDetected(plain.dir.Write(file, TestFolder::Read(Data(file))), plain.window, plain.svc,
                       plainCode);
    const std::string expected = Sequences(plain.proj);
    ASSERT_FALSE(expected.empty()) << file;
    for (const char* mode : {"wg", "w", "wu"})
      for (const std::string& name : {std::string(file) + ".gz", std::string("noext")}) {
        SCOPED_TRACE(std::string(file) + " " + mode + " " + name);
        Desk z("gzip_read");
        WriteCompressed(z.dir.File(name), TestFolder::Read(Data(file)), mode);
        int code = 0;
        (void)OpenDetected(z.dir.File(name), z.window, z.svc, code);
        EXPECT_EQ(std::tuple(code, Sequences(z.proj)), std::tuple(plainCode, expected));
      }
  }
  Desk d("gzip_qual");
  WriteCompressed(d.dir.File("reads.fasta.gz"), kFasta, "wg");
  WriteCompressed(d.dir.File("reads.qual.gz"), ">s1\n30 31\n32 33 34 35\n>s2\n20 21\n", "w");
  EXPECT_EQ(DispatchFile(d.dir.File("reads.fasta.gz"), kCodeFastaGffQual, {}, &d.window, d.svc)
                .sequencesAdded,
            2);
  ASSERT_EQ(d.proj.DatasetCount(), 1);
  EXPECT_EQ(d.proj.DatasetAt(0)->SeqAt(1)->quality,
            (std::vector<std::uint8_t>{30, 31, 32, 33, 34, 35}));
}

// A damaged gzip or bgzip file gives nothing of its content, and the message names it: a stream
// cut short, a bad CRC, a bgzip file cut after a whole block (only its missing end-of-file block
// tells). The damage lies past the first blocks, which detection reads; FASTA and PHYLIP go
// through different openings.
TEST(DispatchFile, ADamagedGzipFileReadsNothingAndSaysSo) {
  std::string fasta, phylip = "2 100000\n";
  std::uint32_t random = 1;
  for (int i = 0; i < 2; ++i) {
    std::string letters;
    for (int k = 0; k < 100000; ++k) {
      random = random * 1664525u + 1013904223u;
      letters += "ACGT"[random >> 30];
    }
    fasta += ">s" + std::to_string(i) + "\n" + letters + "\n";
    phylip += "s" + std::to_string(i) + "        " + letters + "\n";
  }
  struct Case {
    const char* name;
    const char* mode;
    std::size_t cut;  // bytes taken off the end
    int flip;         // byte from the end whose bits are flipped, 0 for none
  };
  const Case cases[] = {{"gzip cut short", "wg", 100, 0},
                        {"gzip bad crc", "wg", 0, 8},
                        {"bgzip bad block crc", "w", 0, 36},
                        {"bgzip without its eof block", "w", 28, 0}};
  for (const Case& c : cases)
    for (const auto& [text, code] :
         {std::pair{fasta, kCodeFastaGffQual}, std::pair{phylip, kCodePhylip}}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(code));
      Desk d("gzip_damaged");
      const std::string path = d.dir.File("x.gz");
      WriteCompressed(path, text, c.mode);
      std::string bytes = TestFolder::Read(path);
      ASSERT_GT(bytes.size(), 200u);
      bytes.resize(bytes.size() - c.cut);
      if (c.flip > 0) bytes[bytes.size() - static_cast<std::size_t>(c.flip)] ^= 0x5a;
      d.dir.Write("x.gz", bytes);
      int detected = 0;
      const OpenResult r = OpenDetected(path, d.window, d.svc, detected);
      EXPECT_EQ(detected, code);
      EXPECT_FALSE(r.ReadSomething());
      EXPECT_EQ(d.proj.DatasetCount(), 0);
      EXPECT_EQ(d.svc.messages.errors, std::vector<std::string>{DamagedGzipMessage(path)});
    }
}

// A second locus of the example study read into its project joins the individuals already
// there by sequence name: its groups and outgroups are known, concatenation gives one full row
// per individual, Structure counts every individual once over both loci, and a groups file
// applied to it makes no second individual of any name.
TEST(DispatchFile, ASecondLocusJoinsTheIndividualsOfItsNames) {
  Desk d("dispatch_second_locus");
  const std::string study = std::string(TestDataDir()) + "/../../examples/study.nex";
  ASSERT_TRUE(DispatchFile(study, kCodeNexus, {}, &d.window, d.svc).handled);
  const TDataSeq& locus1 = *d.proj.DatasetAt(0);
  const int individuals = d.proj.IndividCount();
  ASSERT_EQ(individuals, 40);
  std::string fasta;
  for (int r = 1; r <= locus1.Count(); ++r)
    fasta += ">" + locus1.NameAt(r) + "\nACGTACGTAC" + (r % 3 == 0 ? "G" : "T") + "\n";
  ASSERT_EQ(d.Open("locus2.fasta", fasta).datasetsAdded, 1);
  const TDataSeq& locus2 = *d.proj.DatasetAt(1);
  for (int r = 1; r <= locus2.Count(); ++r) {
    const TSeq& s = *locus2.SeqAt(r);
    SCOPED_TRACE(s.seqName);
    EXPECT_EQ(d.proj.GroupOfSeq(locus2, s.seqId),
              d.proj.GroupOfSeq(locus1, locus1.SeqAt(r)->seqId));
    EXPECT_EQ(d.proj.IsOutgroup(locus2, r), s.seqName.starts_with("Out"));
  }
  std::vector<std::string> names;
  for (const TIndivid& ind : d.proj.Individs()) names.push_back(ind.indName);
  const auto joined =
      ConcatenateDatasets(d.proj, {names, {locus1.dsName, locus2.dsName}, false, true});
  ASSERT_EQ(joined->DatasetAt(0)->Count(), 40);  // rows lacking a locus would be left out
  const StructureFiles st = StructureText("/d/s.txt", d.proj, 1);
  ASSERT_EQ(st.files.size(), 3u);
  EXPECT_TRUE(Contains(st.files[1].text, "#define NUMINDS 40\r\n"));
  EXPECT_EQ(st.ownIndividuals, 0);
  std::vector<std::pair<std::string, std::string>> groups;
  for (int r = 1; r <= locus2.Count(); ++r)
    groups.emplace_back(locus2.NameAt(r), r % 2 == 0 ? "PopA" : "PopB");
  EXPECT_EQ(d.proj.AssignSeqsToGroups(1, groups), 40);
  EXPECT_EQ(d.proj.IndividCount(), individuals);
  // A name up to the separator the user sets names the individual too.
  d.svc.settings.individSeparator = "_";
  ASSERT_EQ(d.Open("locus3.fasta", ">A01_adh\nACGT\n>Nobody_adh\nACGA\n").datasetsAdded, 1);
  const TDataSeq& locus3 = *d.proj.DatasetAt(2);
  EXPECT_EQ(locus3.SeqAt(1)->individId, d.proj.IndividKeyByName("A01"));
  EXPECT_EQ(locus3.SeqAt(2)->individId, -1);
}
