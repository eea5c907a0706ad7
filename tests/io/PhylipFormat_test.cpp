// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <tuple>

#include "IoCases.h"
#include "io/IoTestFiles.h"
#include "support/TestPaths.h"

// Interleaved blocks (with blank lines between them, without, flagged "I"), the writer's own
// sequential layout, names glued to their letters in PHYLIP's 10-character field or holding a
// blank (only the strict field gives every row the announced length; where blank-ended names
// fit they stay). A data set the file's end cuts off (a sequence short of the count line's
// length, or fewer sequences than announced) is kept in no part; one damaged before the end is
// kept and the damage told.
TEST(OpenPhylip, LayoutsNameFieldsAndCutDataSets) {
  const Rows ab = {{"a", "ACGTAAAA"}, {"b", "TTGGCCCC"}};
  const std::string cut = "x.phy is cut short at line ";
  const std::string unfinished = ": the data set of line ";
  const std::string nothing = " letters) is unfinished; nothing of it was kept";
  ExpectCases(
      DatasetRows("x.phy", OpenPhylip),
      {{"interleaved, blank line", "2 8\na ACGT\nb TTGG\n\nAAAA\nCCCC\n", ab},
       {"interleaved", "2 8\na ACGT\nb TTGG\nAAAA\nCCCC\n", ab},
       {"interleaved flag", "2 8 I\na AC GT\nb TTGG\n  AAAA\n  CCCC\n", ab},
       {"sequential", "2 8\na         \nACGT\nAAAA\n\nb\nTTGGCCCC\n", ab},
       {"strict glued", "2 4\nSeq1AAAAAAACGT\nSeq2AAAAAAACGA\n", "Seq1AAAAAA=ACGT|Seq2AAAAAA=ACGA"},
       {"strict with blank", "2 6\nHomo sapieACG TAA\nPan panisc\nACGTAC\n",
        "Homo sapie=ACGTAA|Pan panisc=ACGTAC"},
       {"long relaxed name", "1 4\nLongNameOf12 ACGT\n", "LongNameOf12=ACGT"},
       {"fewer letters", "3 6\na ACGTAC\nb ACG\n", "", false,
        cut + "3" + unfinished + "1 (3 sequences of 6" + nothing},
       {"short last", "2 8\na ACGTAAAA\nb TTGG\n", "", false,
        cut + "3" + unfinished + "1 (2 sequences of 8" + nothing},
       {"short block", "2 8 I\na ACGT\nb TTGG\n\nAAAA\n", "", false,
        cut + "5" + unfinished + "1 (2 sequences of 8" + nothing},
       {"second data set cut", "1 4\na ACGT\n2 4\nb ACGT\nc AC\n", "a=ACGT", true,
        cut + "5" + unfinished + "3 (2 sequences of 4" + nothing},
       {"damaged, not cut", "2 6\na ACG\nb ACGTAC\n", "a=ACG|b=ACGTAC", true,
        "x.phy, line 2: sequence a has 3 letters, line 1 says 6"}});
}

TEST(OpenPhylip, BadFirstLineReadsNothingAndNamesTheLine) {
  for (const char* text : {"3 x\na ACG\n", "0 5\n", "", "seqs\n"}) {
    SCOPED_TRACE(text);
    RecordingServices svc;
    Rows rows;
    EXPECT_FALSE(DatasetRows("x.phy", OpenPhylip)(text, svc, rows));
    EXPECT_TRUE(rows.empty());
    ASSERT_EQ(svc.messages.errors.size(), 1u);
    EXPECT_EQ(svc.messages.errors[0].rfind("x.phy", 0), 0u) << svc.messages.errors[0];
  }
}

namespace {
// Every dataset the project reader adds: its name and rows.
std::vector<std::pair<std::string, Rows>> ReadPhylipDataSets(const std::string& text,
                                                             RecordingServices& svc) {
  TDataProj proj(svc);
  ReadContext ctx(svc, "dir/x.phy");
  const int added = OpenPhylipDataSets(MemorySource(text), ctx, proj);
  std::vector<std::pair<std::string, Rows>> out;
  for (int d = 0; d < proj.DatasetCount(); ++d)
    out.emplace_back(proj.DatasetAt(d)->dsName, RowsOf(*proj.DatasetAt(d)));
  EXPECT_EQ(added, static_cast<int>(out.size()));
  return out;
}
}  // namespace

