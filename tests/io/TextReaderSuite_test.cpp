// SPDX-License-Identifier: GPL-3.0-or-later
// The suite every text reader runs: its canonical file, CR LF read as LF, character 26
// ignored, write-then-read gives the same rows, and every truncation reads without a crash
// and says why when nothing could be read; then the cases of single readers (MEGA, Clustal,
// PIR, plain text, GFF, groups files).
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "io/AnnotatedFormats.h"
#include "io/GroupsFile.h"
#include "io/IoCases.h"
#include "io/ReadFormats.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"

namespace {

struct ReaderCase {
  const char* format;
  std::string canonical;
  Rows expected;  // worked out by reading the canonical text by eye
  RowsReader read;
  std::function<std::string(const Rows& rows, RecordingServices& svc)> write;  // may be empty

  friend void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.format; }
};

const Rows kTwoRows = {{"seq1", "ACGTACGTACGT"}, {"seq2", "AC-TACGTACGT"}};

// Mapping files fill the dataset of their reference; an empty file reads without a word.
template <typename Reader>
auto MappingReader(const char* fileName, Reader reader) {
  return [=](const std::string& text, RecordingServices& svc, Rows& rows) {
    TDataProj proj(svc);
    ReadContext ctx(svc, fileName);
    (void)reader(MemorySource(text), ctx, proj, false);
    if (proj.DatasetCount() > 0) rows = RowsOf(*proj.DatasetAt(0));
    return true;
  };
}

template <typename Writer>
auto DatasetWriter(Writer writer) {
  return [=](const Rows& rows, RecordingServices& svc) {
    TDataSeq ds(svc);
    Fill(ds, rows);
    return writer(ds);
  };
}

