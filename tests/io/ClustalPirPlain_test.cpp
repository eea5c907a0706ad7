// SPDX-License-Identifier: GPL-3.0-or-later
// Clustal, NBRF/PIR, plain text and last-resort readers.
#include <gtest/gtest.h>

#include "IoCases.h"

// Residue counts and group blanks are no letters; later blocks append only to the exact name;
// the first lines MUSCLE 3.8 and Kalign 2.0 write above their Clustal-layout alignments open
// it too.
TEST(OpenClustal, BlocksNamesAndHeaders) {
  const std::string muscleKalign = "\n\n\ns1  ACGT\ns2  AC-T\n    ** *\n";
  const Rows acgt = {{"s1", "ACGT"}, {"s2", "AC-T"}};
  ExpectCases(DatasetRows("x.txt", OpenClustal),
              {{"counts and group blanks",
                "CLUSTAL O(1.2.4) multiple sequence alignment\n\n"
                "s1      acgta cgt 8\ns2      AC-TA CGT 7\n        ** ** ***\n\n"
                "s1      TTT 11\ns2      TT- 9\n",
                {{"s1", "ACGTACGTTTT"}, {"s2", "AC-TACGTTT-"}}},
               {"exact names",
                "CLUSTAL W\n\nseqA ACGT\nseqB ACGT\n\nseqa TTTT\nseqA GGGG\nseqB CCCC\n",
                {{"seqA", "ACGTGGGG"}, {"seqB", "ACGTCCCC"}}},
               {"protein groups without base letters",
                "CLUSTAL W\n\np1 MKWYV 5\np2 MKW-- 3\n   **:\n\np1 V 6\np2 - 3\n    \n",
                {{"p1", "MKWYVV"}, {"p2", "MKW---"}}},
               {"muscle", "MUSCLE (3.8) multiple sequence alignment" + muscleKalign, acgt},
               {"kalign", "Kalign (2.0) alignment in ClustalW format" + muscleKalign, acgt}});
  RecordingServices svc;
  Rows rows;
  EXPECT_FALSE(DatasetRows("x.txt", OpenClustal)("MUSCLE (3.8)\n\ns1 ACGT\n", svc, rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(svc.messages.errors.size(), 1u);
}

// The description line is never letters; only the file's last entry can be cut short: it is
// left out and counted as a cut.
TEST(OpenPir, DescriptionsUnclosedAndCutEntries) {
  ExpectCases(DatasetRows("x.txt", OpenPir),
              {{"descriptions",
                ">P1;prot1\nACGT description that looks like letters\nMKV LLA\nGG*\n"
                ">DL;dna2\n\nACGT*\n>plain\ndesc\nTT*\n",
                {{"prot1", "MKVLLAGG"}, {"dna2", "ACGT"}, {"plain", "TT"}}},
               {"unclosed, then cut before the description",
                ">P1;a\nd\nACG*\n>P1;b\nd\nAC\n>P1;c\n",
                {{"a", "ACG"}, {"b", "AC"}},
                true,
                {"x.txt, line 4: entry b has no closing '*'",
                 "x.txt is cut short at line 7: entry c ends before its description line; left "
                 "out"}},
               {"last entry unclosed",
                ">P1;a\nd\nACG*\n>P1;b\nd\nAC\n",
                {{"a", "ACG"}},
                true,
                {"x.txt is cut short at line 4: entry b has no closing '*'; left out"}},
               {"no entries", "ACGT\n", {}, false, {}, {"Wrong (non NBRF/PIR) file format"}}});
}

TEST(OpenPlainText, LineBreaksAreNeverLettersAndDnasisHeadersNeedTheirBlank) {
  RecordingServices svc;
  ReadContext ctx(svc, "C:\\seqs\\gene.v2.txt");
  const auto seq = OpenPlainText(MemorySource("ACGT\r\nTT GG\n\nCC\n"), ctx);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->letters, "ACGTTT GGCC");
  EXPECT_EQ(seq->seqName, "gene.v2");
  EXPECT_EQ(seq->sourceFormat, kSourcePlainText);

  ReadContext d(svc, "d.txt");
  EXPECT_EQ(OpenPlainText(MemorySource("DNASIS \nline2\nline3\nACGT\n"), d)->letters, "ACGT");
  EXPECT_EQ(OpenPlainText(MemorySource("DNASIS\nACGT\n"), d)->letters, "DNASISACGT");
  EXPECT_EQ(OpenPlainText(MemorySource(""), d), nullptr);
  EXPECT_EQ(svc.messages.errors, Lines("d.txt: the file holds no letters"));
  ExpectCases(DatasetRows("x.txt", OpenUnknownText),
              {{"long line",
                std::string(50, 'x') + "\nACGTACGT\nname here\nTTTT\nGGGG\n",
                {{"seq1", "ACGTACGT"}, {"name here", "TTTT"}, {"seq3", "GGGG"}}}});
}
