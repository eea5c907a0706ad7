// SPDX-License-Identifier: GPL-3.0-or-later
// MAQ and Eland readers, the seed-and-check mapper, the FASTQ scaffold converter and the open
// dispatcher's codes for them.
#include <gtest/gtest.h>

#include <tuple>

#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/IoDesk.h"
#include "io/IoTestFiles.h"
#include "io/ReadFormats.h"
#include "io/TextFormatSupport.h"

namespace {

std::string Tabbed(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
  return line + "\n";
}

// An Eland export line: X, Y, letters, contig, position, strand and filter in their fields.
std::string ElandLine(const std::string& x, const std::string& y, const std::string& letters,
                      const std::string& contig, const std::string& pos, const std::string& strand,
                      const std::string& filter) {
  return Tabbed({"M1",   "1", "1",    "1", x,  y,  "0", "1", letters, "BBBB", "",
                 contig, pos, strand, "",  "", "", "",  "",  "",      "",     filter});
}

// 300 letters of a fixed pseudo-random text, lower case (the mapper upper-cases references).
std::string RandomReference(std::uint32_t seed, int length) {
  std::string s(static_cast<std::size_t>(length), 'a');
  for (char& c : s) {
    seed = seed * 134775813u + 1u;
    c = "acgt"[seed >> 30];
  }
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

int Map(const std::string& reads, TDataProj& proj, RecordingServices& svc) {
  ReadContext ctx(svc, "reads.txt");
  return MapReads(MemorySource(reads), ctx, proj);
}

}  // namespace

TEST(OpenMaqEland, ReadsArePlacedOnTheDatasetOfTheirReferenceAndTurnedByStrand) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddReference(proj, "chr1", "GGGGACGTGG");
  std::vector<std::string> f(16, "0");
  f[0] = "r1", f[1] = "chr1", f[2] = "5", f[14] = "ACGT";
  std::string text = Tabbed(f);
  f[0] = "r2", f[1] = "chr9", f[2] = "2", f[14] = "TT";
  text += "\n" + Tabbed(f);
  ReadContext ctx(svc, "x.map");
  EXPECT_EQ(OpenMaq(MemorySource(text), ctx, proj, false), 2);
  EXPECT_EQ(RowsOf(*proj.DatasetAt(0)), (Rows{{"chr1", "GGGGACGTGG"}, {"r1", "----ACGT"}}));
  EXPECT_EQ(RowsOf(*proj.DatasetByName("chr9")), (Rows{{"r2", "-TT"}}));
  // Eland: passed reads are placed and turned by strand.
  const std::string eland = ElandLine("10", "20", "ACGT", "ctg1", "3", "F", "Y") +
                            ElandLine("11", "21", "AACC", "ctg1", "5", "R", "Y") +
                            ElandLine("12", "22", "TTTT", "ctg1", "1", "F", "N") +
                            ElandLine("13", "23", "GGGG", "ctg9", "1", "F", "Y") +
                            ElandLine("14", "24", "CCCC", "", "", "", "Y");
  for (const bool referencesOnly : {false, true}) {
    SCOPED_TRACE(referencesOnly);
    RecordingServices svc;
    TDataProj proj(svc);
    AddReference(proj, "ctg1", "TTACGTTT");
    ReadContext ctx(svc, "x_export.txt");
    EXPECT_EQ(OpenEland(MemorySource(eland), ctx, proj, referencesOnly), referencesOnly ? 2 : 3);
    EXPECT_EQ(RowsOf(*proj.DatasetAt(0)),
              (Rows{{"ctg1", "TTACGTTT"}, {"X:10_Y:20", "--ACGT"}, {"X:11_Y:21", "----GGTT"}}));
    // The unplaced read leaves no empty dataset behind.
    EXPECT_EQ(proj.DatasetCount(), referencesOnly ? 1 : 2);
  }
}

