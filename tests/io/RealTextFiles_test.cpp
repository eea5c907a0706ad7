// SPDX-License-Identifier: GPL-3.0-or-later
// Files written by other programs: names, lengths and letters as they stand in the files
// (counted with awk and checked by eye), and a write and re-read that changes nothing.
#include <gtest/gtest.h>

#include "IoCases.h"
#include "io/IoTestFiles.h"

namespace {

// Holds what one row should be. Only the first and last letters are compared, so a long sequence
// is checked by its exact length plus both ends rather than spelled out in full.
struct Expected {
  std::string name;
  std::size_t length;
  std::string start;  // first letters
  std::string end;    // last letters
};

void ExpectRows(const Rows& rows, const std::vector<Expected>& expected) {
  // This is fatal, so a count mismatch stops the helper before the loop could index past the
  // shorter vector.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Each failure is labelled with the expected name, so a mismatch among several rows shows
    // which row it was.
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i].first, expected[i].name);
    EXPECT_EQ(rows[i].second.size(), expected[i].length);
    // On failure the whole letter string is printed, so the actual start or end can be read from
    // the log.
    EXPECT_TRUE(rows[i].second.starts_with(expected[i].start)) << rows[i].second;
    EXPECT_TRUE(rows[i].second.ends_with(expected[i].end)) << rows[i].second;
  }
}

// Works with any reader callable as reader(source, context, dataset) returning bool. The rows are
// returned even if the read fails, so the caller's row checks still run and report what was read.
template <typename Reader>
Rows ReadFile(Reader reader, const std::string& file, RecordingServices& svc) {
  const std::string text = ReadTestFile(file);
  // Flags an empty text by file name, so a file that yields nothing is reported as such instead of
  // surfacing only as a row count of zero.
  EXPECT_FALSE(text.empty()) << file;
  TDataSeq ds(svc);
  ReadContext ctx(svc, file);
  // The shared services object collects messages from every read in a test, so one message check
  // at the end of the test covers all of them.
  EXPECT_TRUE(reader(MemorySource(text), ctx, ds));
  return RowsOf(ds);
}

// Writes the rows with the writer and reads them back with the reader.
template <typename Writer, typename Reader>
Rows WriteAndRead(const Rows& rows, Writer writer, Reader reader, RecordingServices& svc) {
  // Fills a fresh dataset from the rows, writes it to text, and reads that text into a second
  // dataset. The caller compares the result with its input, so equality means the write and
  // re-read lost or changed nothing.
  TDataSeq ds(svc);
  Fill(ds, rows);
  const std::string text = writer(ds);
  TDataSeq back(svc);
  ReadContext ctx(svc, "rewritten");
  EXPECT_TRUE(reader(MemorySource(text), ctx, back));
  return RowsOf(back);
}

// Wraps OpenFasta in a plain three-argument function so it can be passed as a Reader. The quality
// test below calls OpenFasta directly with a fourth argument.
bool ReadFastaFn(const ByteSource& s, ReadContext& c, TDataSeq& d) {
  return OpenFasta(s, c, d);
}
// Fixes FastaText's second argument at false, the same value the quality test passes.
std::string FastaFn(const TDataSeq& d) {
  return FastaText(d, false);
}
std::string PhylipFn(const TDataSeq& d) {
  return PhylipText(d);
}

}  // namespace

TEST(RealFastaFiles, WholeHeadersAreNamesAndWrappedLinesJoin) {
  RecordingServices svc;
  const Rows f002 = ReadFile(ReadFastaFn, "f002", svc);
  // The first name keeps the whole header line, including a second identifier, so the header is
  // not cut at the first blank. Its 633 letters come from wrapped lines joined into one row.
  ExpectRows(f002,
             {{"gi|1348912|gb|G26680|G26680 human STS STS_D11729.^Agi|1396336|gb|G27617|G27617 "
               "human STS SHGC-32648.",
               633, "CGGACCAGACGGACACAGGG", "NTGGTTTNA"},
              {"gi|1348917|gb|G26685|G26685 human STS STS_D11734.", 413, "CGGAGCCAGCGAGCATATGC",
               "GGNGGTNNNGAAA"},
              {"gi|1592936|gb|G29385|G29385 human STS SHGC-32652", 471, "GATCAAATCTGCACTGTGTC",
               "AATAAAACAANTTNNTTTTTT"}});
  EXPECT_EQ(WriteAndRead(f002, FastaFn, ReadFastaFn, svc), f002);

  // CR LF line ends.
  const Rows elder = ReadFile(ReadFastaFn, "elderberry.nu", svc);
  ExpectRows(elder, {{"gi|4218935|gb|AF074388.1|AF074388 Sambucus nigra hevein-like protein "
                      "HLPf gene, partial cds",
                      2050, "ATGAAGTTAAGCACTCTTCTC", "CATCAAAATGTCTGTCGTTT"}});
  EXPECT_EQ(WriteAndRead(elder, FastaFn, ReadFastaFn, svc), elder);
  // Checked once, after both reads and both round trips, since all of them share svc.
  EXPECT_TRUE(svc.messages.errors.empty());
}