std::vector<ReaderCase> Cases() {
  std::vector<ReaderCase> cases;
  cases.push_back({"FASTA", ">seq1\nACGTACGTAC\nGT\n>seq2\nAC-TACGTACGT\n", kTwoRows,
                   DatasetRows("x.fas", [](const ByteSource& s, ReadContext& c,
                                           TDataSeq& d) { return OpenFasta(s, c, d); }),
                   DatasetWriter([](const TDataSeq& d) { return FastaText(d, true); })});
  cases.push_back({"PHYLIP", " 2 12\nseq1      ACGTACGTAC\n          GT\nseq2      AC-TACGTAC GT\n",
                   kTwoRows, DatasetRows("x.phy", OpenPhylip),
                   DatasetWriter([](const TDataSeq& d) { return PhylipText(d); })});
  cases.push_back({"MEGA",
                   "#MEGA\nTITLE: two sequences\n\n#seq1 ACGTAC\nGTACGT\n#seq2\nAC-TAC GTACGT\n",
                   kTwoRows, DatasetRows("x.meg", OpenMega), DatasetWriter(MegaText)});
  cases.push_back(
      {"NEXUS",
       "#NEXUS\n[two rows]\nBEGIN TAXA;\nDIMENSIONS NTAX=2;\nTAXLABELS seq1 seq2;\nEND;\n"
       "BEGIN CHARACTERS;\nDIMENSIONS NCHAR=12;\nFORMAT DATATYPE=DNA GAP=-;\nMATRIX\n"
       "seq1 ACGTACGTAC\nGT\nseq2 AC-TACGTACGT\n;\nEND;\n",
       kTwoRows,
       [](const std::string& text, RecordingServices& svc, Rows& rows) {
         TDataProj proj(svc);
         ReadContext ctx(svc, "x.nex");
         const bool ok = OpenNexus(MemorySource(text), ctx, proj);
         if (proj.DatasetCount() > 0) rows = RowsOf(*proj.DatasetAt(0));
         return ok;
       },
       [](const Rows& rows, RecordingServices& svc) {
         TDataProj proj(svc);
         proj.NewDataset();
         Fill(*proj.CurrentDataset(), rows);
         return NexusText(proj, 0);
       }});
  cases.push_back({"Clustal",
                   "CLUSTAL W (1.83) multiple sequence alignment\n\n\nseq1   ACGTAC 6\n"
                   "seq2   AC-TAC 5\n       ** ***\n\nseq1   GTACGT 12\nseq2   GTACGT 11\n"
                   "       ******\n",
                   kTwoRows, DatasetRows("x.aln", OpenClustal), nullptr});
  cases.push_back({"PIR",
                   ">DL;seq1\nfirst entry, 12 bases\n ACGTACGTAC GT*\n\n>DL;seq2\nsecond entry\n"
                   "AC-TACGTACGT*\n",
                   kTwoRows, DatasetRows("x.pir", OpenPir), nullptr});
  cases.push_back({"plain text",
                   "ACGTAC\nGTACGT\n",
                   {{"plain", "ACGTACGTACGT"}},
                   [](const std::string& text, RecordingServices& svc, Rows& rows) {
                     ReadContext ctx(svc, "/data/plain.txt");
                     const std::unique_ptr<TSeq> seq = OpenPlainText(MemorySource(text), ctx);
                     if (seq) rows = {{seq->seqName, seq->letters}};
                     return seq != nullptr;
                   },
                   [](const Rows& rows, RecordingServices&) {
                     return SeqText(TSeq(rows[0].first, rows[0].second));
                   }});
  // GenBank carries no gaps: its rows are gapless; the writer names each record by ACCESSION.
  cases.push_back({"GenBank",
                   "LOCUS       seq1   12 bp   DNA\nACCESSION   seq1\nORIGIN\n"
                   "        1 ACGTACGTAC GT\n//\nLOCUS       seq2   12 bp   DNA\n"
                   "ACCESSION   seq2\nORIGIN\n        1 ACTTACGTAC GT\n//\n",
                   {{"seq1", "ACGTACGTACGT"}, {"seq2", "ACTTACGTACGT"}},
                   DatasetRows("x.gb", [](const ByteSource& s, ReadContext& c,
                                          TDataSeq& d) { return OpenGenBank(s, c, d) > 0; }),
                   DatasetWriter([](const TDataSeq& d) {
                     std::string text;
                     for (int row = 1; row <= d.Count(); ++row) {
                       TSeq seq = *d.SeqAt(row);
                       seq.accession = seq.seqName;
                       text += GenBankText(seq, *d.code);
                     }
                     return text;
                   })});
  cases.push_back({"Staden experiment file",
                   "ID   read1\nEN   read1\nSQ\n     ACGTACGTAC GT\n//\n",
                   {{"read1", "ACGTACGTACGT"}},
                   [](const std::string& text, RecordingServices& svc, Rows& rows) {
                     ReadContext ctx(svc, "read1.exp");
                     const ExperimentRead r = ReadExperimentFile(MemorySource(text), ctx);
                     if (r.seq) rows = {{r.seq->seqName, r.seq->letters}};
                     return r.seq != nullptr;
                   },
                   nullptr});
  cases.push_back({"SAM",
                   "@HD\tVN:1.6\n@SQ\tSN:ref\tLN:12\n"
                   "seq1\t0\tref\t1\t60\t12M\t*\t0\t0\tACGTACGTACGT\t*\n"
                   "seq2\t0\tref\t1\t60\t2M1D9M\t*\t0\t0\tACTACGTACGT\t*\n",
                   kTwoRows, MappingReader("x.sam", OpenSam), nullptr});
  cases.push_back({"MAQ",
                   "seq1\tref\t1\t+\t0\t0\t0\t0\t0\t0\t0\t0\t0\t12\tACGTACGTACGT\tIIIIIIIIIIII\n"
                   "seq2\tref\t1\t+\t0\t0\t0\t0\t0\t0\t0\t0\t0\t12\tAC-TACGTACGT\tIIIIIIIIIIII\n",
                   kTwoRows, MappingReader("x.map", OpenMaq), nullptr});
  cases.push_back({"Eland",
                   "M1\t1\t1\t1\t1\t2\t0\t1\tACGTACGTACGT\tB\t\tref\t1\tF\t\t\t\t\t\t\t\tY\n"
                   "M1\t1\t1\t1\t3\t4\t0\t1\tTACGTACGT\tB\t\tref\t4\tF\t\t\t\t\t\t\t\tY\n",
                   {{"X:1_Y:2", "ACGTACGTACGT"}, {"X:3_Y:4", "---TACGTACGT"}},
                   MappingReader("x_export.txt", OpenEland),
                   nullptr});
  // LooksLikeNucleotides: 13 of A/C/G/T to 3 others passes, "some text" does not.
  cases.push_back({"unrecognised text",
                   "s1 ACGTACGTACGTA\nsome text\nAC-TACGTACGTA\n",
                   {{"s1", "ACGTACGTACGTA"}, {"some text", "AC-TACGTACGTA"}},
                   DatasetRows("x.txt", OpenUnknownText),
                   nullptr});
  return cases;
}

