// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "IoCases.h"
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
  ExpectCases(DatasetRows("x.phy", OpenPhylip),
              {{"interleaved, blank line", "2 8\na ACGT\nb TTGG\n\nAAAA\nCCCC\n", ab},
               {"interleaved", "2 8\na ACGT\nb TTGG\nAAAA\nCCCC\n", ab},
               {"interleaved flag", "2 8 I\na AC GT\nb TTGG\n  AAAA\n  CCCC\n", ab},
               {"sequential", "2 8\na         \nACGT\nAAAA\n\nb\nTTGGCCCC\n", ab},
               {"strict glued",
                "2 4\nSeq1AAAAAAACGT\nSeq2AAAAAAACGA\n",
                {{"Seq1AAAAAA", "ACGT"}, {"Seq2AAAAAA", "ACGA"}}},
               {"strict with blank",
                "2 6\nHomo sapieACG TAA\nPan panisc\nACGTAC\n",
                {{"Homo sapie", "ACGTAA"}, {"Pan panisc", "ACGTAC"}}},
               {"long relaxed name", "1 4\nLongNameOf12 ACGT\n", {{"LongNameOf12", "ACGT"}}},
               {"fewer letters",
                "3 6\na ACGTAC\nb ACG\n",
                {},
                false,
                {cut + "3" + unfinished + "1 (3 sequences of 6" + nothing}},
               {"short last",
                "2 8\na ACGTAAAA\nb TTGG\n",
                {},
                false,
                {cut + "3" + unfinished + "1 (2 sequences of 8" + nothing}},
               {"short block",
                "2 8 I\na ACGT\nb TTGG\n\nAAAA\n",
                {},
                false,
                {cut + "5" + unfinished + "1 (2 sequences of 8" + nothing}},
               {"second data set cut",
                "1 4\na ACGT\n2 4\nb ACGT\nc AC\n",
                {{"a", "ACGT"}},
                true,
                {cut + "5" + unfinished + "3 (2 sequences of 4" + nothing}},
               {"damaged, not cut",
                "2 6\na ACG\nb ACGTAC\n",
                {{"a", "ACG"}, {"b", "ACGTAC"}},
                true,
                {"x.phy, line 2: sequence a has 3 letters, line 1 says 6"}}});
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
      EXPECT_EQ(rows[1].first, c.secondName);
      EXPECT_EQ(rows.back().first, c.lastName);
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
