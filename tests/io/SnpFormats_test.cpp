// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "IoTestFiles.h"
#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/IoDesk.h"
#include "io/MultiLocusFormats.h"
#include "io/PopGenFormats.h"
#include "io/ResultFormats.h"
#include "io/TextFormatSupport.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"

namespace {

using Sites = std::vector<std::int32_t>;

// Reference letters numbered from 1: position p holds kLetters[(p - 1) % 4].
std::string Reference(int length) {
  std::string s;
  for (int p = 1; p <= length; ++p) s += "ACGT"[(p - 1) % 4];
  return s;
}

}  // namespace

TEST(OpenSnpTable, SnpsAppliedToTheReferenceSegmentTheySpan) {
  TestFolder dir("snp_table");
  // Wrapped over lines and records, 200 letters: A at 101, C at 150, G at 151.
  const std::string ref = Reference(200);
  const std::string refPath =
      dir.Write("ref.fa", ">chr part 1\n" + ref.substr(0, 70) + "\r\n" + ref.substr(70, 60) +
                              "\n>part 2\n" + ref.substr(130) + "\n");
  // Columns: id, accession, position, wild type, mutant. Position 150 (B) has the wrong wild
  // type; position 0 lies before the reference, and "x" is no position.
  const std::string snpPath = dir.Write(
      "snps.csv",
      "id,acc,pos,wt,mut\n1,\"Col 0\",101,a,g\n2,Ler,150,A,T\n3,Ler,151,g,T\n4,Ler,0,A,C\n"
      "5,Ler,x,A,C\n6,Col 0\n");
  Desk d;
  OpenOptions options;
  options.snpTable.referencePath = refPath;
  options.snpTable.hasHeaders = true;
  ASSERT_TRUE(DispatchFile(snpPath, kCodeSnpTable, options, &d.window, d.svc).handled);
  const TDataSeq& ds = *d.proj.DatasetAt(0);
  ASSERT_EQ(ds.Count(), 3);
  EXPECT_EQ(ds.NameAt(1), "ref.fa[101-151]");
  EXPECT_EQ(ds.SeqAt(1)->letters, ref.substr(100, 51));
  std::string col = ref.substr(100, 51), ler = col;
  col[0] = 'g';   // a matches A at 101 whatever the case
  ler[50] = 'T';  // g matches G at 151; 150 stays, its wild type A is not there
  EXPECT_EQ(std::tuple(ds.NameAt(2), ds.SeqAt(2)->letters, ds.SeqAt(3)->letters),
            std::tuple("Col 0", col, ler));

  // An offset of 100 moves every SNP 100 letters left; those before the reference (0 - 100,
  // 101 - 100 is the first letter) are passed over rather than indexed before it.
  RecordingServices svc2;
  TDataProj proj2(svc2);
  OpenWindow window2(proj2);
  options.snpTable.positionOffset = 100;
  (void)DispatchFile(snpPath, kCodeSnpTable, options, &window2, svc2);
  ASSERT_EQ(proj2.DatasetAt(0)->Count(), 3);
  EXPECT_EQ(proj2.DatasetAt(0)->NameAt(1), "ref.fa[1-51]");
  EXPECT_EQ(proj2.DatasetAt(0)->SeqAt(2)->letters[0], 'g');

  // Without its reference the table reads nothing, and says why.
  RecordingServices svc3;
  TDataProj proj3(svc3);
  OpenWindow window3(proj3);
  options.snpTable.referencePath.clear();
  EXPECT_FALSE(DispatchFile(snpPath, kCodeSnpTable, options, &window3, svc3).ReadSomething());
  EXPECT_EQ(svc3.messages.errors,
            Lines(snpPath + ": a SNP table is read against its reference sequence file, and none "
                            "was given"));
}