class TextReaderSuite : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(TextReaderSuite, CanonicalFileGivesItsRows) {
  const ReaderCase& c = GetParam();
  RecordingServices svc;
  Rows rows;
  EXPECT_TRUE(c.read(c.canonical, svc, rows));
  EXPECT_EQ(rows, c.expected);
  EXPECT_TRUE(svc.messages.errors.empty()) << svc.messages.errors.front();
  EXPECT_TRUE(svc.messages.notices.empty());
}

// CR LF reads as LF; character 26 inside a run of letters and as the classic end-of-file mark
// is ignored.
TEST_P(TextReaderSuite, CrLfAndEndOfFileMarksReadLikeTheCanonicalFile) {
  const ReaderCase& c = GetParam();
  std::string marked = c.canonical;
  marked.insert(marked.find("TACGT"), 1, '\x1a');
  marked += '\x1a';
  for (const std::string& text : {WithCrLf(c.canonical), marked}) {
    RecordingServices svc;
    Rows rows;
    EXPECT_TRUE(c.read(text, svc, rows));
    EXPECT_EQ(std::tuple(rows, MessageCount(svc)), std::tuple(c.expected, 0u));
  }
}

TEST_P(TextReaderSuite, EveryTruncationReadsWithoutCrashAndExplainsFailure) {
  const ReaderCase& c = GetParam();
  for (std::size_t size = 0; size < c.canonical.size(); ++size) {
    SCOPED_TRACE("first " + std::to_string(size) + " bytes");
    RecordingServices svc;
    Rows rows;
    const bool ok = c.read(c.canonical.substr(0, size), svc, rows);
    if (!ok) {
      EXPECT_GT(MessageCount(svc), 0u);
    }
    EXPECT_LE(rows.size(), c.expected.size());
  }
}

// Formats with a writer of their own.
class TextWriterSuite : public TextReaderSuite {};

TEST_P(TextWriterSuite, WrittenTextReadsBackTheSameRows) {
  const ReaderCase& c = GetParam();
  RecordingServices svc;
  const std::string written = c.write(c.expected, svc);
  for (std::size_t at = written.find('\n'); at != std::string::npos;
       at = written.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && written[at - 1] == '\r') << "line ending at byte " << at << " lacks CR";
  Rows rows;
  EXPECT_TRUE(c.read(written, svc, rows));
  EXPECT_EQ(rows, c.expected);
}

std::string CaseName(const ::testing::TestParamInfo<ReaderCase>& info) {
  std::string name = info.param.format;
  std::erase(name, ' ');
  return name;
}

std::vector<ReaderCase> CasesWithWriters() {
  std::vector<ReaderCase> cases = Cases();
  std::erase_if(cases, [](const ReaderCase& c) { return !c.write; });
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllTextReaders, TextReaderSuite, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(TextFormatsWithWriters, TextWriterSuite,
                         ::testing::ValuesIn(CasesWithWriters()), CaseName);

}  // namespace

// A name is the first word and the rest of its line letters; quoted text is a comment even
// across lines; names repeat to continue their sequence only in an interleaved file (a repeat
// in the first block is a sequence of its own); a GDE file starts without a header.
TEST(OpenMega, NamesLettersCommentsAndRepeats) {
  ExpectCases(
      DatasetRows("x.meg", OpenMega),
      {{"name then letters",
        "#mega\n!Title two;\n!Format DataType=DNA\n  indel=-;\n#a  AC GT\n  TT\n#b\nACGTTT\n",
        "a=ACGTTT|b=ACGTTT"},
       {"interleaved", "#MEGA\nTITLE: interleaved\n#a ACG\n#b TTG\n\n#a TAA\n#b CCC\n",
        "a=ACGTAA|b=TTGCCC"},
       {"quoted comment", "#MEGA\n!Title \"x; y\";\n\"comments\"\n#a AC\"GT\n more\"TT\n#b\nACTT\n",
        "a=ACTT|b=ACTT"},
       {"repeat not interleaved", "#MEGA\nTITLE: t\n#a ACG\n#b TTG\n#a CCC\n",
        "a=ACG|b=TTG|a~1=CCC", true, kNoMessages,
        "x.meg: names repeated in a file that is not interleaved; each repeat is a sequence of "
        "its own, renamed:\r\na -> a~1"},
       {"gde", "#x\nAC\n#y\nGT\n", "x=AC|y=GT"},
       {"no sequences", "#MEGA\nTITLE: nothing\n", "", false, kNoMessages,
        "This is not a MEGA file format"}});
}

