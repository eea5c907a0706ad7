// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "IoDesk.h"
#include "IoTestFiles.h"
#include "io/FormatTables.h"
#include "io/ResultFormats.h"

namespace {

std::string Hsp(int queryFrom, int queryTo, const std::string& qseq, const std::string& hseq,
                int hitFrom = 1, int hitTo = 0) {
  return "<Hsp><Hsp_query-from>" + std::to_string(queryFrom) + "</Hsp_query-from><Hsp_query-to>" +
         std::to_string(queryTo) + "</Hsp_query-to><Hsp_hit-from>" + std::to_string(hitFrom) +
         "</Hsp_hit-from><Hsp_hit-to>" +
         std::to_string(hitTo > 0 ? hitTo : static_cast<int>(hseq.size())) +
         "</Hsp_hit-to><Hsp_query-frame>1</Hsp_query-frame>" + "<Hsp_qseq>" + qseq +
         "</Hsp_qseq><Hsp_hseq>" + hseq + "</Hsp_hseq></Hsp>\n";
}

// Lines 4 to 8 of a BlastFile of one iteration; the HSPs begin on line 9, one a line.
std::string Iteration(const std::string& query, int queryLength, const std::string& hitId,
                      int hitLength, const std::string& hsps) {
  return "<Iteration>\n<Iteration_iter-num>1</Iteration_iter-num>\n<Iteration_query-def>" + query +
         "</Iteration_query-def><Iteration_query-len>" + std::to_string(queryLength) +
         "</Iteration_query-len>\n<Iteration_hits>\n<Hit><Hit_num>1</Hit_num><Hit_id>" + hitId +
         "</Hit_id><Hit_def>def of " + hitId + "</Hit_def><Hit_accession>AC_" + hitId +
         "</Hit_accession><Hit_len>" + std::to_string(hitLength) + "</Hit_len><Hit_hsps>\n" + hsps +
         "</Hit_hsps></Hit>\n</Iteration_hits>\n</Iteration>\n";
}

std::string BlastFile(const std::string& iterations) {
  return "<?xml version=\"1.0\"?>\n<BlastOutput>\n<BlastOutput_iterations>\n" + iterations +
         "</BlastOutput_iterations>\n</BlastOutput>\n";
}

std::string ReadFastaRecord(const std::string& path, int record) {
  std::ifstream in(path);
  std::string line, letters;
  int seen = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '>') {
      ++seen;
      continue;
    }
    if (seen == record) letters += line;
  }
  return letters;
}

}  // namespace

TEST(ReadBlastIteration, FieldsInAnyCaseWithEntitiesDecodedAndBadNumbersAsZero) {
  BlastIter iter;
  ASSERT_TRUE(ReadBlastIteration(
      "<Iteration><ITERATION_ITER-NUM>7</ITERATION_ITER-NUM><Iteration_query-len>x"
      "</Iteration_query-len><iteration_query-def>q &gt;1 &amp; 2</iteration_query-def>"
      "<Iteration_hits><Hit><Hit_num>1</Hit_num><Hit_id>gi|12</Hit_id><Hit_def>d</Hit_def>"
      "<Hit_accession>AB1</Hit_accession><Hit_len>99</Hit_len><Hit_hsps><Hsp>"
      "<Hsp_bit-score>50.5</Hsp_bit-score><Hsp_score>60</Hsp_score><Hsp_evalue>1e-50</Hsp_evalue>"
      "<Hsp_query-from>3</Hsp_query-from><Hsp_query-to>5</Hsp_query-to>"
      "<Hsp_hit-from>9</Hsp_hit-from><Hsp_hit-to>7</Hsp_hit-to>"
      "<Hsp_query-frame>1</Hsp_query-frame><Hsp_hit-frame>-1</Hsp_hit-frame>"
      "<Hsp_identity>3</Hsp_identity><Hsp_positive>2</Hsp_positive>"
      "<Hsp_qseq>ACG</Hsp_qseq><Hsp_hseq>ACT</Hsp_hseq></Hsp></Hit_hsps></Hit>"
      "<Hit><Hit_id>second</Hit_id></Hit></Iteration_hits></Iteration>",
      iter));
  EXPECT_EQ(std::tuple(iter.number, iter.queryLength, iter.queryName),
            std::tuple(7, 0, "q >1 & 2"));
  ASSERT_EQ(iter.hits.size(), 2u);
  const BlastHit& hit = iter.hits[0];
  EXPECT_EQ(std::tuple(hit.id, hit.accession, hit.length), std::tuple("gi|12", "AB1", 99));
  ASSERT_EQ(hit.hsps.size(), 1u);
  const BlastHitHsp& h = hit.hsps[0];
  EXPECT_EQ(std::tuple(h.queryFrom, h.hitTo, h.hitFrame, h.identity, h.positive),
            std::tuple(3, 7, -1, 3, 2));
  EXPECT_DOUBLE_EQ(h.bitScore, 50.5);
  EXPECT_DOUBLE_EQ(h.evalue, 1e-50);
  EXPECT_EQ(std::tuple(h.hitSeq, iter.hits[1].hsps.empty()), std::tuple("ACT", true));
  // No query name, or text that is not XML: nothing.
  EXPECT_FALSE(ReadBlastIteration("<Iteration><Iteration_hits/></Iteration>", iter));
  EXPECT_FALSE(ReadBlastIteration("<Iteration><Iteration_query-def>q</Iteration>", iter));
  EXPECT_TRUE(iter.queryName.empty());
}