TEST(ReadLayout, BadCoordinatesAndHugeLayoutsRefuseTheFileAtTheirLine) {
  enum Format { kSam, kMaq, kEland };
  const auto record = [](Format format, const std::string& pos) {
    if (format == kSam) return "r\t0\tchr\t" + pos + "\t60\t4M\t*\t0\t0\tACGT\t*\n";
    if (format == kEland) return ElandLine("1", "2", "ACGT", "chr", pos, "F", "Y");
    std::vector<std::string> f(16, "0");
    f[0] = "r", f[1] = "chr", f[2] = pos, f[14] = "ACGT";
    return Tabbed(f);
  };
  const std::string far = "1999999999";
  const std::string sq5000 = "@SQ\tSN:chr\tLN:5000\n", sq2g = "@SQ\tSN:chr\tLN:2000000000\n";
  // Three 4-letter reads at 1, 1 and 1999999999: the last makes 3 rows x (1999999998 + 4)
  // columns = 6000000006 letters, past 2^30 = 1073741824.
  const std::string threeReads =
      "3 rows x 2000000002 columns (6000000006 letters in all), more "
      "than the limit of 1073741824 letters (1 GiB)";
  struct Case {
    const char* what;
    Format format;
    std::string text;
    bool reference;  // the 10-letter reference "chr" was read first
    int answer;      // to the size question: -1 none asked, 0 No, 1 Yes
    int result;
    std::string message;  // after "x, line "; empty: none
  };
  const auto refused = [](const char* what, Format format, std::string text, bool reference,
                          const std::string& message) {
    return Case{what, format, std::move(text), reference, -1, -1, message};
  };
  const std::string huge = sq2g + record(kSam, "1") + record(kSam, "1") + record(kSam, far);
  const std::vector<Case> cases = {
      refused("sam past its @SQ length", kSam, sq5000 + record(kSam, "100") + record(kSam, far),
              false, "3: position 1999999999 lies outside reference chr (length 5000)"),
      refused("maq past the reference read first", kMaq, record(kMaq, "11"), true,
              "1: position 11 lies outside reference chr (length 10)"),
      refused("eland past the reference read first", kEland, record(kEland, far), true,
              "1: position 1999999999 lies outside reference chr (length 10)"),
      refused("sam POS not a number", kSam, record(kSam, "12x"), false,
              "1: POS 12x is not a whole number"),
      refused("sam POS negative", kSam, record(kSam, "-3"), false, "1: POS -3 is below 0"),
      refused("sam @SQ without a length", kSam, "@SQ\tSN:chr\tLN:\n" + record(kSam, "1"), false,
              "1: @SQ LN is missing"),
      refused("maq position 0", kMaq, record(kMaq, "0"), false,
              "1: position (field 3) 0 is below 1"),
      refused("eland position not a number", kEland, record(kEland, "7.5"), false,
              "1: position (field 13) 7.5 is not a whole number"),
      refused("sam past the last column", kSam, record(kSam, "3000000000"), false,
              "1: position 3000000000 lies beyond column 2147483647, the last a row can hold"),
      refused("maq huge layout, reference unknown", kMaq,
              record(kMaq, "1") + record(kMaq, "1") + record(kMaq, far), false,
              "3: the reads lay out " + threeReads +
                  ", and the length of reference chr is not known to vouch for their positions "
                  "(open the reference sequences first)"),
      {"sam huge layout inside its reference, declined", kSam, huge, false, 0, -1,
       "4: the reads lay out " + threeReads},
      {"sam huge layout inside its reference, agreed", kSam, huge, false, 1, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingServices svc;
    if (c.answer >= 0) svc.messages.answers = {c.answer == 1};
    TDataProj proj(svc);
    if (c.reference) AddReference(proj, "chr", "ACGTACGTAC");
    const int before = proj.DatasetCount();
    ReadContext ctx(svc, "x");
    const MemorySource src(c.text);
    const int result = c.format == kSam   ? OpenSam(src, ctx, proj, false)
                       : c.format == kMaq ? OpenMaq(src, ctx, proj, false)
                                          : OpenEland(src, ctx, proj, false);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(svc.messages.errors, c.message.empty()
                                       ? std::vector<std::string>{}
                                       : std::vector<std::string>{"x, line " + c.message});
    EXPECT_EQ(svc.messages.RefusedCount(), c.result < 0 ? 1 : 0);
    ASSERT_EQ(svc.messages.questions.size(), c.answer >= 0 ? 1u : 0u);
    if (c.answer >= 0) {  // the question names the size
      EXPECT_TRUE(svc.messages.questions[0].starts_with(
          "The reads lay out 3 rows x 2000000002 columns (6000000006 letters) by line 4 of x"));
    }
    // A refused file leaves nothing behind: no dataset, no read on the reference.
    if (c.result < 0) {
      ASSERT_EQ(proj.DatasetCount(), before);
      if (c.reference) {
        EXPECT_EQ(proj.DatasetAt(0)->Count(), 1);
      }
    }
  }
}

TEST(MapReads, FastqReadsAreSeededOnBothStrandsOfLongReferences) {
  const std::string fastq = ReadTestFile("example.fastq");
  const std::string read1 = "CCCTTCTTGTCTTCAGCGTTTCTCC", read2 = "TTGGCAGGCCAAGGCCGATGGATCA";
  // Read 3 differs at letter 3, which breaks its first seed (letters 1..15); the second seed
  // (letters 9..23: 25 / 3 = 8) finds it. A third seed (17..31) does not fit in 25 letters.
  std::string read3 = "GTTGCTTCTGGCGTGGGTGGGGGGG";
  read3[2] = 'A';
  std::string ref = RandomReference(11, 300);
  ref.replace(40, 25, read1);
  ref.replace(120, 25, ReverseComplement(read2));
  ref.replace(200, 25, read3);
  RecordingServices svc;
  TDataProj proj(svc);
  TDataSeq& ds = AddReference(proj, "ref", ref);
  AddReference(proj, "short", read1 + std::string(150, 'A'));  // under 200 letters: no reference
  EXPECT_EQ(Map(fastq, proj, svc), 3);
  EXPECT_EQ(svc.messages.notices, Lines("Mapped 3 sequences"));
  EXPECT_EQ(ds.SeqAt(1)->letters, Upper(ref));
  ASSERT_EQ(ds.Count(), 4);
  EXPECT_EQ(ds.SeqAt(2)->seqName, "ref_EAS54_6_R1_2_1_413_324");
  EXPECT_EQ(ds.SeqAt(2)->columnShift, 40);
  EXPECT_EQ(ds.SeqAt(2)->seqComment, ";;3;;;;;;;;;;;;7;;;;;;;88");  // the whole quality line
  // On the reverse strand the read is turned to the reference's strand.
  EXPECT_EQ(ds.SeqAt(3)->letters, ReverseComplement(read2));
  EXPECT_EQ(ds.SeqAt(3)->columnShift, 120);
  EXPECT_EQ(ds.SeqAt(4)->columnShift, 200);
  EXPECT_EQ(proj.DatasetAt(1)->Count(), 1);
}

TEST(MapReads, SeedsStartAtOneAndAtOneAndTwoThirdsAndMustFitTheRead) {
  const std::string ref = Upper(RandomReference(5, 300));
  const auto mutated = [&](int from, int length, std::initializer_list<int> letters) {
    std::string read =
        ref.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(length));
    for (const int p : letters) {
      char& c = read[static_cast<std::size_t>(p - 1)];
      c = c == 'A' ? 'C' : 'A';
    }
    return read;
  };
  const struct {
    const char* what;
    std::string read;
    int shift;  // -1: not placed
  } cases[] = {
      // 30 letters: seeds at letters 1, 11 and 21; letter 10 breaks only the first.
      {"second seed at letter 11", mutated(101, 30, {10}), 100},
      // Letters 3 and 13 break seeds 1 and 2; a seed at 21 would need letters 21..35.
      {"third seed does not fit", mutated(101, 30, {3, 13}), -1},
      // 45 letters: seeds at 1, 16 and 31.
      {"third seed at letter 31", mutated(151, 45, {2, 20}), 150},
      // The second seed finds the reference's first letters 10 letters into the read: the window
      // would begin before the reference.
      {"window before the reference", "CCCCCCCCCC" + ref.substr(0, 20), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingServices svc;
    TDataProj proj(svc);
    TDataSeq& ds = AddReference(proj, "ref", ref);
    EXPECT_EQ(Map(c.read + "\n", proj, svc), c.shift < 0 ? 0 : 1);
    if (c.shift >= 0) {
      ASSERT_EQ(ds.Count(), 2);
      EXPECT_EQ(ds.SeqAt(2)->columnShift, c.shift);
      EXPECT_EQ(ds.SeqAt(2)->seqName, "ref_read_1");
    }
  }
}

// The three files go where the FASTA file is chosen (a folder of their own here), never beside
// the FASTQ file.
TEST(ConvertFastq, ScaffoldRecordsBecomeFastaDecimalQualitiesAndNames) {
  TestFolder dir("fastq");
  std::filesystem::create_directories(dir.File("out"));
  // Record 1 spans two letter lines and two quality lines; its second quality line begins with
  // "@" while quality is still owed, and its qualities 29 (">") would end a FASTA record if
  // written as characters.
  const std::string path = dir.Write("scaf.fq",
                                     "@scaffold1 len=12\nACGTAC\nGTACGT\n+\n>>>>>>\n@@@@@@\n"
                                     "@scaffold2\r\nNNNN\r\n+\r\n!!!I\r\n\n"
                                     "@scaffold3\nACG\n+scaffold3\n#$%\n");
  RecordingServices svc;
  const FastqConversion out = ConvertFastq(path, dir.File("out/conv.fasta"), svc);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.records, 3);
  EXPECT_EQ(out.qualityPath, dir.File("out/conv.qual"));
  EXPECT_EQ(out.namesPath, dir.File("out/conv_names.txt"));
  for (const char* beside : {"scaf.fa", "scaf.qual", "scaf_names.txt"})
    EXPECT_FALSE(std::filesystem::exists(dir.File(beside))) << beside;
  EXPECT_EQ(TestFolder::Read(dir.File("out/conv.fasta")),
            ">scaffold1 len=12\r\nACGTACGTACGT\r\n>scaffold2\r\nNNNN\r\n>scaffold3\r\nACG\r\n");
  EXPECT_EQ(TestFolder::Read(dir.File("out/conv.qual")),
            ">scaffold1 len=12\r\n29 29 29 29 29 29 31 31 31 31 31 31 \r\n"
            ">scaffold2\r\n0 0 0 40 \r\n>scaffold3\r\n2 3 4 \r\n");
  EXPECT_EQ(TestFolder::Read(dir.File("out/conv_names.txt")),
            "scaffold1 len=12\r\nscaffold2\r\nscaffold3\r\n");
  // The FASTA reader takes the quality file as its companion.
  TDataSeq ds(svc);
  ReadContext ctx(svc, dir.File("out/conv.fasta"));
  ASSERT_TRUE(OpenFastaFile(ctx, ds));
  EXPECT_EQ(ds.SeqAt(1)->quality,
            (std::vector<std::uint8_t>{29, 29, 29, 29, 29, 29, 31, 31, 31, 31, 31, 31}));
  EXPECT_EQ(ds.SeqAt(2)->quality, (std::vector<std::uint8_t>{0, 0, 0, 40}));
  // An output that is the FASTQ file itself: nothing is written.
  const FastqConversion self = ConvertFastq(path, path, svc);
  EXPECT_FALSE(self.ok);
  EXPECT_EQ(svc.messages.errors.back(), path + " is the FASTQ file itself; nothing was written");
  EXPECT_EQ(TestFolder::Read(dir.File("scaf.fq")).substr(0, 17), "@scaffold1 len=12");
}