TEST(MegaText, HeaderLinesThenNameLetterAndEmptyLines) {
  RecordingServices svc;
  TDataSeq ds(svc);
  EXPECT_EQ(MegaText(ds), "#MEGA\r\nTITLE: file generated by NODRIX v 3.0\r\n");
  Fill(ds, {{"Homo sapiens", "ACGT"}});
  ds.SeqAt(1)->columnShift = 2;
  EXPECT_EQ(MegaText(ds),
            "#MEGA\r\nTITLE: file generated by NODRIX v 3.0\r\n#Homo_sapiens\r\n--ACGT\r\n\r\n");
}

// Clustal, NBRF/PIR, plain text and last-resort readers.
// Residue counts and group blanks are no letters; later blocks append only to the exact name;
// the first lines MUSCLE 3.8 and Kalign 2.0 write above their Clustal-layout alignments open
// it too.
TEST(OpenClustal, BlocksNamesAndHeaders) {
  const std::string muscleKalign = "\n\n\ns1  ACGT\ns2  AC-T\n    ** *\n";
  const Rows acgt = {{"s1", "ACGT"}, {"s2", "AC-T"}};
  ExpectCases(
      DatasetRows("x.txt", OpenClustal),
      {{"counts and group blanks",
        "CLUSTAL O(1.2.4) multiple sequence alignment\n\n"
        "s1      acgta cgt 8\ns2      AC-TA CGT 7\n        ** ** ***\n\n"
        "s1      TTT 11\ns2      TT- 9\n",
        "s1=ACGTACGTTTT|s2=AC-TACGTTT-"},
       {"exact names", "CLUSTAL W\n\nseqA ACGT\nseqB ACGT\n\nseqa TTTT\nseqA GGGG\nseqB CCCC\n",
        "seqA=ACGTGGGG|seqB=ACGTCCCC"},
       {"protein groups without base letters",
        "CLUSTAL W\n\np1 MKWYV 5\np2 MKW-- 3\n   **:\n\np1 V 6\np2 - 3\n    \n",
        "p1=MKWYVV|p2=MKW---"},
       {"muscle", "MUSCLE (3.8) multiple sequence alignment" + muscleKalign, acgt},
       {"kalign", "Kalign (2.0) alignment in ClustalW format" + muscleKalign, acgt}});
  RecordingServices svc;
  Rows rows;
  EXPECT_FALSE(DatasetRows("x.txt", OpenClustal)("MUSCLE (3.8)\n\ns1 ACGT\n", svc, rows));
  EXPECT_EQ(std::tuple(rows.empty(), svc.messages.errors.size()), std::tuple(true, 1u));
}

// The description line is never letters; only the file's last entry can be cut short: it is
// left out and counted as a cut.
TEST(OpenPir, DescriptionsUnclosedAndCutEntries) {
  ExpectCases(
      DatasetRows("x.txt", OpenPir),
      {{"descriptions",
        ">P1;prot1\nACGT description that looks like letters\nMKV LLA\nGG*\n"
        ">DL;dna2\n\nACGT*\n>plain\ndesc\nTT*\n",
        "prot1=MKVLLAGG|dna2=ACGT|plain=TT"},
       {"unclosed, then cut before the description",
        ">P1;a\nd\nACG*\n>P1;b\nd\nAC\n>P1;c\n",
        "a=ACG|b=AC",
        true,
        {"x.txt, line 4: entry b has no closing '*'",
         "x.txt is cut short at line 7: entry c ends before its description line; left "
         "out"}},
       {"last entry unclosed", ">P1;a\nd\nACG*\n>P1;b\nd\nAC\n", "a=ACG", true,
        "x.txt is cut short at line 4: entry b has no closing '*'; left out"},
       {"no entries", "ACGT\n", "", false, kNoMessages, "Wrong (non NBRF/PIR) file format"}});
}