TEST(OpenSnpTable2, GenotypesSharedOutToTwoRowsPerIndividualAndRowsFollowTheUnion) {
  TestFolder dir("genotypes");
  const std::string path =
      dir.Write("g.csv", "ind1,A/G,AG,A,\n\"ind2\", C , T/T ,G/A,TT\nlonely\n");
  Desk d;
  ASSERT_TRUE(OpenDataFile(path, kCodeSnpTable2, false, &d.window, d.svc));
  ASSERT_EQ(d.proj.DatasetCount(), 1);
  const TDataSeq& ds = *d.proj.DatasetAt(0);
  ASSERT_EQ(ds.Count(), 4);
  EXPECT_EQ(RowsOf(ds),
            (Rows{{"ind1_1", "AAAN"}, {"ind1_2", "GGNN"}, {"ind2_1", "CTGT"}, {"ind2_2", "NTAT"}}));
  EXPECT_EQ(ds.SeqAt(4)->seqType, kSeqSnp);
  ASSERT_EQ(d.proj.IndividCount(), 2);
  EXPECT_EQ(ds.SeqAt(3)->individId, d.proj.Individs()[1].indKey);
  EXPECT_EQ(d.proj.Individs()[1].indName, "ind2");
  RecordingServices svc;
  // Rows without sites and qualities follow the union.
  TDataSeq ds2(svc);
  auto make = [](const char* name, const char* letters, Sites sites, const char* refLetters) {
    auto s = std::make_unique<TSeq>(name, letters);
    s->polySitePos = std::move(sites);
    s->seqComment = refLetters;
    s->seqType = kSeqSnp;
    return s;
  };
  auto ref = make("ref", "AC", {5, 9}, "");
  auto a = make("a", "TG", {5, 9}, "AC");
  a->quality = {30, 40};
  auto empty = make("none", "", {}, "");
  auto b = make("b", "gT", {12, 5}, "tA");  // sites out of order
  EXPECT_EQ(AddSnpRow(ds2, ref), 1);
  EXPECT_EQ(AddSnpRow(ds2, a), 2);
  EXPECT_EQ(AddSnpRow(ds2, empty), 3);
  EXPECT_EQ(AddSnpRow(ds2, b), 4);
  const Sites sites{5, 9, 12};
  // Row 3 takes row 1's letters where it has none of its own.
  EXPECT_EQ(RowsOf(ds2), (Rows{{"ref", "ACt"}, {"a", "TGt"}, {"none", "ACt"}, {"b", "TCg"}}));
  EXPECT_EQ(ds2.SeqAt(2)->quality, (std::vector<std::uint8_t>{30, 40, 0}));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(ds2.SeqAt(r)->polySitePos, sites);
}

// The SNP rows of a genotype table carry their sites' positions, which every analysis and
// export works on: the header's when its fields are numbers, else the column order. A table
// whose positions cannot be told is refused, never read as a dataset without sites.
TEST(OpenSnpTable2, SnpRowsTakeTheHeadersPositionsOrTheColumnOrder) {
  const std::string rows = "i1,A/G,C/C,T/T\ni2,A/A,C/T,T/T\n";
  struct Case {
    const char* what;
    std::string header;  // "" : read without a header line
    Sites positions;     // empty: refused
    std::string refusal;
  };
  const Case cases[] = {
      {"no header", "", {1, 2, 3}, ""},
      {"positions", "id,100,250,400\n", {100, 250, 400}, ""},
      {"SNP names", "id,rs1,rs2,rs3\n", {1, 2, 3}, ""},
      {"names and positions", "id,100,rs2,400\n", {}, "the header mixes site positions and names"},
      {"falling",
       "id,100,50,400\n",
       {},
       "the header's position 50 in column 3 does not follow 100"},
      {"too few", "id,100,250\n", {}, "line 2 holds 3 genotypes, the header 2 positions"},
  };
  TestFolder dir("genotype_positions");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("t.csv", c.header + rows);
    Desk d;
    OpenOptions options;
    options.snpTable.hasHeaders = !c.header.empty();
    (void)DispatchFile(path, kCodeSnpTable2, options, &d.window, d.svc);
    if (c.positions.empty()) {
      EXPECT_EQ(d.svc.messages.errors,
                Lines(path + ": " + c.refusal +
                      "; the genotype table was not read, as its SNPs have no usable site "
                      "positions"));
      EXPECT_EQ(std::tuple(d.proj.DatasetCount(), d.proj.IndividCount()), std::tuple(0, 0));
      continue;
    }
    ASSERT_EQ(d.proj.DatasetCount(), 1);
    TDataSeq& ds = *d.proj.DatasetAt(0);
    ASSERT_EQ(ds.Count(), 4);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(ds.SeqAt(r)->polySitePos, c.positions);
    // Rows A C T / G C T / A C T / A T T: the first two sites segregate, each in one copy of
    // four; Watterson's theta = 2 / (1 + 1/2 + 1/3) = 1.090909. SNP data count the positions
    // analysed as the span from the first segregating site to the last.
    const int p1 = c.positions[0], p2 = c.positions[1];
    EXPECT_EQ(SweepFinderText(ds), "position\tx\tn\tfolded\r\n" + std::to_string(p1) +
                                       "\t1\t4\t1\r\n" + std::to_string(p2) + "\t1\t4\t1\r\n");
    EXPECT_TRUE(
        MsStyleText(ds, true, 1)
            .starts_with("ms 4 1 -t 1.090909 -r GIVE_RHO " + std::to_string(p2 - p1 + 1) + "\r\n"))
        << MsStyleText(ds, true, 1);
  }
}