TEST(OpenDataFileReads, SamWithAReferenceFileKeepsToItsReferences) {
  TestFolder dir("samdispatch");
  const std::string fasta = dir.Write("refs.fasta", ">chr1 first\nGGACGTGG\n>chr2\nTTTTTTTT\n");
  const std::string sam = dir.Write("x.sam",
                                    "r1\t0\tchr1\t3\t60\t4M\t*\t0\t0\tACGT\t*\n"
                                    "r2\t0\tchr3\t1\t60\t2M\t*\t0\t0\tAC\t*\n");
  Desk d;
  OpenOptions options;
  options.askReference = true;
  options.chooseReferenceFile = [&] { return fasta; };
  EXPECT_TRUE(DispatchFile(sam, kCodeSam, options, &d.window, d.svc).handled);
  ASSERT_EQ(d.proj.DatasetCount(), 2);  // chr1 and chr2 from the FASTA file, no chr3
  EXPECT_EQ(RowsOf(*d.proj.DatasetAt(0)), (Rows{{"chr1 first", "GGACGTGG"}, {"r1", "--ACGT"}}));
  // Without a reference step the SAM file's own references become datasets.
  TDataProj plain(d.svc);
  OpenWindow plainWindow(plain);
  EXPECT_EQ(DispatchFile(sam, kCodeSam, {}, &plainWindow, d.svc).sequencesAdded, 2);
  EXPECT_EQ(DispatchFile(dir.File("none.sam"), kCodeSam, {}, &plainWindow, d.svc).sequencesAdded,
            0);
  EXPECT_EQ(d.svc.messages.notices,
            std::vector<std::string>{"Can not open file \r\n" + dir.File("none.sam")});
}