// Both real files hold queries without hits (one iteration, and two): nothing to keep.
TEST(OpenBlastXml, RealResultsWithoutHitsGiveNoDataset) {
  for (const char* name : {"xml_2226_blastn_002.xml", "xml_2218_blastp_002.xml"}) {
    SCOPED_TRACE(name);
    Desk d;
    EXPECT_TRUE(OpenDataFile(Data(name), kCodeBlastXml, false, &d.window, d.svc));
    EXPECT_EQ(d.proj.DatasetCount(), 0);
    EXPECT_EQ(d.svc.messages.questions.size(), 1u);  // the full-length query question only
  }
  Desk d;
  EXPECT_FALSE(OpenBlastXml("no/such.xml", d.window, {}, d.svc));
  EXPECT_EQ(d.svc.messages.notices, std::vector<std::string>{"Cannot open file \r\nno/such.xml"});
}

// blastn_hits.xml (BLAST+ 2.12 on blastn_hits_query.fa): query_one has hits subjA (HSPs at
// query 20-142 and 181-280) and subjB (150-260, two mismatches at query 181 and 221);
// query_two has subjC (8-190); query_three has no hit.
TEST(OpenBlastXml, RealResultOneRowPerHspAlignedToTheQuery) {
  Desk d;
  ASSERT_TRUE(OpenBlastXml(Data("blastn_hits.xml"), d.window, {}, d.svc));
  EXPECT_EQ(DatasetNames(d.proj), (std::vector<std::string>{"query_one first query", "query_two"}));
  const TDataSeq& one = *d.proj.DatasetAt(0);
  ASSERT_EQ(one.Count(), 4);
  EXPECT_EQ(SeqNames(one),
            (std::vector<std::string>{one.NameAt(1), "subjA~1", "subjA~2", "subjB"}));
  EXPECT_EQ(one.SeqAt(2)->definition, "subjA");
  EXPECT_EQ(one.SeqAt(2)->locusName, "Subject_1");
  const std::string q1 = ReadFastaRecord(Data("blastn_hits_query.fa"), 1);
  ASSERT_EQ(q1.size(), 300u);
  // Every row's letter at column c is the query letter q1[c - 1], but for subjB's two
  // mismatches and the query row's gap over 143-149, which no HSP covers.
  struct Row {
    int row, shift, length;
    std::vector<int> otherColumns;
  };
  for (const Row& r : {Row{1, 19, 261, {143, 144, 145, 146, 147, 148, 149}}, Row{2, 19, 123, {}},
                       Row{3, 180, 100, {}}, Row{4, 149, 111, {181, 221}}}) {
    const TSeq& seq = *one.SeqAt(r.row);
    SCOPED_TRACE(seq.seqName);
    EXPECT_EQ(seq.columnShift, r.shift);
    ASSERT_EQ(seq.Length(), r.length);
    std::vector<int> other;
    for (int p = 1; p <= seq.Length(); ++p)
      if (seq.letters[p - 1] != q1[seq.columnShift + p - 1]) other.push_back(seq.columnShift + p);
    EXPECT_EQ(other, r.otherColumns);
  }
  const TDataSeq& two = *d.proj.DatasetAt(1);
  ASSERT_EQ(two.Count(), 2);
  EXPECT_EQ(two.SeqAt(1)->columnShift, 7);
  EXPECT_EQ(two.SeqAt(2)->columnShift, 7);
}

