// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "IoTestFiles.h"
#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/IoDesk.h"
#include "io/MultiLocusFormats.h"
#include "io/TextFormatSupport.h"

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