TEST(OpenDataFileReads, MapperAndElandAskFirstAndTheMapperNeedsReferences) {
  TestFolder dir("mapdispatch");
  const std::string reads = dir.Write("reads.txt", "ACGTACGTACGTACGTACGT\n");
  Desk d;
  d.window.caption = "w1";
  EXPECT_TRUE(DispatchFile(reads, kCodeMapIllumina, {}, &d.window, d.svc).handled);
  EXPECT_EQ(d.svc.messages.questions,
            Lines("Open fasta file with reference sequence(s) to use for mapping Illumina reads?"));
  EXPECT_EQ(d.svc.messages.notices, Lines("This input option requires reference sequence(s) to map "
                                          "Illumina reads. Aborting..."));
  AddReference(d.proj, "ref", RandomReference(3, 250) + "ACGTACGTACGTACGTACGT");
  d.svc.messages.questions.clear();
  d.svc.messages.answers = {true};
  EXPECT_EQ(DispatchFile(reads, kCodeMapIllumina, {}, &d.window, d.svc).sequencesAdded, 1);
  EXPECT_EQ(d.svc.messages.questions.back(),
            "Nodrix is about to start mapping Illumina reads to sequences in data window \r\n"
            "w1\r\nThis may take a long time. Proceed anyway?");
  const std::string eland = dir.Write("e.txt", ElandLine("1", "2", "ACGT", "ref", "1", "F", "Y"));
  d.svc.messages.questions.clear();
  d.svc.messages.answers = {true, false};  // limited to mapped reads; then No to proceeding
  EXPECT_EQ(DispatchFile(eland, kCodeEland, {}, &d.window, d.svc).sequencesAdded, 0);
  EXPECT_EQ(d.svc.messages.questions.back(),
            "Nodrix is about to open Illumina reads Eland-mapped to sequences in data window "
            "\r\nw1\r\nThis may take a long time. Proceed anyway?");
}