TEST(OpenBlastXml, FullLengthQueriesFromAFastaFileAndNameMode) {
  Desk d;
  OpenOptions options;
  std::string title;
  options.chooseOpenFile = [&](const std::string& t) {
    title = t;
    return Data("blastn_hits_query.fa");
  };
  d.svc.messages.answers = {true};  // include full-length queries
  ASSERT_TRUE(OpenBlastXml(Data("blastn_hits.xml"), d.window, options, d.svc));
  EXPECT_EQ(title, "Open Blast query file");
  ASSERT_EQ(d.proj.DatasetCount(), 2);
  const TSeq& query = *d.proj.DatasetAt(0)->SeqAt(1);
  EXPECT_EQ(query.letters, ReadFastaRecord(Data("blastn_hits_query.fa"), 1));
  EXPECT_EQ(query.columnShift, 0);
  // query_two's HSP (query 8-190) reads "GCG-TGG..." against "GCGCTGG...": subjC carries a C
  // after query letter 10, so column 11 opens in the query row and every other column of the
  // hit holds the query's letter (the midline marks no mismatch besides the gap).
  const std::string q2 = ReadFastaRecord(Data("blastn_hits_query.fa"), 2);
  const TDataSeq& two = *d.proj.DatasetAt(1);
  ASSERT_EQ(two.Count(), 2);
  EXPECT_EQ(two.SeqAt(1)->letters, q2.substr(0, 10) + "-" + q2.substr(10));
  const TSeq& hit = *two.SeqAt(2);
  EXPECT_EQ(hit.columnShift, 7);
  ASSERT_EQ(hit.Length(), 184);
  std::vector<int> other;
  for (int p = 1; p <= hit.Length(); ++p)
    if (hit.letters[p - 1] != two.SeqAt(1)->letters[hit.columnShift + p - 1])
      other.push_back(hit.columnShift + p);
  EXPECT_EQ(other, std::vector<int>{11});

  // Two datasets in the window: Yes loads only queries named like one of them.
  Desk named;
  for (const char* name : {"query_two", "other"}) AddReference(named.proj, name, "ACGT", "mine");
  named.svc.messages.answers = {true, false};
  ASSERT_TRUE(OpenBlastXml(Data("blastn_hits.xml"), named.window, {}, named.svc));
  EXPECT_EQ(named.svc.messages.questions.size(), 2u);
  ASSERT_EQ(named.proj.DatasetCount(), 2);
  ASSERT_EQ(named.proj.DatasetAt(0)->Count(), 3);  // mine, the query row, subjC
  EXPECT_EQ(named.proj.DatasetAt(0)->NameAt(3), "subjC");
  EXPECT_EQ(named.proj.DatasetAt(1)->Count(), 1);
}

TEST(OpenBlastXml, ReversedHspsAndTheQueryRowBuiltFromOverlappingHsps) {
  // A 250-letter query; HSP 1 is given from 200 back to 101, HSP 2 covers 1-50 and HSP 3
  // 150-250, overlapping HSP 1 by 51 letters.
  std::string query;
  for (int i = 0; i < 250; ++i) query += "ACGGTCATTG"[(i * 7 + i / 3) % 10];
  const std::string hsps =
      Hsp(200, 101, ReverseComplement(query.substr(100, 100)), ReverseComplement("TTTTAAAACC")) +
      Hsp(1, 50, query.substr(0, 50), std::string(50, 'C')) +
      Hsp(150, 250, query.substr(149), std::string(101, 'G'));
  TestFolder dir("blast_hsps");
  const std::string path = dir.Write("r.xml", BlastFile(Iteration("q", 250, "id", 200, hsps)));
  Desk d;
  ASSERT_TRUE(OpenBlastXml(path, d.window, {}, d.svc));
  const TDataSeq& ds = *d.proj.DatasetAt(0);
  ASSERT_EQ(ds.Count(), 4);
  EXPECT_EQ(SeqNames(ds), (std::vector<std::string>{ds.NameAt(1), "id~1", "id~2", "id~3"}));
  EXPECT_EQ(ds.SeqAt(2)->columnShift, 100);
  EXPECT_EQ(ds.SeqAt(2)->letters, "TTTTAAAACC");
  EXPECT_EQ(ds.SeqAt(3)->columnShift, 0);
  EXPECT_EQ(ds.SeqAt(4)->columnShift, 149);
  // The query row: the query in columns 1-50 and 101-250, gaps in 51-100 where no HSP is.
  const TSeq& q = *ds.SeqAt(1);
  EXPECT_EQ(q.columnShift, 0);
  EXPECT_EQ(q.letters, query.substr(0, 50) + std::string(50, '-') + query.substr(100));
}