TEST(RealFastaFiles, QualityCompanionGivesOneValuePerLetter) {
  RecordingServices svc;
  TDataSeq ds(svc);
  ReadContext ctx(svc, "example.fasta");
  const std::string fasta = ReadTestFile("example.fasta"), qual = ReadTestFile("example.qual");
  MemorySource q(qual);
  // The quality text goes in as the first member of the fourth argument; the row checks below show
  // the FASTA letters are read as usual alongside it.
  ASSERT_TRUE(OpenFasta(MemorySource(fasta), ctx, ds, {&q, nullptr, {}}));
  ExpectRows(RowsOf(ds), {{"EAS54_6_R1_2_1_413_324", 25, "CCCTTCTTGTC", "TTTCTCC"},
                          {"EAS54_6_R1_2_1_540_792", 25, "TTGGCAGG", "GGATCA"},
                          {"EAS54_6_R1_2_1_443_348", 25, "GTTGCTTC", "GGGGGGG"}});
  // Twenty-five values for the 25 letters of row 1.
  const std::vector<std::uint8_t> first = {26, 26, 18, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26,
                                           26, 26, 22, 26, 26, 26, 26, 26, 26, 26, 23, 23};
  // Rows are numbered from 1, here and in the loop further down.
  EXPECT_EQ(ds.SeqAt(1)->quality, first);
  // The last value of row 3, so the third record's qualities are checked to its end.
  EXPECT_EQ(ds.SeqAt(3)->quality.back(), 18);
  // The quality file the writer makes reads back the same values.
  const std::string qualText = FastaQualityText(ds), fastaText = FastaText(ds, false);
  MemorySource again(qualText);
  TDataSeq back(svc);
  ASSERT_TRUE(OpenFasta(MemorySource(fastaText), ctx, back, {&again, nullptr, {}}));
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(back.SeqAt(row)->quality, ds.SeqAt(row)->quality);
}

TEST(RealFastaFiles, Gff3AnnotatesTheNamedSequence) {
  RecordingServices svc;
  TDataSeq ds(svc);
  // ctg123 is given 9000 letters, so the gene ending at 9000 lies within it. "other" is a sequence
  // the file never names.
  Fill(ds, {{"ctg123", std::string(9000, 'A')}, {"other", "ACGT"}});
  const std::string gff = ReadTestFile("eden1.gff3");
  MemorySource g(gff);
  ReadContext ctx(svc, "eden1.gff3");
  // Expected to report 1, matching the single sequence the file annotates; row 2 stays without
  // regions.
  EXPECT_EQ(ApplyGff(g, ctx, ds, false), 1);
  const auto& regions = ds.SeqAt(1)->regions;
  ASSERT_EQ(regions.size(), 23u);  // 23 feature lines, the two "##" lines are comments
  EXPECT_EQ(regions[0].regType, kRegGene);
  EXPECT_EQ(regions[0].regStart, 1000);
  EXPECT_EQ(regions[0].regEnd, 9000);
  EXPECT_EQ(regions[1].regType, kRegMisc);  // TF_binding_site
  EXPECT_EQ(regions[2].regType, kRegMRna);
  // RegsOf turns region 19 into a Reg; for this CDS the fourth field holds 3.
  EXPECT_EQ(RegsOf(*ds.SeqAt(1))[18], (Reg{5000, 5500, kRegCds, 3, false}));  // phase 1
  EXPECT_TRUE(ds.SeqAt(2)->regions.empty());
}