// SAM: CIGAR placement, reads on their references, opened insertion columns, the reads of one
// reference and the column-type test. Expected layouts are worked out by hand from the CIGAR.
namespace {

// One SAM record; fields 5, 8, 9 and 11 are filler.
std::string Record(const std::string& name, int flag, const std::string& ref, int pos,
                   const std::string& cigar, const std::string& seq,
                   const std::string& quality = "*", const std::string& rnext = "*") {
  return name + "\t" + std::to_string(flag) + "\t" + ref + "\t" + std::to_string(pos) + "\t60\t" +
         cigar + "\t" + rnext + "\t0\t0\t" + seq + "\t" + quality + "\n";
}

TSeq ReadWith(const std::string& cigar, const std::string& seq) {
  TSeq read("r", seq);
  (void)ApplyCigar(cigar, read);
  return read;
}

int ReadSam(const std::string& text, TDataProj& proj, RecordingServices& svc,
            bool referencesOnly = false) {
  ReadContext ctx(svc, "x.sam");
  return OpenSam(MemorySource(text), ctx, proj, referencesOnly);
}

// Column layout of a row: its shift as leading blanks, then its letters.
std::string Layout(const TSeq& s) {
  return std::string(static_cast<std::size_t>(s.columnShift), ' ') + s.letters;
}

}  // namespace

TEST(ApplyCigar, SoftClipsMarkPoorQualityAndDeletionsSkipsAndMatchesPlaceLetters) {
  const TSeq clipped = ReadWith("5S20M", std::string(25, 'A'));
  EXPECT_EQ(clipped.poorQualityLeft, 5);
  // 5S10M2D5M: the gaps stand before letter 16, the first after the 15 consumed.
  EXPECT_EQ(ReadWith("5S10M2D5M", "AAAAACCCCCCCCCCGGGGG").letters, "AAAAACCCCCCCCCC--GGGGG");
  // A final clip: good quality ends at the last aligned letter (10 + the 2 gap letters).
  const TSeq tail = ReadWith("4M2D6M3S", "ACGTACGTACGTA");
  EXPECT_EQ(tail.letters, "ACGT--ACGTACGTA");
  EXPECT_EQ(tail.poorQualityRight, 12);
  // Lower-case operations count; a letter without a count, H and unknown ones do not.
  EXPECT_EQ(ReadWith("2m1dH3Q2m", "AAGG").letters, "AA-GG");
  // "=" and "X" consume columns: the deletion comes after all ten letters, not at the start.
  EXPECT_EQ(ReadWith("5=1X4=2D3M", "AAAAACGGGGTTT").letters, "AAAAACGGGG--TTT");
  // A reference skip (N) keeps the letters after it in their columns, as a deletion does.
  EXPECT_EQ(ReadWith("3M2N2M", "AAACC").letters, "AAA--CC");
  // 3M2I2D3M1I2M: the gaps go after AAA and the inserted CC; the insertions are recorded at
  // reference columns 3 and 3 + 2 + 3 = 8, not counting inserted letters.
  TSeq read("r", "AAACCGGGTAA");
  EXPECT_TRUE(ApplyCigar("3M2I2D3M1I2M", read));
  EXPECT_EQ(read.letters, "AAACC--GGGTAA");
  EXPECT_EQ(read.insertions, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}, {8, 1}}));
  // An insertion longer than the letters left is cut to them.
  TSeq shortRead("r", "AAC");
  EXPECT_TRUE(ApplyCigar("2M5I", shortRead));
  EXPECT_EQ(shortRead.insertions, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 1}}));
}

TEST(OpenSam, ClippedReadsArePlacedByTheirFirstAlignedLetter) {
  RecordingServices svc;
  TDataProj proj(svc);
  const std::string text = "\n@HD\tVN:1.6\n" +
                           Record("a", 0, "chr", 100, "5S20M", std::string(25, 'A')) +
                           Record("b", 0, "chr", 1, "3S10M", "GGGACGTACGTAC");
  EXPECT_EQ(ReadSam(text, proj, svc), 2);
  const TDataSeq& ds = *proj.DatasetAt(0);
  EXPECT_EQ(ds.dsName, "chr");
  // 5S20M at POS 100: letter 6 (the first aligned) stands in column 6 + 94 = 100.
  EXPECT_EQ(ds.SeqAt(1)->columnShift, 94);
  EXPECT_EQ(ds.SeqAt(1)->poorQualityLeft, 5);
  EXPECT_EQ(ds.SeqAt(1)->seqComment, "5S20M");
  // 3S10M at POS 1: the clipped letters would stand in columns -2..0 and are dropped.
  EXPECT_EQ(ds.SeqAt(2)->columnShift, 0);
  EXPECT_EQ(std::tuple(ds.SeqAt(2)->letters, ds.SeqAt(2)->seqId), std::tuple("ACGTACGTAC", 2));
  // Proper pairs are linked by name.
  TDataProj proj2(svc);
  const std::string text2 = Record("p", 0x1 | 0x2 | 0x20, "chr", 1, "4M", "ACGT", "*", "=") +
                            Record("p", 0x1 | 0x2 | 0x10, "chr", 9, "4M", "TTTT", "*", "=") +
                            Record("lone", 0x1 | 0x20, "chr", 3, "4M", "CCCC", "*", "=");
  EXPECT_EQ(ReadSam(text2, proj2, svc), 3);
  const TDataSeq& ds2 = *proj2.DatasetAt(0);
  EXPECT_TRUE(ds2.SeqAt(1)->mateFirst);
  EXPECT_TRUE(ds2.SeqAt(2)->mateSecond);
  EXPECT_EQ(ds2.SeqAt(1)->mateId, ds2.SeqAt(2)->seqId);
  EXPECT_EQ(ds2.SeqAt(2)->mateId, ds2.SeqAt(1)->seqId);
  EXPECT_FALSE(ds2.SeqAt(3)->mateFirst);  // not a proper pair
}