TEST(OpenSdi, SamplesOfOneChromosomeShareTheUnionOfTheirSites) {
  TestFolder dir("sdi");
  // Sample s1: C/T at 10, a two-letter substitution at 20 (only its second letter differs),
  // an insertion (length 2, ignored), a two-letter one at 0 whose first site lies before the
  // chromosome (passed over) and whose second is G/T at 1, and one SNP on chr2.
  const std::string s1 = dir.Write(
      "s1.sdi",
      "chr1\t10\t0\tC\tT\t.\t7\t1.5\nchr1\t20\t0\tAG\tAC\t.\t3\t2\n"
      "chr1\t30\t2\tA\tACG\t.\t9\t1\nchr1\t0\t0\tAG\tTT\t.\t1\t1\nchr1\tx\t0\tA\tG\t.\t1\t1\n"
      "chr2\t5\t0\tG\tA\t.\t2\t0.1\n");
  // Sample s2 shares 10, adds 15 and lists them out of order.
  const std::string s2 =
      dir.Write("s2.sdi", "chr1\t15\t0\tG\tc\t.\t4\t1\nchr1\t10\t0\tC\tG\t.\t5\t1\n");
  Desk d;
  ASSERT_TRUE(OpenDataFile(s1, kCodeSdi, false, &d.window, d.svc));
  ASSERT_TRUE(OpenDataFile(s2, kCodeSdi, false, &d.window, d.svc));
  ASSERT_EQ(d.proj.DatasetCount(), 2);
  const TDataSeq& chr1 = *d.proj.DatasetAt(0);
  EXPECT_EQ(chr1.dsName, "chr1");
  ASSERT_EQ(chr1.Count(), 3);
  // s1 has sites 1, 10, 21 and s2 10, 15: a row lacking a site holds the reference letter.
  const Sites sites{1, 10, 15, 21};
  struct Row {
    const char* name;
    const char* letters;
  };
  for (const Row& r : {Row{"ref_chr1", "GCGG"}, Row{"s1_chr1", "TTGC"}, Row{"s2_chr1", "GGcG"}}) {
    const int row = chr1.RowByName(r.name);
    ASSERT_GT(row, 0) << r.name;
    EXPECT_EQ(chr1.SeqAt(row)->letters, r.letters) << r.name;
    EXPECT_EQ(chr1.SeqAt(row)->polySitePos, sites) << r.name;
    EXPECT_EQ(chr1.SeqAt(row)->seqType, kSeqSnp);
  }
  EXPECT_EQ(chr1.SeqAt(2)->readCount, 7 + 3 + 1);
  EXPECT_EQ(d.proj.DatasetAt(1)->Count(), 2);
  // One "reference" individual; one per sample file.
  ASSERT_EQ(d.proj.IndividCount(), 3);
  EXPECT_EQ(d.proj.Individs()[0].indName, "reference");
  EXPECT_EQ(chr1.SeqAt(1)->individId, d.proj.Individs()[0].indKey);
  EXPECT_EQ(chr1.SeqAt(3)->individId, d.proj.Individs()[2].indKey);
}