TEST(OpenPlainText, LineBreaksAreNeverLettersAndDnasisHeadersNeedTheirBlank) {
  RecordingServices svc;
  ReadContext ctx(svc, "C:\\seqs\\gene.v2.txt");
  const auto seq = OpenPlainText(MemorySource("ACGT\r\nTT GG\n\nCC\n"), ctx);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(std::tuple(seq->letters, seq->seqName, seq->sourceFormat),
            std::tuple("ACGTTT GGCC", "gene.v2", kSourcePlainText));

  ReadContext d(svc, "d.txt");
  EXPECT_EQ(OpenPlainText(MemorySource("DNASIS \nline2\nline3\nACGT\n"), d)->letters, "ACGT");
  EXPECT_EQ(OpenPlainText(MemorySource("DNASIS\nACGT\n"), d)->letters, "DNASISACGT");
  EXPECT_EQ(OpenPlainText(MemorySource(""), d), nullptr);
  EXPECT_EQ(svc.messages.errors, Lines("d.txt: the file holds no letters"));
  ExpectCases(DatasetRows("x.txt", OpenUnknownText),
              {{"long line", std::string(50, 'x') + "\nACGTACGT\nname here\nTTTT\nGGGG\n",
                "seq1=ACGTACGT|name here=TTTT|seq3=GGGG"}});
}

namespace {
int Apply(TDataSeq& ds, const std::string& text, RecordingServices& svc, bool aligned = false) {
  ReadContext ctx(svc, "a.gff");
  return ApplyGff(MemorySource(text), ctx, ds, aligned);
}
}  // namespace

TEST(ApplyGff, FieldsGiveKindPositionsStrandPhaseAndTheWholeLineAsComment) {
  RecordingServices svc;
  TDataSeq ds(svc);
  Fill(ds, {{"s1", "ACGTACGTACGT"}, {"s2", "ACGT"}});
  const std::string line = "s1\tsrc\tCDS\t2\t10\t7\t-\t1\tID=x # note";
  EXPECT_EQ(Apply(ds, "##gff-version 3\n" + line + "\r\n", svc), 1);
  // Phase 1 is codon position 3.
  EXPECT_EQ(RegsOf(*ds.SeqAt(1)), (std::vector<Reg>{{2, 10, kRegCds, 3, true}}));
  const TRegion& r = ds.SeqAt(1)->regions[0];
  EXPECT_EQ(std::tuple(r.regName, r.regValue, r.regComment), std::tuple("CDS", 7, line));

  // Unknown words are misc; phase 2 is codon position 2, 0 is 1.
  Apply(ds,
        "s2\t.\tTF_binding_site\t1\t2\t.\t+\t2\ns2\t.\texon\t3\t4\t.\t+\t0\ns2\t.\tgene\t4\t4\t.\t+"
        "\t.\n",
        svc);
  EXPECT_EQ(RegsOf(*ds.SeqAt(2)), (std::vector<Reg>{{1, 2, kRegMisc, 2, false},
                                                    {3, 4, kRegExon, 1, false},
                                                    {4, 4, kRegGene, 0, false}}));
}

TEST(ApplyGff, AlignedCoordinatesSkipTheGapsBeforeThePosition) {
  RecordingServices svc;
  TDataSeq ds(svc);
  Fill(ds, {{"s1", "AC--GT-A"}});
  Apply(ds, "s1\t.\tCDS\t3\t5\t.\t+\t0\n", svc, true);
  // The third letter G stands in column 5, the fifth letter A in column 8.
  EXPECT_EQ(RegsOf(*ds.SeqAt(1)), (std::vector<Reg>{{5, 8, kRegCds, 1, false}}));
  // Regions beyond the sequence are clipped or dropped; the exon ends on the last letter.
  TDataSeq plain(svc);
  Fill(plain, {{"s1", "ACGTACGTAC"}});
  Apply(plain, "s1\t.\tgene\t1\t2147483647\ns1\t.\tCDS\t11\t20\ns1\t.\texon\t4\t10\n", svc);
  EXPECT_EQ(RegsOf(*plain.SeqAt(1)),
            (std::vector<Reg>{{1, 10, kRegGene, 0, false}, {4, 10, kRegExon, 0, false}}));
  EXPECT_EQ(svc.messages.errors,
            Lines("a.gff: 1 region(s) reaching past the end of their sequence were clipped to "
                  "it; 1 lying wholly beyond it were dropped"));
}