// Letters a hit carries between two query letters open columns in every row: HSP 1 carries
// "TT" after query letter 5 and HSP 2 a "G"; HSP 3 spans that place without one. The widest
// run, two columns, opens after letter 5, so letters 6 on stand two columns further right.
TEST(OpenBlastXml, InsertedLettersOpenColumnsInEveryRow) {
  const std::string q = "ACGTACCATGGTCAATGCAT";
  const std::string hsps =
      Hsp(1, 10, q.substr(0, 5) + "--" + q.substr(5, 5), q.substr(0, 5) + "TT" + q.substr(5, 5)) +
      Hsp(3, 12, q.substr(2, 3) + "-" + q.substr(5, 7), q.substr(2, 3) + "G" + q.substr(5, 7)) +
      Hsp(4, 15, q.substr(3, 12), q.substr(3, 12));
  TestFolder dir("blast_insertions");
  const std::string path = dir.Write("r.xml", BlastFile(Iteration("q", 20, "id", 20, hsps)));
  Desk d;
  ASSERT_TRUE(OpenBlastXml(path, d.window, {}, d.svc));
  const TDataSeq& ds = *d.proj.DatasetAt(0);
  ASSERT_EQ(ds.Count(), 4);
  struct Row {
    int shift;
    std::string letters;
  };
  const Row rows[] = {{0, q.substr(0, 5) + "--" + q.substr(5, 10)},
                      {0, q.substr(0, 5) + "TT" + q.substr(5, 5)},
                      {2, q.substr(2, 3) + "G-" + q.substr(5, 7)},
                      {3, q.substr(3, 2) + "--" + q.substr(5, 10)}};
  for (int r = 1; r <= 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(ds.SeqAt(r)->columnShift, rows[r - 1].shift);
    EXPECT_EQ(ds.SeqAt(r)->letters, rows[r - 1].letters);
  }
}

// More queries than the old split size: all of them are read into the window, beside the
// window's own dataset, and nothing is written.
TEST(OpenBlastXml, AllModeReadsEveryQueryIntoTheWindowAndWritesNoFile) {
  TestFolder dir("blast_many");
  std::string iterations;
  for (int i = 1; i <= 1001; ++i)
    iterations += Iteration("q" + std::to_string(i), 4, "h", 4, Hsp(1, 4, "ACGT", "ACGA"));
  const std::string path = dir.Write("big.xml", BlastFile(iterations));
  Desk d;
  AddReference(d.proj, "mine", "ACGT", "m");
  ASSERT_TRUE(OpenBlastXml(path, d.window, {}, d.svc));
  EXPECT_EQ(MessageCount(d.svc), 0u);
  ASSERT_EQ(d.proj.DatasetCount(), 1002);
  EXPECT_EQ(d.proj.DatasetAt(0)->dsName, "mine");
  EXPECT_EQ(d.proj.DatasetAt(1)->dsName, "q1");
  EXPECT_EQ(d.proj.DatasetAt(1001)->dsName, "q1001");
  EXPECT_EQ(d.proj.DatasetAt(1001)->NameAt(2), "h");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++files;
  EXPECT_EQ(files, 1);
}

