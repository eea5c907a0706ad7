// SPDX-License-Identifier: GPL-3.0-or-later
// The letter check every reader of reads, tables, assemblies and SNP files runs: a byte that is
// no sequence letter planted in each format's letters refuses the file with its line and column
// (nothing read), or, in the readers that keep unknown calls, becomes N with one count.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/IoTestFiles.h"
#include "io/TextFormatSupport.h"

namespace {

// Past the first 1024 bytes a control byte no longer makes the file look binary, so the
// reader, not the dispatcher, meets it. Each format's preamble is a line its reader skips.
const std::string kPad(1100, 'x');

std::string BlastWithHitLetters(const std::string& hseq) {
  return "<?xml version=\"1.0\"?>\n<BlastOutput>\n<BlastOutput_iterations>\n<Iteration>\n"
         "<Iteration_iter-num>1</Iteration_iter-num>\n<Iteration_query-def>q1"
         "</Iteration_query-def><Iteration_query-len>4</Iteration_query-len>\n<Iteration_hits>\n"
         "<Hit><Hit_num>1</Hit_num><Hit_id>h1</Hit_id><Hit_len>4</Hit_len>"
         "<Hit_def>d</Hit_def><Hit_accession>A1</Hit_accession><Hit_hsps>\n<Hsp>"
         "<Hsp_query-from>1</Hsp_query-from><Hsp_query-to>4</Hsp_query-to><Hsp_hit-from>1"
         "</Hsp_hit-from><Hsp_hit-to>4</Hsp_hit-to><Hsp_query-frame>1</Hsp_query-frame>"
         "<Hsp_qseq>ACGT</Hsp_qseq><Hsp_hseq>" +
         hseq +
         "</Hsp_hseq></Hsp>\n</Hit_hsps></Hit>\n</Iteration_hits>\n</Iteration>\n"
         "</BlastOutput_iterations>\n</BlastOutput>\n";
}

// Reads text as format code into a window whose project holds the dataset "chr" with one
// 300-letter row (a reference the mapper can use, a current dataset for the SNP table).
struct Opened {
  RecordingServices svc;
  TDataProj proj{svc};
  OpenResult result;
  Opened(const TestFolder& dir, const std::string& name, int code, const std::string& text) {
    svc.messages.answers = {true, true, true};  // "Proceed anyway?" and the like
    auto ds = proj.MakeDataset();
    ds->dsName = "chr";
    Fill(*ds, {{"chr", std::string(300, 'A')}});
    (void)proj.AddDataset(ds, false);
    OpenWindow window(proj);
    OpenOptions options;
    options.snpTable.referencePath = dir.Write("ref.fas", ">r\nACGTACGTAC\n");
    options.columns.saveAsFasta = false;
    result = DispatchFile(dir.Write(name, text), code, options, &window, svc);
  }
};

}  // namespace

TEST(SequenceLetters, EveryReaderRefusesOrCountsWhatIsNoSequenceLetter) {
  TestFolder dir("sequence_letters");
  struct Refused {
    const char* format;
    int code;
    std::string text;
    std::string where;  // "line L, column C" of the bad byte, counted by hand
    std::string what;   // how the message names it
  };
  const std::string tabs11 = "\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0";
  const std::vector<Refused> refused = {
      // SEQ is field 10: 9 fields of 13 characters and 9 tabs before it, so it starts at 23.
      {"sam", kCodeSam, "@CO\t" + kPad + "\nr\t0\tchr\t1\t60\t4M\t*\t0\t0\tAC\x01T\t*\n",
       "line 2, column 25", "byte 0x01"},
      // "r1\tchr\t5" and 11 filler fields: 30 characters, a tab, the letters from column 32.
      {"maq", kCodeMaq, "r1\tchr\t5" + tabs11 + "\tAC7T\t!!!!\n", "line 1, column 34", "'7'"},
      {"eland", kCodeEland,
       kPad + "\nM1\t1\t1\t1\t10\t20\t0\t1\tAC\x1FT\tBBBB\t\tchr\t3\tF\t\t\t\t\t\t\t\tY\n",
       "line 2, column 22", "byte 0x1F"},
      {"mapper", kCodeMapIllumina, "ACGTACGTAC!GT\n", "line 1, column 11", "'!'"},
      {"xmfa", kCodeMultiFasta, "#" + kPad + "\n>1:1-4 + s1\nAC\x02T\n=\n", "line 3, column 3",
       "byte 0x02"},
      {"multigenic csv", kCodeMultigenicCsv, ",g1\nind1,AC%T\n", "line 2, column 8", "'%'"},
      {"blast xml", kCodeBlastXml, BlastWithHitLetters("AC#T"),
       "line 9, hit h1, HSP 1, Hsp_hseq, letter 3", "'#'"},
      // The mutant (field 5) is the only letter taken: "1,acc,3,A," is 10 characters.
      {"snp table", kCodeSnpTable, "1,acc,3,A,9\n", "line 1, column 11", "'9'"},
      {"sdi", kCodeSdi, kPad + "\nchr1\t10\t0\tA\t\x7F\t.\t5\t1.0\n", "line 2, column 13",
       "byte 0x7F"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.format);
    const std::string path = dir.File(std::string(c.format) + ".txt");
    const Opened o(dir, std::string(c.format) + ".txt", c.code, c.text);
    const auto& errors = o.svc.messages.errors;
    const std::string message = path + ", " + c.where + ": " + c.what + " is not a sequence letter";
    EXPECT_NE(std::find(errors.begin(), errors.end(), message), errors.end())
        << message << "\n"
        << ::testing::PrintToString(errors);
    EXPECT_EQ(std::tuple(o.result.refused, o.result.sequencesAdded), std::tuple(true, 0));
    ASSERT_EQ(o.proj.DatasetCount(), 1);  // nothing of the file is kept
    EXPECT_EQ(RowsOf(*o.proj.DatasetAt(0)), (Rows{{"chr", std::string(300, 'A')}}));
  }

  struct Kept {
    const char* format;
    int code;
    std::string text;
    Rows rows;
    std::string count;
  };
  const std::vector<Kept> kept = {
      // Readers that keep unknown calls. Genotype tables: "0/1" gives 0 and 1, both read as N.
      {"genotype table", kCodeSnpTable2, "ind1,A/G,0/1\n", Rows{{"ind1_1", "AN"}, {"ind1_2", "GN"}},
       "2 characters that are not sequence letters were"},
      {"columns", kCodeTabColumns, "A\tC\nG\t7\n", Rows{{"col1", "AG"}, {"col2", "CN"}},
       "1 character that is not a sequence letter was"},
      // Phrap writes masked bases as x.
      {"ace", kCodeAce, "AS 1 0\n\nCO ctg 4 0 1 U\nACxT\n\n", Rows{{"ctg", "ACNT"}},
       "1 character that is not a sequence letter was"},
  };
  for (const Kept& c : kept) {
    SCOPED_TRACE(c.format);
    const std::string path = dir.File(std::string(c.format) + ".txt");
    const Opened o(dir, std::string(c.format) + ".txt", c.code, c.text);
    EXPECT_EQ(o.svc.messages.errors,
              std::vector<std::string>{path + ": " + c.count + " read as N"});
    ASSERT_EQ(o.proj.DatasetCount(), 2);
    EXPECT_EQ(RowsOf(*o.proj.DatasetAt(1)), c.rows);
  }
}