TEST(ApplyGff, UnknownSequencesAreSkippedAndBadPositionsReportedOnce) {
  RecordingServices svc;
  TDataSeq ds(svc);
  Fill(ds, {{"s1", "ACGT"}, {"s2", "ACGT"}});
  EXPECT_EQ(Apply(ds,
                  "s1\t.\tCDS\t1\t2\nnope\t.\tCDS\t1\t2\ns1\t.\tCDS\t0\t2\ns2\t.\tCDS\t3\t1\n"
                  "s2\t.\tCDS\tx\n\ns2\t.\tCDS\t1\t1\n",
                  svc),
            2);
  EXPECT_EQ(ds.SeqAt(1)->regions.size(), 1u);
  EXPECT_EQ(ds.SeqAt(2)->regions.size(), 1u);
  EXPECT_EQ(svc.messages.errors,
            Lines("a.gff, line 3: 3 line(s) skipped: start and end must be whole numbers with 0 < "
                  "start <= end"));
  // Written lines read back with the line as comment.
  TDataSeq ds2(svc);
  Fill(ds2, {{"s1 long name", "ACGTACGTACGT"}});
  ds2.SeqAt(1)->AddSimpleRegion(2, 7, "a note", "n", kRegPromotor, 0);
  ds2.SeqAt(1)->AddSimpleRegion(3, 8, "", "c", kRegCds, 3);
  ds2.SeqAt(1)->regions[1].regReverse = true;
  const std::string text = GffText(ds2, GffPositions::Letters);
  EXPECT_EQ(text,
            "s1\tnodrix\tPromotor\t2\t7\t.\t+\t.\t#a note\r\n"
            "s1\tnodrix\tCDS\t3\t8\t.\t-\t1\t#\r\n");
  TDataSeq back(svc);
  Fill(back, {{"s1", "ACGTACGTACGT"}});
  EXPECT_EQ(Apply(back, text, svc), 1);
  ASSERT_EQ(back.SeqAt(1)->regions.size(), 2u);
  EXPECT_EQ(back.SeqAt(1)->regions[0].regComment, "s1\tnodrix\tPromotor\t2\t7\t.\t+\t.\t#a note");
  EXPECT_EQ(back.SeqAt(1)->regions[1].codonPos, 3);
  EXPECT_TRUE(back.SeqAt(1)->regions[1].regReverse);
}

namespace {

void AddRows(TDataProj& proj, const std::vector<std::string>& names) {
  proj.NewDataset();
  TDataSeq& ds = *proj.CurrentDataset();
  for (const std::string& n : names) {
    auto s = std::make_unique<TSeq>(n, "ACGT");
    (void)ds.AddSeq(s, true);
  }
}

}  // namespace

TEST(ImportGroups, AssignsInEveryDatasetCountsWhoJoinedAndListsUnknownNames) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddRows(proj, {"a1", "a2", "b1", "o1"});
  AddRows(proj, {"a1", "b1", "b2"});  // a second locus of the same individuals
  // CR LF and LF, comma and tab; the line without a group and the one without a name are no
  // assignments; a1 is named twice and the later line wins.
  const GroupImport r = ImportGroups(
      proj, "a1,PopB\r\na2,PopA\nb1\tPopB\nb2,PopB\no1,Outgroups\nx9,PopA\na3,\n,PopA\na1,PopA\n");
  const std::vector<std::pair<std::string, int>> joined{{"PopA", 3}, {"PopB", 3}, {"Outgroups", 1}};
  EXPECT_EQ(std::tuple(r.joined, r.unmatched), std::tuple(joined, std::vector<std::string>{"x9"}));
  const int popA = proj.GroupKeyByName("PopA");
  for (int d = 0; d < 2; ++d) {
    const TDataSeq& ds = *proj.DatasetAt(d);
    EXPECT_EQ(proj.GroupOfSeq(ds, ds.SeqAt(ds.RowByName("a1"))->seqId), popA);
    EXPECT_EQ(proj.GroupOfSeq(ds, ds.SeqAt(ds.RowByName("b1"))->seqId),
              proj.GroupKeyByName("PopB"));
  }
  const TDataSeq& first = *proj.DatasetAt(0);
  EXPECT_TRUE(proj.IsOutgroup(first, first.RowByName("o1")));
  EXPECT_EQ(GroupImportNotice(r),
            "3 sequences joined PopA\r\n3 sequences joined PopB\r\n1 sequence joined Outgroups\r\n"
            "1 name matches no sequence: x9\r\n");
}