namespace {

Rows ColumnRows(const std::string& text, const ColumnsRead& options) {
  NullProgress progress;
  Rows rows;
  for (const ColumnText& c : ReadColumnTexts(text, options, progress))
    rows.emplace_back(c.name, c.letters);
  return rows;
}

ColumnsRead Range(int readFrom, int readTo, int colFrom, int colTo) {
  ColumnsRead o;
  o.readFrom = readFrom;
  o.readTo = readTo;
  o.colFrom = colFrom;
  o.colTo = colTo;
  return o;
}

}  // namespace

// The example of the format notice, plus a row with an empty cell and a cell past the genes.
TEST(OpenMultigenicCsv, GenesBecomeDatasetsAndRowsIndividuals) {
  Desk d;
  TestFolder dir("multigenic");
  const std::string path =
      dir.Write("genes.csv",
                ",gene1,gene2,gene3\r\nindivid1,ATGCATG,TACCTTG,TTCATGCT\r\nnot a row\r\n"
                "individ2,ATGTATA,TAGCTTG,TTCAGGCT\r\nindivid3,,TAG,TTC,AAAA\r\n");
  EXPECT_EQ(DispatchFile(path, kCodeMultigenicCsv, {}, &d.window, d.svc).sequencesAdded, 8);
  ASSERT_EQ(d.svc.messages.notices.size(), 1u);
  EXPECT_EQ(d.svc.messages.notices[0].substr(0, 45),
            "Opening multigenic dataset in csv format:\r\nEa");
  EXPECT_EQ(d.proj.projName, "genes.csv");
  ASSERT_EQ(d.proj.DatasetCount(), 3);
  EXPECT_EQ(d.proj.DatasetAt(0)->dsName, "gene1");
  EXPECT_EQ(RowsOf(*d.proj.DatasetAt(0)), (Rows{{"individ1", "ATGCATG"}, {"individ2", "ATGTATA"}}));
  EXPECT_EQ(RowsOf(*d.proj.DatasetAt(2)),
            (Rows{{"individ1", "TTCATGCT"}, {"individ2", "TTCAGGCT"}, {"individ3", "TTC"}}));
  ASSERT_EQ(d.proj.IndividCount(), 3);
  const TSeq& s = *d.proj.DatasetAt(1)->SeqAt(2);
  EXPECT_EQ(s.individId, d.proj.IndividKeyByName("individ2"));

  TDataProj other(d.svc);
  OpenWindow second(other);
  (void)DispatchFile(dir.File("gone.csv"), kCodeMultigenicCsv, {}, &second, d.svc);
  EXPECT_EQ(d.svc.messages.notices.back(), "Error: File not found: " + dir.File("gone.csv"));
}

// Each repeated name takes the first free "~k" suffix, as a dataset added by hand would; every
// column's letters go to its own dataset.
TEST(OpenMultigenicCsv, RepeatedAndEmptyGeneNamesAreMadeUnique) {
  Desk d;
  TestFolder dir("multigenic_names");
  const std::string path = dir.Write("names.csv", ",,,~2,,gene,gene\ni1,A,C,G,T,AA,CC\n");
  EXPECT_EQ(DispatchFile(path, kCodeMultigenicCsv, {}, &d.window, d.svc).sequencesAdded, 6);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"", "A"}, {"~1", "C"}, {"~2", "G"}, {"~3", "T"}, {"gene", "AA"}, {"gene~1", "CC"}};
  ASSERT_EQ(d.proj.DatasetCount(), static_cast<int>(expected.size()));
  for (int k = 0; k < d.proj.DatasetCount(); ++k) {
    EXPECT_EQ(d.proj.DatasetAt(k)->dsName, expected[static_cast<std::size_t>(k)].first);
    EXPECT_EQ(RowsOf(*d.proj.DatasetAt(k)),
              (Rows{{"i1", expected[static_cast<std::size_t>(k)].second}}));
  }
}

