// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "IoCases.h"
#include "io/IoTestFiles.h"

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
      {{"labels",
        taxa + "BEGIN DATA;\nMATRIX\nb TTTT\nA ACGT\n;\nEND;\n",
        {{"b", "TTTT"}, {"a", "ACGT"}}},
       {"continuation lines",
        taxa + "BEGIN DATA;\nDIMENSIONS NCHAR=12;\nMATRIX\na ACGT\nAC GT TTTT\nb ACGT "
               "ACGT\nACGT\n;\nEND;\n",
        {{"a", "ACGTACGTTTTT"}, {"b", "ACGTACGTACGT"}}},
       {"character count",
        "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=2 NCHAR=8;\nMATRIX\n'first one' ACGT\nACGT\nsecond "
        "ACGTACGT\n;\nEND;\n",
        {{"first one", "ACGTACGT"}, {"second", "ACGTACGT"}}},
       {"interleaved",
        "#NEXUS\nbegin data;\ndimensions ntax=2 nchar=8;\nformat interleave=yes "
        "datatype=dna;\nmatrix\n'x y' ACGT\nz    A..T\n\nx_y  GGCC\nz    .A..\n;\nend;\n",
        {{"x y", "ACGTGGCC"}, {"z", "ACGTGACC"}}},
       {"interleaved without NTAX",
        "#NEXUS\nBEGIN DATA;\nFORMAT INTERLEAVE;\nMATRIX\na AC\nb GT\n;\nEND;\n",
        {},
        false,
        {},
        {"Number of taxa (NTAX clause) is missing\r\nCannot proceed with file x.nex"}},
       {"not nexus", "BEGIN DATA;\n", {}, false, {}, {"This file is not a NEXUS file!"}},
       {"no matrix",
        "#NEXUS\nBEGIN DATA;\nDIMENSIONS NCHAR=4;\nEND;\n",
        {},
        false,
        {},
        {"File x.nex does no contain any sequences\r\nor it is of wrong format"}},
       {"cut short",
        taxa + "BEGIN DATA;\nDIMENSIONS NCHAR=4;\nMATRIX\na ACGT\nb AC [cut",
        {{"a", "ACGT"}, {"b", "AC"}},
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
    EXPECT_EQ(b->regions.back().regName, "Exon1");
    EXPECT_EQ(b->CodonPosAt(8), 2);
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
  EXPECT_EQ(svc.progress.starts, 1);
  EXPECT_EQ(svc.progress.steps, 2);
  EXPECT_EQ(svc.progress.ends, 1);
  EXPECT_EQ(svc.progress.statuses, Lines("Reading Nexus file..."));
}