TEST(RealPhylipAndMegaFiles,
     InterleavedSequentialAndStrictFilesReadAlikeAndMegaNamesAreTheFirstWord) {
  RecordingServices svc;
  const std::vector<Expected> proteins = {
      {"CYS1_DICDI", 384, "-----MKVILLFVLAVFTVFVSS", "CGVSNFVSTSII--"},
      {"ALEU_HORVU", 384, "MAHARVLLLALAVLATAAVAVASSSSFADS", "CAIATCASYPVVAA"},
      {"CATH_HUMAN", 384, "------MWATLPLLCAGAWLLGV", "CGLAACASYPIPLV"}};
  const Rows interlaced = ReadFile(OpenPhylip, "interlaced.phy", svc);
  ExpectRows(interlaced, proteins);
  // The sequential file must give exactly the rows of the interleaved one, names and letters
  // alike.
  EXPECT_EQ(ReadFile(OpenPhylip, "sequential.phy", svc), interlaced);
  EXPECT_EQ(WriteAndRead(interlaced, PhylipFn, OpenPhylip, svc), interlaced);

  // A second PHYLIP file read with the same reader, this time with DNA letters.
  const Rows dna = ReadFile(OpenPhylip, "dna.phylip", svc);
  ExpectRows(dna, {{"MSFM1", 120, "ACGTACGTACGTACGTACGTACGT", "ACGTACGTACGTACGTACGT"},
                   {"MSFM2", 120, "ACGTACGTACGTACGTACGT----ACGT", "ACGTACGTTGCAACGTACGT"},
                   {"MSFM3", 120, "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTCGTA",
                    "ACGTACGTACGTACGTACGT"}});
  EXPECT_EQ(WriteAndRead(dna, PhylipFn, OpenPhylip, svc), dna);
  EXPECT_EQ(MessageCount(svc), 0u) << svc.messages.errors.front();
  const std::vector<Expected> expected = {{"mouse", 36, "AATTTTTACCCCGGGGGGAGG", "ACCCCGGGGGG"},
                                          {"human", 36, "AACCCTTACCCCGGGGGGAGG", "ACCCCGGGGGG"},
                                          {"cat", 36, "AATTTTTACAAAGGGGGGAGG", "ACCCCGGGGGG"}};
  // Each expected MEGA name is a single word, however the file writes the rest of its line.
  const Rows one = ReadFile(OpenMega, "test1.mega", svc);
  ExpectRows(one, expected);
  // A second MEGA file that must read to exactly the same rows as the first.
  EXPECT_EQ(ReadFile(OpenMega, "test2.mega", svc), one);
  EXPECT_EQ(WriteAndRead(one, MegaText, OpenMega, svc), one);
  EXPECT_EQ(MessageCount(svc), 0u);
}

TEST(RealNexusFiles, QuotedNamesNestedCommentsAndInterleavedBlocks) {
  RecordingServices svc;
  TDataProj proj(svc);
  ReadContext ctx(svc, "test_Nexus_input.nex");
  const std::string text = ReadTestFile("test_Nexus_input.nex");
  ASSERT_TRUE(OpenNexus(MemorySource(text), ctx, proj));
  // All nine taxa must land in one dataset.
  ASSERT_EQ(proj.DatasetCount(), 1);
  const Rows rows = RowsOf(*proj.DatasetAt(0));
  // Quoted names keep their blanks, apostrophe, brackets and punctuation. The brackets inside a
  // quoted name are not taken as a comment.
  ExpectRows(rows, {{"t1", 48, "A-C-G-Tc-gtgtgtgctct-t-t------ac", "gtgtgtgctct-t-t"},
                    {"t2 the name", 48, "A-C-GcTc-gtg-----tct-t-t----acac", "-gtg-----tct-t-t"},
                    {"isn'that [a] strange name?", 48, "A-CcGcTc-gtgtgtgct------", "gct------"},
                    {"one should be punished, for (that)!", 48, "A-C-G-T---", "------"},
                    // "??" split so that no trigraph warning fires.
                    {"t5", 48,
                     "A-C?G-T?--acgt?"
                     "?-?"
                     "?"
                     "?-?"
                     "?"
                     "?--?"
                     "?---?",
                     "-?"
                     "?"
                     "?-?"
                     "?"
                     "?"},
                    {"t6", 48, "AcCaGtTc-?--aaaaaaaa-a-aacgactac", "a-a"},
                    {"t7", 48,
                     "A?C-GgTg-ggggggggggg-g-g?"
                     "?--?ggg",
                     "g-g"},
                    {"t8", 48, "AtCtGtTt-ttttttttttt-?-?tttttttt", "t-?-?"},
                    {"t9", 48, "cccccccc-cccccccccccNc-ccccccccc", "cccccccccccNc-c"}});
  EXPECT_TRUE(svc.messages.errors.empty()) << svc.messages.errors.front();
  // Five taxon sets become groups next to the outgroup group.
  EXPECT_EQ(proj.GroupCount(), 6);

  TDataProj again(svc);
  ReadContext ctx2(svc, "again.nex");
  // Writes dataset 0 only and reads it into a separate project, so the comparison tests the
  // writer's quoting of these names.
  const std::string written = NexusText(proj, 0);
  ASSERT_TRUE(OpenNexus(MemorySource(written), ctx2, again));
  EXPECT_EQ(RowsOf(*again.DatasetAt(0)), rows);
}