// Groups files written by hand or by a spreadsheet: a "#" header and comment, blanks around
// the fields, a third column, and the outgroup spelt "outgroup" or "OUTGROUPS". Twelve
// unknown names are listed ten at a time, then counted.
TEST(ImportGroups, CommentsBlanksExtraColumnsAndOutgroupSpellings) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddRows(proj, {"a1", "a2", "o1", "o2"});
  std::string text =
      "# sample\tpopulation\n a1 , PopA \na2\tPopA\tsite 3\no1,outgroup\r\no2\tOUTGROUPS\n"
      "  # a2,PopB\n";
  for (int k = 1; k <= 12; ++k) text += "n" + std::to_string(k) + ",PopA\n";
  const GroupImport r = ImportGroups(proj, text);
  const std::vector<std::pair<std::string, int>> joined{{"PopA", 2}, {"Outgroups", 2}};
  EXPECT_EQ(r.joined, joined);
  const TDataSeq& ds = *proj.DatasetAt(0);
  EXPECT_EQ(proj.GroupOfSeq(ds, ds.SeqAt(ds.RowByName("a2"))->seqId), proj.GroupKeyByName("PopA"));
  EXPECT_TRUE(proj.IsOutgroup(ds, ds.RowByName("o1")));
  EXPECT_TRUE(proj.IsOutgroup(ds, ds.RowByName("o2")));
  for (const char* stray : {"outgroup", "OUTGROUPS", "PopB", "# sample"})
    EXPECT_LT(proj.GroupIndexByName(stray), 0) << stray;
  EXPECT_EQ(UnmatchedNames(r),
            "12 names match no sequence: n1, n2, n3, n4, n5, n6, n7, n8, n9, n10 and 2 more");
}

// Regions stand at columns; a GFF file written on its own gives letter positions, which the
// GFF filter turns back into columns. By hand, in "AC--GT-A": columns 5-8 hold letters 3-5;
// columns 3-6 begin on a gap, so they hold letters 3-4 (columns 5-6 when read back); in "-ACG"
// columns 2-4 are letters 1-3. The FASTA file's companion keeps the columns.
TEST(GffText, LetterPositionsReadBackThroughTheFilterToTheSameColumns) {
  RecordingServices svc;
  TDataSeq ds(svc);
  Fill(ds, {{"s1", "AC--GT-A"}, {"s2", "-ACG"}});
  ds.SeqAt(1)->AddSimpleRegion(5, 8, "", "c", kRegCds, 1);
  ds.SeqAt(1)->AddSimpleRegion(3, 6, "", "e", kRegExon, 0);
  ds.SeqAt(2)->AddSimpleRegion(2, 4, "", "g", kRegGene, 0);
  const std::string text = GffText(ds, GffPositions::Letters);
  EXPECT_EQ(text,
            "s1\tnodrix\tCDS\t3\t5\t.\t+\t0\t#\r\n"
            "s1\tnodrix\tExon\t3\t4\t.\t+\t.\t#\r\n"
            "s2\tnodrix\tGene\t1\t3\t.\t+\t.\t#\r\n");
  TDataSeq back(svc);
  Fill(back, {{"s1", "AC--GT-A"}, {"s2", "-ACG"}});
  EXPECT_EQ(Apply(back, text, svc, true), 2);
  EXPECT_EQ(RegsOf(*back.SeqAt(1)),
            (std::vector<Reg>{{5, 8, kRegCds, 1, false}, {5, 6, kRegExon, 0, false}}));
  EXPECT_EQ(RegsOf(*back.SeqAt(2)), (std::vector<Reg>{{2, 4, kRegGene, 0, false}}));
  EXPECT_NE(GffText(ds, GffPositions::Columns).find("s1\tnodrix\tCDS\t5\t8\t"), std::string::npos);
}
