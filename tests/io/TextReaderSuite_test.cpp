// SPDX-License-Identifier: GPL-3.0-or-later
// The suite every text reader runs: its canonical file, CR LF read as LF, character 26
// ignored, write-then-read gives the same rows, and every truncation reads without a crash
// and says why when nothing could be read.
#include <gtest/gtest.h>

#include <functional>

#include "io/AnnotatedFormats.h"
#include "io/IoCases.h"
#include "io/ReadFormats.h"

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
    EXPECT_EQ(rows, c.expected);
    EXPECT_EQ(MessageCount(svc), 0u);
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