// A real codon set (Biopython's test file): non-coding columns, then a coding run read as coding.
TEST(RealNexusFiles, CodonPositionSetsGiveRegions) {
  RecordingServices svc;
  TDataProj proj(svc);
  ReadContext ctx(svc, "codonposset.nex");
  const std::string text = ReadTestFile("codonposset.nex");
  ASSERT_TRUE(OpenNexus(MemorySource(text), ctx, proj));
  const TDataSeq& ds = *proj.DatasetAt(0);
  ExpectRows(RowsOf(ds), {{"Aegotheles", 22, "AAAAAGGCATTGTGGTGGGAAT", "T"},
                          {"Aerodramus", 22, "?????????TTGTGGTGGGAAT", "T"}});
  // Both rows get the same two regions: columns 1..10 as intron and 11..22 as CDS with fourth
  // field 1.
  for (int row = 1; row <= 2; ++row)
    EXPECT_EQ(RegsOf(*ds.SeqAt(row)),
              (std::vector<Reg>{{1, 10, kRegIntron, 0, false}, {11, 22, kRegCds, 1, false}}));
  EXPECT_TRUE(svc.messages.errors.empty());
}

TEST(RealClustalAndPirFiles, BlocksJoinAndPirNamesFollowTheTypeCode) {
  RecordingServices svc;
  const Rows clustalw = ReadFile(OpenClustal, "clustalw.aln", svc);
  // Names stand as the Clustal file gives them, so the first ends mid-accession.
  ExpectRows(clustalw,
             {{"gi|4959044|gb|AAD34209.1|AF069", 601, "MENSDSNDKGSDQSAAQRRSQ", "RRAVLSSGNRESVV"},
              {"gi|671626|emb|CAA85685.1|", 601, "---------MSPQTETKASVGFKAG", "FEFPAMD---"}});
  // Clustal rows are written as FASTA, so the FASTA writer must keep these long names whole.
  EXPECT_EQ(WriteAndRead(clustalw, FastaFn, ReadFastaFn, svc), clustalw);

  const Rows opuntia = ReadFile(OpenClustal, "opuntia.aln", svc);
  ASSERT_EQ(opuntia.size(), 7u);
  EXPECT_EQ(opuntia[0].first, "gi|6273285|gb|AF191659.1|AF191");
  EXPECT_EQ(opuntia[6].first, "gi|6273291|gb|AF191665.1|AF191");
  // Every one of the seven rows has 156 letters once all blocks are joined.
  for (const auto& row : opuntia) EXPECT_EQ(row.second.size(), 156u) << row.first;
  EXPECT_TRUE(opuntia[0].second.starts_with("TATACATTAAAGAAGGGGGATGCGGATAAATGGA"));
  EXPECT_TRUE(opuntia[4].second.ends_with("ACCAGA"));
  EXPECT_EQ(WriteAndRead(opuntia, FastaFn, ReadFastaFn, svc), opuntia);

  const Rows dna = ReadFile(OpenClustal, "dna.clustal", svc);
  // Two readers on two formats of the same alignment must agree row for row.
  EXPECT_EQ(dna, ReadFile(OpenPhylip, "dna.phylip", svc));  // the same alignment
  EXPECT_TRUE(svc.messages.errors.empty());
  const Rows rows = ReadFile(OpenPir, "DMA_nuc.pir", svc);
  // The names come from the line after the type code, and the lengths differ per row.
  ExpectRows(rows, {{"HLA:HLA00485", 786, "ATGGGTCATGAACAGAACCAAGG", "TTGCTCAGGTGACTGA"},
                    {"HLA:HLA00486", 564, "CTCCTACTCCAATGTGGCCA", "AATTGCCTATTGGG"},
                    {"HLA:HLA00487", 279, "GGGTTTCCTATCGCTGAAGT", "TTGCCTATTGG"},
                    {"HLA:HLA00488", 279, "GGGTTTCCTATCGCTGAAGT", "TTGCCTATTGG"}});
  // No text from the header or the line after it may end up among the letters.
  for (const auto& row : rows) EXPECT_FALSE(Contains(row.second, "HLA"));
  EXPECT_EQ(WriteAndRead(rows, FastaFn, ReadFastaFn, svc), rows);
  EXPECT_EQ(MessageCount(svc), 0u);
}