// Each count line starts a data set of its own, strict or relaxed, sequential or interleaved,
// whatever the data set before it was.
TEST(OpenPhylipDataSets, EachCountLineStartsADatasetOfItsOwn) {
  RecordingServices svc;
  const std::string text =
      "2 4\nHomo sapieACGT\nPan paniscACGA\n"          // strict, sequential
      "2 6\nHomo sapieACGT\nPan paniscTTGG\nAA\nCC\n"  // strict, interleaved
      " 2 3\na AC\nG\nb TTA\n";                        // relaxed, sequential
  EXPECT_EQ(ReadPhylipDataSets(text, svc),
            (std::vector<std::pair<std::string, Rows>>{
                {"1_x.phy", {{"Homo sapie", "ACGT"}, {"Pan panisc", "ACGA"}}},
                {"2_x.phy", {{"Homo sapie", "ACGTAA"}, {"Pan panisc", "TTGGCC"}}},
                {"3_x.phy", {{"a", "ACG"}, {"b", "TTA"}}}}));
  EXPECT_EQ(MessageCount(svc), 0u);
  // One data set keeps the file's name.
  EXPECT_EQ(ReadPhylipDataSets("1 2\na AC\n", svc),
            (std::vector<std::pair<std::string, Rows>>{{"x.phy", {{"a", "AC"}}}}));
  // Files of PHYLIP's own programs: the example "infile" with names glued to their letters, and
  // seqboot's replicates, several data sets in one file (letters as they stand in the files).
  struct Case {
    const char* file;
    std::size_t dropLines;  // taken off the end: a file cut short
    std::size_t datasets;
    std::size_t rows, length;
    std::string secondName, lastName;
    std::string firstRow;  // first letters of the first dataset's first row
    std::string lastRow;   // first letters of the last dataset's last row
  };
  const Case cases[] = {
      {"phylip_example_infile.phy", 0, 1, 5, 42, "Salmo gair", "Gorilla",
       "AAGCTNGGGCATTTCAGGGTGAGCCCGGGCAATACAGGGTAT", "AAACCCTTGCCGGTACGCTTAAACCATTGCCGGTACGCTTAA"},
      {"seqboot_3reps.phy", 0, 3, 5, 42, "Salmo gair", "Gorilla",
       "AAGCCTNGGGTTTTTCAGGGGTTGGGCCCGAAATTCCAGTTT", "AAAACCCTCCCCGACCCCTTACATTGCCCCCGTGGGCCTTAA"},
      {"seqboot_3reps.phy", 1, 2, 5, 42, "Salmo gair", "Gorilla", "AAGCCTNGGG",
       "AAACTTCCCGGGTTTACGAA"},
      {"seqboot_dna_2reps.phy", 0, 2, 7, 232, "Mouse", "Human", "CCAAAAACCCCTTGTCCCCC",
       "CCCACTTCCCAAAAAAACAC"},
      {"seqboot_dna_2reps.phy", 2, 1, 7, 232, "Mouse", "Human", "CCAAAAACCCCTTGTCCCCC",
       "CCCCAAACCCTCCACCATCC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " less " + std::to_string(c.dropLines) + " lines");
    std::string text = ReadTestFile(c.file);
    ASSERT_FALSE(text.empty());
    for (std::size_t k = 0; k < c.dropLines; ++k)
      text.erase(text.find_last_of('\n', text.size() - 2) + 1);
    RecordingServices svc;
    const auto sets = ReadPhylipDataSets(text, svc);
    ASSERT_EQ(sets.size(), c.datasets);
    for (const auto& [name, rows] : sets) {
      ASSERT_EQ(rows.size(), c.rows) << name;
      EXPECT_EQ(std::tuple(rows[1].first, rows.back().first), std::tuple(c.secondName, c.lastName));
      for (const auto& row : rows) EXPECT_EQ(row.second.size(), c.length) << row.first;
    }
    EXPECT_TRUE(sets.front().second.front().second.starts_with(c.firstRow));
    EXPECT_TRUE(sets.back().second.back().second.starts_with(c.lastRow));
    EXPECT_EQ(svc.messages.CutShortCount(), c.dropLines > 0 ? 1 : 0);
    EXPECT_EQ(svc.messages.errors.size(), svc.messages.CutShortCount());
  }
}

// The layouts worked out by hand from PHYLIP's documentation: a 10-character name field
// followed by the letters, every row as long as the first line says.
TEST(PhylipText, NamesInATenCharacterFieldMadeUniqueAfterCuttingAndSavedWithoutAsking) {
  RecordingServices svc;
  TDataSeq ds(svc);
  Fill(ds, {{"abc", "ACGT"},
            {"Population_A_01", "ACGA"},
            {"Population_A_02", "AC"},
            {"two words(x)", "GG"}});
  ds.SeqAt(3)->columnShift = 1;
  std::vector<std::string> clashes;
  EXPECT_EQ(PhylipText(ds, &clashes),
            "4 4\r\nabc       ACGT\r\nPopulationACGA\r\nPopulati~1-AC-\r\n"
            "two_words_GG--\r\n");
  EXPECT_EQ(clashes, Lines("Population_A_02 -> Populati~1"));

  // Saved, the clashes and the padding are named without asking.
  TDataSeq samples(svc);
  Fill(samples, {{"sample_0001", "ACGT"}, {"sample_0002", "AC"}});
  const std::string path = std::string(NODRIX_BINARY_DIR) + "/phylip_save_test.phy";
  EXPECT_TRUE(SavePhylip(path, samples, svc));
  EXPECT_TRUE(svc.messages.questions.empty());
  EXPECT_EQ(
      svc.messages.notices,
      (std::vector<std::string>{
          "Names cut to 10 characters for PHYLIP clashed and were made unique:\r\n"
          "sample_0002 -> sample_0~1",
          "Warning: sequences are of different lengths!\r\nSequence length at the top of the "
          "file will show maximal length.\r\nShorter sequences end in '-' up to that length."}));
  // The lines layout pads names to ten or cuts them to nine plus the last, and asks when saved.
  svc.messages.notices.clear();
  TDataSeq lines(svc);
  Fill(lines, {{"abc", "ACGT"}, {"ABCDEFGHIJKL", "AC"}, {"two words", "GG"}});
  lines.SeqAt(2)->columnShift = 1;
  EXPECT_EQ(PhylipLinesText(lines, true),
            "3 4\r\nabc       \r\nACGT\r\n\r\nABCDEFGHIL\r\n-AC\r\n\r\ntwo_words \r\nGG\r\n\r\n");
  EXPECT_EQ(PhylipLinesText(lines, false).substr(25, 14), "ABCDEFGHIJKL\r\n");

  // Saved, it asks about truncation and warns about unequal lengths.
  TDataSeq ab(svc);
  Fill(ab, {{"a", "ACGT"}, {"b", "AC"}});
  svc.messages.answers = {true};
  const std::string linesPath = std::string(NODRIX_BINARY_DIR) + "/phylip_lines_save_test.phy";
  EXPECT_TRUE(SavePhylipLines(linesPath, ab, svc));
  EXPECT_EQ(svc.messages.questions, Lines("Truncate sequence names to 10 symbols?"));
  EXPECT_EQ(svc.messages.notices,
            (std::vector<std::string>{"Warning: sequences are of different lengths!\r\nSequence "
                                      "length at the top of the file will show maximal length."}));
}

namespace {
Rows ReadNexus(const std::string& text, RecordingServices& svc, TDataProj* into = nullptr,
               bool* ok = nullptr) {
  TDataProj local(svc);
  TDataProj& proj = into ? *into : local;
  ReadContext ctx(svc, "x.nex");
  const bool read = OpenNexus(MemorySource(text), ctx, proj);
  if (ok) *ok = read;
  return proj.DatasetCount() > 0 ? RowsOf(*proj.DatasetAt(proj.DatasetCount() - 1)) : Rows{};
}

const char* kTaxa = "#NEXUS\nBEGIN TAXA;\nDIMENSIONS NTAX=2;\nTAXLABELS a b;\nEND;\n";
}  // namespace

// Sequential entries are named by the label that opens them and keep every token of their
// continuation lines; without labels the character count ends a row; in an interleaved matrix
// NTAX after DIMENSIONS counts, '_' and ' ' name the same taxon and '.' copies row 1.
TEST(OpenNexus, MatricesWrongFilesAndCutFiles) {
  const std::string taxa = kTaxa;
  ExpectCases(
      [](const std::string& text, RecordingServices& svc, Rows& rows) {
        bool ok = false;
        rows = ReadNexus(text, svc, nullptr, &ok);
        return ok;
      },
      {{"labels", taxa + "BEGIN DATA;\nMATRIX\nb TTTT\nA ACGT\n;\nEND;\n", "b=TTTT|a=ACGT"},
       {"continuation lines",
        taxa + "BEGIN DATA;\nDIMENSIONS NCHAR=12;\nMATRIX\na ACGT\nAC GT TTTT\nb ACGT "
               "ACGT\nACGT\n;\nEND;\n",
        "a=ACGTACGTTTTT|b=ACGTACGTACGT"},
       {"character count",
        "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=2 NCHAR=8;\nMATRIX\n'first one' ACGT\nACGT\nsecond "
        "ACGTACGT\n;\nEND;\n",
        "first one=ACGTACGT|second=ACGTACGT"},
       {"interleaved",
        "#NEXUS\nbegin data;\ndimensions ntax=2 nchar=8;\nformat interleave=yes "
        "datatype=dna;\nmatrix\n'x y' ACGT\nz    A..T\n\nx_y  GGCC\nz    .A..\n;\nend;\n",
        "x y=ACGTGGCC|z=ACGTGACC"},
       {"interleaved without NTAX",
        "#NEXUS\nBEGIN DATA;\nFORMAT INTERLEAVE;\nMATRIX\na AC\nb GT\n;\nEND;\n", "", false,
        kNoMessages, "Number of taxa (NTAX clause) is missing\r\nCannot proceed with file x.nex"},
       {"not nexus", "BEGIN DATA;\n", "", false, kNoMessages, "This file is not a NEXUS file!"},
       {"no matrix", "#NEXUS\nBEGIN DATA;\nDIMENSIONS NCHAR=4;\nEND;\n", "", false, kNoMessages,
        "File x.nex does no contain any sequences\r\nor it is of wrong format"},
       {"cut short",
        taxa + "BEGIN DATA;\nDIMENSIONS NCHAR=4;\nMATRIX\na ACGT\nb AC [cut",
        "a=ACGT|b=AC",
        true,
        {"x.nex, line 10: comment opened by '[' is never closed",
         "x.nex, line 8: command MATRIX is not closed by ';'",
         "x.nex, line 6: block DATA is not closed by END;",
         "x.nex, line 10: taxon b has 2 characters, NCHAR is 4"}}});
}

// The coding lists come back as coding regions, so the columns the NEXUS writer classed keep
// their codon positions (they were exons once, which decide none).
TEST(OpenNexus, CodonListsBecomeIntronAndCodingRegionsOfEverySequence) {
  RecordingServices svc;
  // Without an N list the coding lists are still read.
  for (const char* lists :
       {"N: 1-3, 1: 4-9\\3, 2: 5-9\\3, 3: 6-9\\3;", "1: 4-9\\3, 2: 5-9\\3, 3: 6-9\\3;"}) {
    SCOPED_TRACE(lists);
    TDataProj proj(svc);
    ReadNexus(std::string(kTaxa) + "BEGIN DATA;\nMATRIX\na ACGTACGTA\nb ACGTACGTA\n;\nEND;\n" +
                  "BEGIN CODONS;\nCODONPOSSET * x =\n" + lists + "\nEND;\n",
              svc, &proj);
    const TSeq* b = proj.DatasetAt(0)->SeqAt(2);
    const bool withN = std::string(lists).starts_with("N");
    std::vector<Reg> expected{{4, 9, kRegCds, 1, false}};
    if (withN) expected.insert(expected.begin(), Reg{1, 3, kRegIntron, 0, false});
    EXPECT_EQ(RegsOf(*b), expected);
    EXPECT_EQ(std::tuple(b->regions.back().regName, b->CodonPosAt(8)), std::tuple("Exon1", 2));
    if (withN) {
      EXPECT_EQ(b->regions[0].regName, "Intron1");
    }
  }
  // An unparsable codon start gives its notice and no region.
  EXPECT_TRUE(svc.messages.notices.empty());
  TDataProj proj(svc);
  ReadNexus(std::string(kTaxa) + "BEGIN DATA;\nMATRIX\na ACG\nb ACG\n;\nEND;\n" +
                "BEGIN CODONS;\nCODONPOSSET * x = N: one-3;\nEND;\n",
            svc, &proj);
  EXPECT_EQ(svc.messages.notices, Lines("code1: Can not assign coding regions"));
  EXPECT_TRUE(proj.DatasetAt(0)->SeqAt(1)->regions.empty());
}

TEST(OpenNexus, TaxSetsListNamesRangesStepsAndEarlierSetsAndBecomeGroups) {
  RecordingServices svc;
  TDataProj proj(svc);
  ReadNexus(
      "#NEXUS\nBEGIN TAXA;\nDIMENSIONS NTAX=3;\nTAXLABELS a b c;\nEND;\n"
      "BEGIN DATA;\nMATRIX\na AC\nb AC\nc AC\n;\nEND;\n"
      "BEGIN SETS;\nTAXSET pop1 = 1-2 9 x;\nTAXSET Outgroups = 3;\nEND;\n",
      svc, &proj);
  ASSERT_EQ(proj.GroupCount(), 2);
  const TDataSeq& ds = *proj.DatasetAt(0);
  const int pop1 = proj.GroupKeyByName("pop1");
  ASSERT_GE(pop1, 0);
  EXPECT_EQ(proj.GroupOfSeq(ds, ds.SeqAt(1)->seqId), pop1);
  EXPECT_EQ(proj.GroupOfSeq(ds, ds.SeqAt(2)->seqId), pop1);
  EXPECT_EQ(proj.GroupOfSeq(ds, ds.SeqAt(3)->seqId), kOutgroupKey);
  svc.messages.errors.clear();
  // Sets as programs write them: names (plain, with '_' for a blank, quoted), ranges with and
  // without blanks, steps, '.' for the last taxon, earlier set names, all mixed.
  TDataProj proj2(svc);
  std::string text2 =
      "#NEXUS\nBEGIN TAXA;\nDIMENSIONS NTAX=8;\nTAXLABELS P1_01 P1_02 'P1 03'"
      " P2-01 P2-02 P2-03 O_1 O_2;\nEND;\nBEGIN DATA;\nMATRIX\n";
  for (const char* n : {"P1_01", "P1_02", "'P1 03'", "P2-01", "P2-02", "P2-03", "O_1", "O_2"})
    text2 += std::string(n) + " ACGT\n";
  text2 +=
      ";\nEND;\nBEGIN SETS;\n"
      "TAXSET P1 = P1_01 'P1_02' 'P1 03';\n"  // quoted, and '_' read as a blank
      "TAXSET P2 = P2-01 5 - 6;\n"            // a name with a dash, a range with blanks
      "TAXSET odd = 1-.\\2;\n"                // every second taxon to the last
      "TAXSET both = P1 P2 P1-02;\n"          // earlier sets; a misspelt name matches nothing
      "TAXSET Outgroups = O_1 8;\nEND;\n";
  ReadNexus(text2, svc, &proj2);
  ASSERT_EQ(proj2.DatasetCount(), 1);
  const TDataSeq& ds2 = *proj2.DatasetAt(0);
  ASSERT_EQ(ds2.Count(), 8);
  const auto members = [&](const char* group) {
    std::vector<int> rows;
    const int key = proj2.GroupKeyByName(group);
    const int index = proj2.GroupIndexByKey(key);
    if (index < 0) return rows;
    const std::vector<bool>& m = proj2.Groups()[static_cast<std::size_t>(index)].grpMembers;
    for (std::size_t k = 0; k < m.size(); ++k)
      if (m[k]) rows.push_back(static_cast<int>(k) + 1);
    return rows;
  };
  EXPECT_EQ(members("P1"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(members("P2"), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(members("odd"), (std::vector<int>{1, 3, 5, 7}));
  EXPECT_EQ(members("both"), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // A sequence belongs to one group: the last set naming it wins; the outgroups are theirs.
  EXPECT_EQ(proj2.GroupOfSeq(ds2, ds2.SeqAt(2)->seqId), proj2.GroupKeyByName("both"));
  EXPECT_EQ(proj2.GroupOfSeq(ds2, ds2.SeqAt(7)->seqId), kOutgroupKey);
  EXPECT_EQ(proj2.GroupOfSeq(ds2, ds2.SeqAt(8)->seqId), kOutgroupKey);
  ASSERT_EQ(svc.messages.errors.size(), 1u);
  EXPECT_TRUE(Contains(svc.messages.errors[0], "TAXSET both: 1 item(s) name no taxon: P1-02"))
      << svc.messages.errors[0];
}

TEST(NexusText, BlocksCodonRunsSetsAndQuotedNamesLineByLine) {
  RecordingServices svc;
  TDataProj proj(svc);
  proj.NewDataset();
  TDataSeq& ds = *proj.CurrentDataset();
  Fill(ds, {{"a", "ACGTACGTA"}, {"b c", "ACGTACGTA"}});
  for (int row = 1; row <= 2; ++row) {
    // Columns 1-3 non-coding, 4-9 two codons.
    ds.SeqAt(row)->AddSimpleRegion(1, 3, "", "nc", kRegNoncoding, 0);
    ds.SeqAt(row)->AddSimpleRegion(4, 9, "", "cds", kRegCds, 1);
  }
  EXPECT_EQ(NexusText(proj, 0),
            "#NEXUS\r\n[File generated by NODRIX v3]\r\nBEGIN TAXA;\r\nDIMENSIONS NTAX=2;\r\n"
            "TAXLABELS\r\na\r\n'b c'\r\n;\r\nEND;\r\n\r\n"
            "BEGIN CHARACTERS;\r\nDIMENSIONS NCHAR=9;\r\nFORMAT DATATYPE=DNA  MISSING=N GAP=-;\r\n"
            "MATRIX\r\na   ACGTACGTA\r\n'b c'   ACGTACGTA\r\n;\r\nEND;\r\n\r\n"
            "BEGIN CODONS;\r\nCODONPOSSET * UNTITLED = \r\n     N: 1-3,\r\n     1: 4-7\\3,\r\n"
            "     2: 5-8\\3,\r\n     3: 6-9\\3;\r\nCODESET * UNTITLED = Universal: all;\r\nEND;\r\n"
            // Every project has its outgroup group.
            "\r\nBEGIN SETS;\r\n   TaxSet Outgroups =;\r\nEND;");
  EXPECT_EQ(NexusText(proj, 5), "");

  TGroup group;
  group.grpName = "pop";
  ASSERT_GE(proj.AddGroup(group), 0);
  ASSERT_TRUE(proj.AssignSeqToGroup(0, "b c", "pop"));
  const std::string text = NexusText(proj, 0);
  EXPECT_TRUE(text.ends_with("BEGIN SETS;\r\n   TaxSet Outgroups =;\r\n   TaxSet pop = 2;\r\nEND;"))
      << text;
  // NEXUS punctuation ends an unquoted word; '?' is a letter only when MISSING says so.
  TDataProj proj2(svc);
  proj2.NewDataset();
  Fill(*proj2.CurrentDataset(),
       {{"pop1/ind-2", "AC?T"}, {"it's", "ACGT"}, {"Homo_sapiens", "ACGT"}});
  const std::string text2 = NexusText(proj2, 0);
  EXPECT_TRUE(Contains(text2, "TAXLABELS\r\n'pop1/ind-2'\r\n'it''s'\r\nHomo_sapiens\r\n;"))
      << text2;
  EXPECT_TRUE(Contains(text2, "FORMAT DATATYPE=DNA  MISSING=? GAP=-;"));
  // Read back by the reader, the names and letters are the same.
  TDataProj back(svc);
  ReadContext ctx(svc, "x.nex");
  ASSERT_TRUE(OpenNexus(MemorySource(text2), ctx, back));
  EXPECT_EQ(RowsOf(*back.DatasetAt(0)),
            (Rows{{"pop1/ind-2", "AC?T"}, {"it's", "ACGT"}, {"Homo_sapiens", "ACGT"}}));
}

TEST(OpenNexus, ProgressRunsOverTheTaxaWhenAsked) {
  RecordingServices svc;
  TDataProj proj(svc);
  ReadContext ctx(svc, "x.nex");
  ctx.showProgress = true;
  const std::string text = std::string(kTaxa) + "BEGIN DATA;\nMATRIX\na AC\nb GT\n;\nEND;\n";
  ASSERT_TRUE(OpenNexus(MemorySource(text), ctx, proj));
  EXPECT_EQ(std::tuple(svc.progress.starts, svc.progress.steps, svc.progress.ends),
            std::tuple(1, 2, 1));
  EXPECT_EQ(svc.progress.statuses, Lines("Reading Nexus file..."));
}