TEST(OpenSam, AbsentReferenceMakesADatasetUnlessReferencesOnly) {
  const std::string text =
      Record("a", 0, "chr1", 3, "4M", "ACGT") + Record("b", 0, "chrX", 1, "4M", "TTTT");
  for (const bool referencesOnly : {false, true}) {
    SCOPED_TRACE(referencesOnly);
    RecordingServices svc;
    TDataProj proj(svc);
    AddReference(proj, "chr1", "GGACGTGG");
    EXPECT_EQ(ReadSam(text, proj, svc, referencesOnly), referencesOnly ? 1 : 2);
    ASSERT_EQ(proj.DatasetCount(), referencesOnly ? 1 : 2);
    EXPECT_EQ(RowsOf(*proj.DatasetAt(0)), (Rows{{"chr1", "GGACGTGG"}, {"a", "--ACGT"}}));
    if (!referencesOnly) {
      EXPECT_EQ(RowsOf(*proj.DatasetByName("chrX")), (Rows{{"b", "TTTT"}}));
    }
  }
}

TEST(OpenSam, UnplacedFailedAndHeaderLinesGiveNoReads) {
  RecordingServices svc;
  TDataProj proj(svc);
  // A quality string holding "@SQ" or "@PG" is part of a read, not a header line.
  const std::string text =
      "@SQ\tSN:chr\tLN:20\n" + Record("q", 0, "chr", 2, "4M", "ACGT", "@SQ@PG!!") +
      Record("u1", 4, "*", 0, "*", "ACGT") + Record("u2", 4, "chr", 0, "*", "ACGT") +
      Record("u3", 0, "chr", 5, "4M", "*") + Record("qc", 0x200, "chr", 5, "4M", "ACGT");
  EXPECT_EQ(ReadSam(text, proj, svc), 1);
  ASSERT_EQ(proj.DatasetCount(), 1);  // never a dataset named "*"
  EXPECT_EQ(RowsOf(*proj.DatasetAt(0)), (Rows{{"q", "-ACGT"}}));
  EXPECT_TRUE(svc.messages.errors.empty());

  // '=' stands for the reference's letter in SEQ: read as N, and said once.
  TDataProj same(svc);
  EXPECT_EQ(ReadSam(Record("e", 0, "chr", 1, "4M", "A==T") + Record("f", 0, "chr", 2, "2M", "=G"),
                    same, svc),
            2);
  EXPECT_EQ(RowsOf(*same.DatasetAt(0)), (Rows{{"e", "ANNT"}, {"f", "-NG"}}));
  EXPECT_EQ(svc.messages.errors,
            Lines("x.sam: 3 letters '=' (the reference's letter) were read as N: the reference's "
                  "letters are not read with the file"));
}

// Inserted letters are lower-case IUPAC codes (k, m, w), to tell them from the aligned ones.
TEST(ExpandInsertions, InsertionsOpenTheWidestColumnOnceForEveryRowThatSpansIt) {
  const auto layouts = [](const std::string& reference, const std::string& text, int reads) {
    RecordingServices svc;
    TDataProj proj(svc);
    AddReference(proj, "chr", reference);
    EXPECT_EQ(ReadSam(text, proj, svc), reads);
    TDataSeq& ds = *proj.DatasetAt(0);
    for (int r = 1; r <= ds.Count(); ++r) EXPECT_TRUE(ds.SeqAt(r)->insertions.empty());
    std::vector<std::string> out;
    for (int r = 1; r <= ds.Count(); ++r) out.push_back(Layout(*ds.SeqAt(r)));
    ExpandInsertions(ds);  // a second run finds nothing left to open
    EXPECT_EQ(Layout(*ds.SeqAt(1)), out[0]);
    return out;
  };
  // a and b insert 2 letters after column 6; c inserts 3 there; d starts after the column;
  // e ends before it.
  EXPECT_EQ(
      layouts("AAAACCCCGGGGTTTT",
              Record("a", 0, "chr", 3, "4M2I4M", "AACCkkCCGG") +
                  Record("b", 0, "chr", 5, "2M2I2M", "CCmmCC") +
                  Record("c", 0, "chr", 1, "6M3I2M", "AAAACCwwwCC") +
                  Record("d", 0, "chr", 9, "4M", "GGGG") + Record("e", 0, "chr", 1, "4M", "AAAA"),
              5),
      (std::vector<std::string>{"AAAACC---CCGGGGTTTT", "  AACCkk-CCGG", "    CCmm-CC",
                                "AAAACCwwwCC", "           GGGG", "AAAA"}));
  // a inserts after column 2 and spans column 8, where b inserts: a's gap for b must follow
  // a's letter of column 8, its 10th letter, not its 8th. c inserts 2 letters before column 1:
  // every other row moves 2 columns on, and c's own letters fill those two columns.
  EXPECT_EQ(layouts("AAAACCCCGGGG",
                    Record("a", 0, "chr", 1, "2M2I10M", "AAkkAACCCCGGGG") +
                        Record("b", 0, "chr", 5, "4M1I4M", "CCCCmGGGG") +
                        Record("c", 0, "chr", 1, "2I4M", "wwAAAA"),
                    3),
            (std::vector<std::string>{"  AA--AACCCC-GGGG", "  AAkkAACCCC-GGGG", "        CCCCmGGGG",
                                      "wwAA--AA"}));
}