// blastn_hits.xml cut after its first `lines` lines (and `tail`): the queries whose
// </Iteration> is in what is left are kept (query_three has no hit and gives no dataset).
// Line numbers from the file: <BlastOutput_iterations> 21, the queries 22-115, 116-162 and
// 163-182, </BlastOutput_iterations> 183, </BlastOutput> 184, an empty line 185.
TEST(OpenBlastXml, FileCutShortKeepsTheWholeQueriesBeforeTheCut) {
  std::ifstream in(Data("blastn_hits.xml"));
  std::vector<std::string> fileLines;
  for (std::string line; std::getline(in, line);) fileLines.push_back(line);
  ASSERT_EQ(fileLines.size(), 185u);  // the last one empty
  struct Case {
    int lines;
    const char* tail;
    int lastLine;
    int datasets;
    const char* what;  // empty: not cut short
  };
  const Case cases[] = {
      {20, "", 20, 0, "it ends before <BlastOutput_iterations>"},
      {30, "", 30, 0, "the query that begins at line 22 has no </Iteration>; it is left out"},
      {114, "</Itera", 115, 0,
       "the query that begins at line 22 has no </Iteration>; it is left out"},
      {115, "", 115, 1, "it ends before </BlastOutput_iterations>"},
      {124, "", 124, 1, "the query that begins at line 116 has no </Iteration>; it is left out"},
      {183, "", 183, 2, "it ends before </BlastOutput>"},
      {185, "", 185, 2, ""},
  };
  TestFolder dir("blast_cut");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string text;
    for (int k = 0; k < c.lines; ++k) text += fileLines[static_cast<std::size_t>(k)] + "\n";
    const std::string path = dir.Write("cut.xml", text + c.tail);
    Desk d;
    const OpenResult r = DispatchFile(path, kCodeBlastXml, {}, &d.window, d.svc);
    EXPECT_EQ(std::tuple(r.handled, r.cutShort), std::tuple(true, *c.what != '\0'));
    ASSERT_EQ(d.proj.DatasetCount(), c.datasets);
    if (c.datasets > 0) {
      EXPECT_EQ(d.proj.DatasetAt(0)->Count(), 4);
    }
    EXPECT_EQ(d.svc.messages.errors, Lines(*c.what ? path + " is cut short at line " +
                                                         std::to_string(c.lastLine) + ": " + c.what
                                                   : ""));
  }
}

// The second of three HSPs has a coordinate outside its query (40 letters) or hit (30
// letters): it is left out with the line of its <Hsp> (line 10) and never placed.
TEST(OpenBlastXml, HspOutsideItsQueryOrHitIsLeftOutWithItsLine) {
  struct Case {
    int queryFrom, queryTo, hitFrom, hitTo;
    const char* what;
  };
  const Case cases[] = {
      {2147483647, 2147483647, 1, 8,
       "Hsp_query-from 2147483647 to 2147483647 lies outside query q (Iteration_query-len 40)"},
      {-5, 2, 1, 8, "Hsp_query-from -5 to 2 lies outside query q (Iteration_query-len 40)"},
      {0, 7, 1, 8, "Hsp_query-from 0 to 7 lies outside query q (Iteration_query-len 40)"},
      {41, 34, 1, 8, "Hsp_query-from 41 to 34 lies outside query q (Iteration_query-len 40)"},
      {10, 17, 25, 32, "Hsp_hit-from 25 to 32 lies outside hit h (Hit_len 30)"},
      {10, 17, 8, 31, "Hsp_hit-from 8 to 31 lies outside hit h (Hit_len 30)"},
  };
  TestFolder dir("blast_coords");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string hsps =
        Hsp(1, 8, "ACGTACGT", "ACGTACGA") +
        Hsp(c.queryFrom, c.queryTo, "ACGTACGT", "TTTTTTTT", c.hitFrom, c.hitTo) +
        Hsp(20, 27, "ACGTACGT", "ACGTACGC", 11, 18);
    const std::string path = dir.Write("c.xml", BlastFile(Iteration("q", 40, "h", 30, hsps)));
    Desk d;
    ASSERT_TRUE(OpenBlastXml(path, d.window, {}, d.svc));
    EXPECT_EQ(d.svc.messages.errors,
              std::vector<std::string>{path + ", line 10: " + c.what + "; the HSP is left out"});
    ASSERT_EQ(d.proj.DatasetCount(), 1);
    const TDataSeq& ds = *d.proj.DatasetAt(0);
    ASSERT_EQ(ds.Count(), 3);
    EXPECT_EQ(ds.SeqAt(2)->letters, "ACGTACGA");
    EXPECT_EQ(ds.SeqAt(3)->letters, "ACGTACGC");
    EXPECT_EQ(ds.SeqAt(3)->columnShift, 19);
    EXPECT_EQ(ds.AlignmentLength(true), 27);
  }
}