TEST(ReadColumnTexts, TheFirstLineSettlesTheColumns) {
  // 3 fields, then 5: three columns.
  EXPECT_EQ(ColumnRows("A\tC\tG\nT\tT\tA\tC\tC\n", Range(1, 100, 1, 100)),
            (Rows{{"col1", "AT"}, {"col2", "CT"}, {"col3", "GA"}}));
  // Fields 2..4. Short lines add only the fields of the range they have (none for a line of
  // one field), and the lines after them are read over the same range again; Z and D are N
  // and a gap; an empty line adds nothing.
  EXPECT_EQ(ColumnRows("x\tA\tC\tG\tq\nx\tZ\ny\n\nx\tT\tD\tT\tq\n", Range(1, 100, 2, 4)),
            (Rows{{"col2", "ANT"}, {"col3", "C-"}, {"col4", "GT"}}));
  // Lines 2..3 only; an empty field counts, a trailing tab adds none.
  EXPECT_EQ(ColumnRows("A\tA\nC\t\tG\nT\tT\t\nG\tG\n", Range(2, 3, 1, 100)),
            (Rows{{"col1", "CT"}, {"col2", "T"}, {"col3", "G"}}));
  RecordingServices svc;
  TDataSeq ds(svc);
  EXPECT_EQ(CsvText(ds), "");
  Fill(ds, {{"s1", "ACG"}, {"s2", "A-T"}});
  ds.SeqAt(1)->polySitePos = {101, 250, 3000};
  ds.SeqAt(2)->columnShift = 4;  // not written
  EXPECT_EQ(CsvText(ds), "pos:,101,250,3000\r\ns1,A,C,G\r\ns2,A,-,T\r\n");
  Desk d;
  TestFolder dir("dsnames");
  EXPECT_TRUE(OpenDataFile(dir.Write("n.txt", "Adh\r\n\r\nTpi 2\nAdh\n"), kCodeDatasetNames, false,
                           &d.window, d.svc));
  EXPECT_EQ(DatasetNamesText(d.proj), "Adh\r\nTpi 2\r\nAdh~1\r\n");
  EXPECT_FALSE(
      OpenDataFile(dir.Write("e.txt", "\n\n"), kCodeDatasetNames, false, &d.window, d.svc));
  EXPECT_EQ(d.proj.DatasetCount(), 3);
}

TEST(OpenColumns, WritesTheFastaBesideTheFileAndAddsTheDataset) {
  Desk d;
  TestFolder dir("columns");
  const std::string path = dir.Write("g.tab", "A\tC\nG\tT\n");
  EXPECT_EQ(ColumnsFastaName(path), path + ".fasta");
  dir.Write("g.tab.fasta", "");
  EXPECT_EQ(ColumnsFastaName(path), path + "_.fasta");
  dir.Write("g.tab_.fasta", "");
  EXPECT_EQ(ColumnsFastaName(path), path + "_~1.fasta");
  dir.Write("g.tab_~1.fasta", "");
  EXPECT_EQ(ColumnsFastaName(path), path + "_~2.fasta");  // never replaced
  std::filesystem::remove(dir.File("g.tab_~1.fasta"));

  EXPECT_FALSE(ColumnsRead{}.saveAsFasta);  // reading writes nothing unless asked
  ColumnsRead withFasta;
  withFasta.saveAsFasta = true;
  ASSERT_TRUE(OpenColumns(path, d.window, withFasta, d.svc));
  EXPECT_EQ(TestFolder::Read(path + "_~1.fasta"), ">col1\r\nAG\r\n>col2\r\nCT\r\n");
  EXPECT_EQ(d.svc.messages.notices.back(),
            "Sequences were saved as a FASTA file " + path + "_~1.fasta");
  ASSERT_EQ(d.proj.DatasetCount(), 1);
  EXPECT_EQ(d.proj.DatasetAt(0)->dsName, "g");
  EXPECT_EQ(RowsOf(*d.proj.DatasetAt(0)), (Rows{{"col1", "AG"}, {"col2", "CT"}}));

  EXPECT_FALSE(OpenColumns(dir.File("none.tab"), d.window, ColumnsRead{}, d.svc));
  EXPECT_EQ(d.svc.messages.notices.back(), "Cannot open file \r\n" + dir.File("none.tab"));
}