TEST(OpenSam, RealFilesGiveTheirReadsPerReference) {
  const struct {
    const char* file;
    std::vector<std::pair<std::string, int>> readsPerReference;  // counted with awk
  } cases[] = {{"ex1.sam", {{"chr1", 1464}, {"chr2", 1806}}}, {"sam1.sam", {{"1", 4}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RecordingServices svc;
    TDataProj proj(svc);
    const std::string text = ReadTestFile(c.file);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(LooksLikeSamText(text));
    ReadSam(text, proj, svc);
    ASSERT_EQ(proj.DatasetCount(), static_cast<int>(c.readsPerReference.size()));
    for (std::size_t d = 0; d < c.readsPerReference.size(); ++d) {
      EXPECT_EQ(proj.DatasetAt(static_cast<int>(d))->dsName, c.readsPerReference[d].first);
      EXPECT_EQ(proj.DatasetAt(static_cast<int>(d))->Count(), c.readsPerReference[d].second);
    }
  }
  // ex1.sam: the first read on chr1 (POS 100, CIGAR "*": an unmapped mate at its mate's place)
  // and its mate (POS 100, 35M); the second chr2 record (POS 1, 35M).
  RecordingServices svc;
  TDataProj proj(svc);
  ReadSam(ReadTestFile("ex1.sam"), proj, svc);
  const TDataSeq& chr1 = *proj.DatasetAt(0);
  EXPECT_EQ(chr1.SeqAt(1)->columnShift, 99);
  EXPECT_EQ(chr1.SeqAt(2)->columnShift, 99);
  EXPECT_EQ(chr1.SeqAt(2)->letters, "AGGGGTGCAGAGCCGAGTCACGGGGTTGCCAGCAC");
  EXPECT_EQ(proj.DatasetAt(1)->SeqAt(2)->columnShift, 0);
  // sam1.sam: the four records on reference 1 at POS 136186 (twice), 137775 and 137706.
  TDataProj one(svc);
  ReadSam(ReadTestFile("sam1.sam"), one, svc);
  std::vector<int> shifts;
  for (int r = 1; r <= one.DatasetAt(0)->Count(); ++r)
    shifts.push_back(one.DatasetAt(0)->SeqAt(r)->columnShift);
  EXPECT_EQ(shifts, (std::vector<int>{136185, 136185, 137774, 137705}));
}

TEST(OpenSamReads, FilteredLinesGoToOneDatasetWithSecondMatesTurned) {
  RecordingServices svc;
  TDataSeq ds(svc);
  const std::string text = "@HD\tVN:1.6\n" +
                           Record("m", 0x1 | 0x2 | 0x40, "c1", 2, "4M", "AACG", "*", "=") +
                           Record("m", 0x1 | 0x2 | 0x80, "c1", 8, "4M", "AACG", "*", "=") +
                           Record("o", 0, "c2", 1, "4M", "TTTT");
  ReadContext ctx(svc, "x.sam");
  EXPECT_EQ(OpenSamReads(MemorySource(text), ctx, "c1", ds), 2);
  EXPECT_EQ(RowsOf(ds), (Rows{{"m", "-AACG"}, {"m", "-------CGTT"}}));
  EXPECT_EQ(ds.SeqAt(1)->mateId, 2);
  EXPECT_EQ(OpenSamReads(MemorySource(text), ctx, "", ds), 3);
  EXPECT_EQ(ds.Count(), 5);
  const std::string record = Record("r", 0, "chr", 5, "4M", "ACGT");
  EXPECT_TRUE(LooksLikeSamText("@HD\tVN:1.6\tSO:coordinate\n@SQ\tSN:chr\tLN:9\n\n" + record));
  EXPECT_FALSE(LooksLikeSamText(">seq\nACGT\n"));
  EXPECT_FALSE(LooksLikeSamText(Record("r", 0, "chr", 5, "4", "ACGT")));  // CIGAR a number
  EXPECT_FALSE(LooksLikeSamText("@HD\tVN:1.6\n"));
}

// Coverage counts and reports of a SAM file, on a hand-made case whose counts are worked out
// by hand below.
namespace {

// ref1 (10 letters) carries g1 = 2..8 (forward) and g2 = 4..5 (reverse); ref2 gets no read.
// Reads: r1 covers 1..4, r2 3..6, r3 4..5; r4 names no sequence; r5 is unplaced.
//   ref1: 3 reads; per letter 1 1 2 3 2 1 0 0 0 0.
//   g1: r2 and r3 lie within it, r1 neither holds nor lies within it: 2.
//   g2: lies within r2, equals r3: 2.
const char* const kSam =
    "@HD\tVN:1.6\n"
    "r1\t0\tref1\t1\t60\t4M\t*\t0\t0\tACGT\t*\n"
    "r2\t0\tref1\t3\t60\t4M\t*\t0\t0\tGTAC\t*\n"
    "r3\t0\tref1\t4\t60\t2M\t*\t0\t0\tTA\t*\n"
    "r4\t0\tother\t1\t60\t2M\t*\t0\t0\tAC\t*\n"
    "r5\t4\t*\t0\t0\t*\t*\t0\t0\tACGT\t*\n";

void MakeProject(TDataProj& proj) {
  TSeq& ref1 = *AddReference(proj, "D1", "ACGTACGTAC", "ref1").SeqAt(1);
  ref1.regions = {
      {.regStart = 2, .regEnd = 8, .regType = kRegCds, .regName = "g1", .regComment = {}},
      {.regStart = 4, .regEnd = 5, .regType = kRegExon, .regName = "g2", .regComment = "note"}};
  ref1.regions[1].regReverse = true;
  ref1.seqComment = "first";
  AddReference(proj, "D2", "AC", "ref2");
}

}  // namespace

TEST(SamCoverage, CountsPerSequenceRegionAndLetterAndWritesBothReportsByteForByte) {
  RecordingServices svc;
  TDataProj proj(svc);
  MakeProject(proj);
  proj.DatasetAt(0)->SeqAt(1)->readCount = 7;  // a former count is cleared
  ReadContext ctx(svc, "cov.sam");
  const SamCoverage cov = CountSamCoverage(MemorySource(kSam), ctx, proj, true);
  EXPECT_EQ(cov.alignmentLines, 5);
  const TSeq& ref1 = *proj.DatasetAt(0)->SeqAt(1);
  EXPECT_EQ(std::tuple(ref1.readCount, ref1.regions[0].regValue, ref1.regions[1].regValue),
            std::tuple(3, 2, 2));
  EXPECT_EQ(cov.depth.at(&ref1), (std::vector<std::int32_t>{1, 1, 2, 3, 2, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(ref1.peakPos.empty());  // the counts never take the place of trace peaks
  TestFolder dir("samcov");
  const std::string sam = dir.Write("cov.sam", kSam);
  TDataProj proj2(svc);
  MakeProject(proj2);
  const CoverageRun run = RunSamCoverage(sam, proj2, true, svc);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(TestFolder::Read(sam + ".FRcovrg.csv"),
            "Dataset,sequence,region_type,region_name,start,end,Frv/Rev,read_count,comment,SAM "
            "file:,cov.sam,Total number of mapped reads:,5\r\n"
            "D1,ref1,Entire_seq,ref1,1,10,F,3,first\r\n"
            "D1,ref1,CDS,g1,2,8,F,2,\r\n"
            "D1,ref1,Exon,g2,4,5,R,2,note\r\n"
            "D2,ref2,Entire_seq,ref2,1,2,F,0,\r\n");
  EXPECT_EQ(TestFolder::Read(sam + ".seqCovrg.txt"),
            ">ref1 SqLength= 10 SqCoverage= 3\r\n1 1 2 3 2 1 0 0 0 0 \r\n"
            ">ref2 SqLength= 2 SqCoverage= 0\r\n0 0 \r\n");
  EXPECT_EQ(run.notice, "Coverage reports saved to files:\r\n" + sam + ".seqCovrg.txt\r\n" + sam +
                            ".FRcovrg.csv");
}

TEST(SamCoverageCommand, AsksBeforeReadingAndReportsAMissingFile) {
  TestFolder dir("samcovcmd");
  RecordingServices svc;
  TDataProj proj(svc);
  MakeProject(proj);
  EXPECT_FALSE(SamCoverageCommand(dir.File("none.sam"), proj, svc));
  EXPECT_EQ(svc.messages.notices, Lines("SAM file not found"));
  const std::string sam = dir.Write("cov.sam", kSam);
  EXPECT_FALSE(SamCoverageCommand(sam, proj, svc));  // No to "Start reading SAM file?"
  svc.messages.answers = {true, false};
  EXPECT_TRUE(SamCoverageCommand(sam, proj, svc));
  EXPECT_EQ(svc.messages.questions.back(), "Show coverage for entire seq length?");
  EXPECT_EQ(svc.messages.notices.back(),
            "Coverage report saved to file:\r\n" + sam + ".FRcovrg.csv");
  EXPECT_FALSE(std::filesystem::exists(sam + ".seqCovrg.txt"));
}
