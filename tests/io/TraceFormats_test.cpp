// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <tuple>

#include <QFileInfo>
#include <QProcess>

#include "io/ByteCursor.h"
#include "io/TraceFormats.h"
#include "io/TraceTestSupport.h"
#include "support/CoreTestText.h"
#include "support/RecordingServices.h"

namespace {

std::string Header(std::uint32_t samples, std::uint32_t bases, std::uint32_t sampleSize,
                   const char* version) {
  std::string h;
  ByteWriter w(h);
  w.Bytes(".scf");
  w.U32BE(samples);
  w.U32BE(128);
  w.U32BE(bases);
  w.U32BE(2);
  w.U32BE(bases);
  w.U32BE(128 + 4 * samples * sampleSize);
  w.U32BE(0);
  w.U32BE(0);
  w.Bytes(version);
  w.U32BE(sampleSize);
  h.resize(128, '\0');
  return h;
}

// Runs makeSCF from staden-io-lib-utils on 310.ab1 into dir; empty when it fails.
std::string MakeScf(const QTemporaryDir& dir, const QStringList& options, const char* name) {
  const QString out = dir.filePath(QString::fromLatin1(name));
  QStringList args = options;
  args << "-abi" << QString::fromStdString(Data("310.ab1")) << "-output" << out;
  if (QProcess::execute("makeSCF", args) != 0) return {};
  return out.toStdString();
}

}  // namespace

TEST(ReadScf, OneByteSamplesTakeChannelCFromTheSecondQuarter) {
  // Version 3, 1-byte samples, three samples per channel stored as second differences:
  // channel C = 5, 7, 9 has first differences 5, 2, 2 and second differences 5, -3, 0.
  std::string f = Header(3, 2, 1, "3.00");
  const unsigned char samples[] = {1, 255, 0, 5, 253, 0, 2, 254, 0, 0, 0, 0};
  f.append(reinterpret_cast<const char*>(samples), sizeof samples);
  ByteWriter w(f);
  w.U32BE(0);
  w.U32BE(2);
  w.Zeros(8);
  w.Bytes("AC");
  w.Zeros(6);
  RecordingServices svc;
  auto seq = ReadScf(f, "dir/t.scf", svc);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->letters, "AC");
  EXPECT_EQ(seq->peakPos, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(std::tuple(seq->seqName, seq->sourceFormat, seq->poorQualityLeft),
            std::tuple("t.scf", 12, 2));
  EXPECT_EQ(seq->poorQualityRight, 2);
  // Channel means 1, 7, 2, 0 -> divisor 2.5/120; C 5, 7, 9 -> 240, 336, 432.
  EXPECT_EQ(seq->traceC, (std::vector<std::uint16_t>{240, 336, 432}));
  EXPECT_EQ(seq->traceA, (std::vector<std::uint16_t>{48, 48, 48}));
}

TEST(ReadScf, ShortAndForeignFilesGiveTheirNotices) {
  RecordingServices svc;
  EXPECT_EQ(ReadScf(Header(0, 0, 2, "3.00"), "a.scf", svc), nullptr);  // exactly 128 bytes
  EXPECT_EQ(ReadScf(std::string(200, 'x'), "b.scf", svc), nullptr);
  std::string badSize = Header(1, 1, 3, "3.00") + std::string(40, '\0');
  EXPECT_EQ(ReadScf(badSize, "c.scf", svc), nullptr);
  std::string huge = Header(0x40000000, 1, 2, "3.00") + std::string(40, '\0');
  EXPECT_EQ(ReadScf(huge, "d.scf", svc), nullptr);
  ASSERT_EQ(svc.messages.notices.size(), 4u);
  EXPECT_EQ(svc.messages.notices[0], "a.scf\r\nis empty!");
  EXPECT_EQ(svc.messages.notices[1], "b.scf\r\nis not an SCF file");
  EXPECT_TRUE(Contains(svc.messages.notices[2], "sample size 3"));
  EXPECT_TRUE(
      Contains(svc.messages.notices[3], "1073741824 samples at byte 128 need 8589934592 bytes"))
      << svc.messages.notices[3];
  // Truncated and corrupted files never crash.
  auto abi = OpenAbi(Data("310.ab1"), svc);
  std::string good, error;
  ASSERT_TRUE(BuildScf(*abi, good, error));
  for (std::size_t cut = 0; cut < good.size(); cut += 1021)
    (void)ReadScf(std::string_view(good).substr(0, cut), "cut.scf", svc);
  for (std::size_t field = 4; field < 56; field += 4) {
    std::string bad = good;
    bad.replace(field, 4, std::string("\xFF\xFF\xFF\xF0", 4));
    (void)ReadScf(bad, "bad.scf", svc);
  }
}

TEST(OpenScf, VersionTwoAndThreeFilesFromMakeScfMatchTheAbiReading) {
  if (!HaveProgram("makeSCF")) GTEST_SKIP() << "makeSCF (staden-io-lib-utils) not installed";
  QTemporaryDir dir;
  RecordingServices svc;
  auto abi = OpenAbi(Data("310.ab1"), svc);
  ASSERT_NE(abi, nullptr);
  struct Case {
    QStringList options;
    const char* name;
  };
  for (const Case& c : {Case{{"-3"}, "v3.scf"}, Case{{"-2"}, "v2.scf"},
                        Case{{"-2", "-8"}, "v2b.scf"}, Case{{"-3", "-8"}, "v3b.scf"}}) {
    SCOPED_TRACE(c.name);
    const std::string path = MakeScf(dir, c.options, c.name);
    ASSERT_FALSE(path.empty());
    auto scf = OpenScf(path, svc);
    ASSERT_NE(scf, nullptr);
    ASSERT_EQ(scf->letters.size(), abi->letters.size());
    // io_lib writes unknown calls as '-'; every other call is the ABI's.
    for (std::size_t i = 0; i < scf->letters.size(); ++i)
      if (abi->letters[i] != 'N') {
        EXPECT_EQ(scf->letters[i], abi->letters[i]) << i;
      }
    EXPECT_EQ(scf->peakPos, abi->peakPos);
    ASSERT_EQ(scf->traceG.size(), abi->traceG.size());
    if (c.options.contains("-8")) continue;  // 8-bit samples are rescaled by makeSCF
    EXPECT_EQ(scf->traceA, abi->traceA);
    EXPECT_EQ(scf->traceC, abi->traceC);
    EXPECT_EQ(scf->traceG, abi->traceG);
    EXPECT_EQ(scf->traceT, abi->traceT);
  }
}

TEST(SaveScf, WritesVersionThreeThatReadsBackAndThatScfDumpDecodes) {
  RecordingServices svc;
  auto abi = OpenAbi(Data("310.ab1"), svc);
  ASSERT_NE(abi, nullptr);
  QTemporaryDir dir;
  const std::string path = dir.filePath("out.scf").toStdString();
  ASSERT_TRUE(SaveScf(path, *abi, svc));
  const std::string bytes = TestFolder::Read(path);
  const std::size_t n = abi->traceA.size(), l = abi->letters.size();
  EXPECT_EQ(bytes.size(), 128 + 8 * n + 12 * l);
  auto back = OpenScf(path, svc);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->letters, abi->letters);
  EXPECT_EQ(back->peakPos, abi->peakPos);
  // Normalising an already normalised trace again moves a sample by rounding at most.
  for (std::size_t k = 0; k < n; k += 97) EXPECT_NEAR(back->traceG[k], abi->traceG[k], 1) << k;
  EXPECT_EQ(back->poorQualityLeft, 1);
  EXPECT_EQ(back->poorQualityRight, static_cast<int>(l));
  if (!HaveProgram("scf_dump")) GTEST_SKIP() << "scf_dump not installed";
  QProcess dump;
  dump.start("scf_dump", {QString::fromStdString(path)});
  ASSERT_TRUE(dump.waitForFinished());
  const std::string text = dump.readAllStandardOutput().toStdString();
  ExpectHasAll(text, {std::to_string(n) + "\t\t# samples", "3.00\t\t# version"});
  // First base of 310.ab1 is T at sample 15; scf_dump prints the peak with five digits.
  EXPECT_TRUE(Contains(text, "[Bases]\nT 00015"));
  // Each line of the A channel reads "<value>\t# <index>": scf_dump undid the differences.
  std::size_t at = text.find("[A_Trace]\n");
  ASSERT_NE(at, std::string::npos);
  at += 10;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t tab = text.find('\t', at);
    ASSERT_NE(tab, std::string::npos);
    ASSERT_EQ(text.substr(at, tab - at), std::to_string(abi->traceA[k])) << k;
    at = text.find('\n', tab) + 1;
  }
}

TEST(SaveScf, AFailedSaveLeavesThePreviousFile) {
  RecordingServices svc;
  QTemporaryDir dir;
  const std::string path = dir.filePath("keep.scf").toStdString();
  Spit(path, "previous");
  TSeq seq("s", "AC");
  seq.traceA = seq.traceC = seq.traceG = seq.traceT = {1, 2, 3};
  seq.peakPos = {0, -4};  // a negative peak has no place in the file
  EXPECT_FALSE(SaveScf(path, seq, svc));
  EXPECT_EQ(TestFolder::Read(path), "previous");
  ASSERT_EQ(svc.messages.errors.size(), 1u);
  EXPECT_TRUE(Contains(svc.messages.errors[0], "peak -4 of letter 2"));
}

TEST(ReadScf, DamagedHeadersAndBaseCallsRefuseTheWholeFile) {
  if (!HaveProgram("makeSCF")) GTEST_SKIP() << "makeSCF (staden-io-lib-utils) not installed";
  QTemporaryDir dir;
  const std::string good = TestFolder::Read(MakeScf(dir, {"-3"}, "good.scf"));
  ASSERT_GT(good.size(), 128u);
  // Header fields (u32 BE): sample count at 4, bases count at 12, bases position at 24.
  const ByteCursor header(good);
  std::uint32_t samples = 0, bases = 0, basesAt = 0;
  ASSERT_TRUE(header.PeekU32BEAt(4, samples) && header.PeekU32BEAt(12, bases) &&
              header.PeekU32BEAt(24, basesAt));
  ASSERT_GE(bases, 16u);
  const auto withU32 = [&](std::size_t at, std::uint32_t v) {
    std::string bad = good;
    std::string field;
    ByteWriter(field).U32BE(v);
    bad.replace(at, 4, field);
    return bad;
  };
  std::string nulBases = good;  // version 3: the letters follow 8 bytes of each base
  nulBases.replace(basesAt + 8 * std::size_t{bases}, 16, std::string(16, '\0'));
  const std::string size = std::to_string(good.size());
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // the start of what follows "damaged SCF file: "
    std::string end;
  };
  const std::vector<Case> cases = {
      {"16 NUL base calls", nulBases, "base 1 is byte 0x00, not a base call", ""},
      // The bases section moved onto the samples: second differences are no letters.
      {"bases over the samples", withU32(24, 128), "base ", ", not a base call"},
      {"bases over the header", withU32(24, 4),
       std::to_string(bases) + " bases at byte 4 need " + std::to_string(12 * bases) +
           " bytes after the 128-byte header, the file has " + size,
       ""},
      {"samples over the header", withU32(8, 0),
       std::to_string(samples) + " samples at byte 0 need " + std::to_string(8 * samples) +
           " bytes after the 128-byte header, the file has " + size,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingServices svc;
    EXPECT_EQ(ReadScf(c.bytes, "bad.scf", svc), nullptr);
    ASSERT_EQ(svc.messages.notices.size(), 1u);
    EXPECT_TRUE(svc.messages.notices[0].starts_with("bad.scf\r\ndamaged SCF file: " + c.message))
        << svc.messages.notices[0];
    EXPECT_TRUE(svc.messages.notices[0].ends_with(c.end));
  }
  RecordingServices svc;
  EXPECT_NE(ReadScf(good, "good.scf", svc), nullptr);
}

namespace {

struct Entry {
  std::string name;
  std::uint32_t count;
  std::string data;
};

// A minimal ABIF file: header with the directory pointer, data blocks, then the directory.
std::string MakeAbif(const std::vector<Entry>& entries) {
  std::string out("ABIF", 4);
  out.resize(128, '\0');
  std::vector<std::uint32_t> at;
  for (const Entry& e : entries) {
    at.push_back(static_cast<std::uint32_t>(out.size()));
    if (e.data.size() > 4) out += e.data;
  }
  const auto dir = static_cast<std::uint32_t>(out.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    std::string d;
    ByteWriter w(d);
    w.Bytes(e.name);
    w.U32BE(1);
    w.U16BE(4);
    w.U16BE(2);
    w.U32BE(e.count);
    w.U32BE(static_cast<std::uint32_t>(e.data.size()));
    if (e.data.size() > 4) {
      w.U32BE(at[i]);
    } else {
      std::string inl = e.data;
      inl.resize(4, '\0');
      w.Bytes(inl);
    }
    w.U32BE(0);
    out += d;
  }
  std::string header;
  ByteWriter h(header);
  h.U32BE(static_cast<std::uint32_t>(entries.size()));
  h.U32BE(static_cast<std::uint32_t>(entries.size() * 28));
  h.U32BE(dir);
  out.replace(18, 12, header);
  return out;
}

std::string Samples(std::initializer_list<std::uint16_t> values) {
  std::string s;
  ByteWriter w(s);
  for (std::uint16_t v : values) w.U16BE(v);
  return s;
}

// DATA 1..8 are raw channels that must be passed over; 9..12 carry distinct flat levels.
std::string FourChannelFile(const std::string& order) {
  std::vector<Entry> e;
  for (int i = 1; i <= 8; ++i) e.push_back({"DATA", 3, Samples({999, 999, 999})});
  for (std::uint16_t level : {10, 20, 30, 40})
    e.push_back({"DATA", 6, Samples({level, level, level, level, level, level})});
  e.push_back({"FWO_", 4, order});
  e.push_back({"PBAS", 3, "ACG"});
  e.push_back({"PLOC", 3, Samples({9, 9, 9})});  // superseded by the last PLOC
  e.push_back({"PBAS", 3, "TTT"});               // only the first PBAS counts
  e.push_back({"PLOC", 3, Samples({1, 3, 5})});
  return MakeAbif(e);
}

}  // namespace

TEST(OpenAbi, ReadsThe310And3730SamplesAsAnIndependentDecoderDoes) {
  // Letters, counts and peaks from a separate Python struct decoder of the same files; the
  // normalised samples were worked out there with single-precision channel means (target 120,
  // halves to even).
  const auto check = [](const char* file, std::size_t letters, std::size_t samples,
                        const char* first30, std::array<int, 3> peaks,
                        std::array<std::uint16_t, 4> a1000, std::array<std::uint16_t, 4> g1000) {
    SCOPED_TRACE(file);
    RecordingServices svc;
    auto seq = OpenAbi(Data(file), svc);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->letters.size(), letters);
    EXPECT_EQ(seq->lettersLength, static_cast<int>(letters));
    EXPECT_EQ(seq->letters.substr(0, 30), first30);
    ASSERT_EQ(seq->peakPos.size(), letters);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(seq->peakPos[k], peaks[k]);
    for (const auto* ch : {&seq->traceA, &seq->traceC, &seq->traceG, &seq->traceT})
      EXPECT_EQ(ch->size(), samples);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(seq->traceA[1000 + k], a1000[k]);
      EXPECT_EQ(seq->traceG[1000 + k], g1000[k]);
    }
    EXPECT_EQ(seq->seqName, std::string(file).substr(0, std::string(file).size() - 4));
    EXPECT_EQ(seq->sourceFile, Data(file));
    EXPECT_EQ(std::tuple(seq->sourceFormat, seq->showTrace), std::tuple(11, true));
    EXPECT_EQ(seq->quality.size(), letters);  // estimated from the trace
    EXPECT_TRUE(svc.messages.notices.empty());
  };
  check("310.ab1", 868, 9826, "TGATNTTNACNNTTTTGAANCANTGAGTTA", {15, 28, 38}, {75, 117, 164, 211},
        {100, 72, 48, 31});
  check("3730.ab1", 1165, 16302, "GGGCGAGCKYYAYATTTTGGCAAGAATTGA", {2, 13, 38}, {2, 1, 0, 0},
        {480, 793, 1123, 1381});
}

TEST(ReadAbi, ChannelOrderFollowsFwoAndOnlyDataNineToTwelveCount) {
  RecordingServices svc;
  // G, A, T, C: DATA 9 goes to G, 10 to A, 11 to T, 12 to C.
  auto seq = ReadAbi(FourChannelFile("GATC"), "x/run.ab1", svc);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->letters, "ACG");
  EXPECT_EQ(seq->peakPos, (std::vector<std::int32_t>{1, 3, 5}));
  // Mean level 25 normalised to 120: divisor 25/120, each flat level times 4.8.
  EXPECT_EQ((std::vector<int>{seq->traceG.front(), seq->traceA.front(), seq->traceT.front(),
                              seq->traceC.front()}),
            (std::vector<int>{48, 96, 144, 192}));
  EXPECT_EQ(seq->seqName, "run");
  // Empty calls are read; a file that is not ABIF is refused by name.
  auto empty = OpenAbi(Data("empty.ab1"), svc);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->letters, "NNNNN");
  EXPECT_EQ(empty->peakPos, (std::vector<std::int32_t>{10, 22, 34, 46, 58}));
  EXPECT_EQ(OpenAbi(Data("fake.ab1"), svc), nullptr);
  EXPECT_EQ(svc.messages.notices,
            std::vector<std::string>{Data("fake.ab1") + "\r\nis not an ABI file"});
}

TEST(ReadAbi, DamagedFilesAreRefusedWithTheReasonNeverReadOutOfBounds) {
  const std::string good = FourChannelFile("ACGT");
  {
    std::string bad = good;
    bad.replace(18, 4, std::string("\x7F\xFF\xFF\xFF", 4));  // entry count far beyond the file
    RecordingServices svc;
    EXPECT_EQ(ReadAbi(bad, "bad.ab1", svc), nullptr);
    ASSERT_EQ(svc.messages.notices.size(), 1u);
    EXPECT_TRUE(
        Contains(svc.messages.notices[0], "bad.ab1\r\nis damaged: its directory of 2147483647"));
  }
  {
    // A PLOC claiming more values than its data holds.
    std::string bad = good;
    const std::size_t dir = bad.size() - 17 * 28;
    ByteCursor c(bad);
    std::uint32_t count = 0;
    ASSERT_TRUE(c.PeekU32BEAt(dir + 16 * 28 + 12, count));
    bad.replace(dir + 16 * 28 + 12, 4, std::string("\x00\x10\x00\x00", 4));
    RecordingServices svc;
    EXPECT_EQ(ReadAbi(bad, "p.ab1", svc), nullptr);
  }
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    RecordingServices svc;
    auto seq = ReadAbi(std::string_view(good).substr(0, cut), "cut.ab1", svc);
    if (!seq) {
      EXPECT_EQ(svc.messages.notices.size(), 1u) << cut;
    }
  }
  const std::string real = TestFolder::Read(Data("310.ab1"));
  for (std::size_t cut = 0; cut < real.size(); cut += 4099) {
    RecordingServices svc;
    (void)ReadAbi(std::string_view(real).substr(0, cut), "cut.ab1", svc);
  }
}

TEST(OpenPhdRecords, EveryRecordOfTheSampleIsReadAndNamedAfterItsTrace) {
  RecordingServices svc;
  const auto records = OpenPhdRecords(Data("phd1"), svc);
  // Counted with awk between each BEGIN_DNA and END_DNA of the file: 876, 862 and 1280 lines.
  ASSERT_EQ(records.size(), 3u);
  const TSeq& seq = *records[0];
  EXPECT_EQ(seq.letters.size(), 876u);
  EXPECT_EQ(seq.letters.substr(0, 10), "ctccgtcgga");
  EXPECT_EQ(seq.quality[0], 9);
  EXPECT_EQ(seq.quality[5], 37);
  EXPECT_EQ(seq.peakPos[0], 6);
  EXPECT_EQ(seq.peakPos[9], 108);
  EXPECT_EQ(seq.seqName, "34_222_(80-A03-19).b.ab1");
  EXPECT_EQ(seq.sourceFile, Data("phd1"));
  EXPECT_TRUE(seq.traceA.empty());  // the named .ab1 is not beside it
  EXPECT_EQ(std::tuple(seq.showTrace, records[1]->letters.size(), records[2]->letters.size()),
            std::tuple(false, 862u, 1280u));
  EXPECT_TRUE(svc.messages.errors.empty());
}

TEST(ReadPhdRecords, BaseLinesGiveLetterQualityAndPeakAndTheNamedTraceGivesChannels) {
  RecordingServices svc;
  QTemporaryDir dir;
  QFile::copy(QString::fromStdString(Data("310.ab1")), dir.filePath("310.ab1"));
  const std::string phd = dir.filePath("310.ab1.phd.1").toStdString();
  const std::string text =
      "begin_sequence 310.ab1\r\n\r\nBEGIN_COMMENT\r\nEND_COMMENT\r\nBEGIN_DNA\r\n"
      "a 10 120\r\n\r\nC x 7\r\ng 3\r\nEND_DNA\r\nBEGIN_TAG\r\n";
  auto records = ReadPhdRecords(text, phd, svc);
  ASSERT_EQ(records.size(), 1u);
  const auto& seq = records[0];
  EXPECT_EQ(seq->letters, "aCg");
  EXPECT_EQ(seq->quality, (std::vector<std::uint8_t>{10, 0, 3}));  // x does not parse: 0
  EXPECT_EQ(seq->peakPos, (std::vector<std::int32_t>{120, 7, 0}));
  EXPECT_EQ(seq->traceA.size(), 9826u);  // the channels of 310.ab1
  EXPECT_TRUE(seq->showTrace);
  EXPECT_TRUE(ReadPhdRecords("no dna here\n", "x.phd", svc).empty());
  EXPECT_EQ(svc.messages.notices.back(), "x.phd\r\nholds no base calls (no BEGIN_DNA section)");
  // A file of one record keeps the file's name; '#' comment lines around records are skipped.
  records = ReadPhdRecords("# phred\nBEGIN_SEQUENCE r1\nBEGIN_DNA\nc 20 5\nEND_DNA\nEND_SEQUENCE\n",
                           "d/r1.phd.1", svc);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::tuple(records[0]->seqName, records[0]->letters), std::tuple("r1.phd.1", "c"));
  TSeq q;
  EXPECT_FALSE(ParseQualityText("12 13\n", q));
  ASSERT_TRUE(ParseQualityText(">r1 5\r\n10 20*\r\n30\tq 40\n>r2\n99\n", q));
  EXPECT_EQ(q.quality, (std::vector<std::uint8_t>{10, 20, 30, 40}));
  EXPECT_DOUBLE_EQ(q.meanQuality, 25.0);
}

// The base caller once ran in the trace's folder and left its .qual, .seq and .phd.1 files
// beside the user's trace; it now runs in a private folder and hands the texts back.
TEST(RunPhred, TtunerQualityLoadsAndNothingIsWrittenBesideTheTrace) {
  if (!HaveProgram("ttuner")) GTEST_SKIP() << "ttuner (tracetuner) not installed";
  RecordingServices svc;
  QTemporaryDir dir;
  const std::string trace = dir.filePath("310.ab1").toStdString();
  ASSERT_TRUE(QFile::copy(QString::fromStdString(Data("310.ab1")), QString::fromStdString(trace)));
  TSeq seq;
  ASSERT_TRUE(LoadTraceQuality(trace, seq, svc));  // no .qual yet: the base caller runs
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"310.ab1"});
  // ttuner recalls the bases: its .qual header reads ">310.ab1 872 23 681" for 872 calls.
  EXPECT_EQ(seq.quality.size(), 872u);
  BaseCalls calls;
  EXPECT_EQ(RunPhred(trace, svc, calls), 0);
  auto records = ReadPhdRecords(calls.phd, trace + ".phd.1", svc);
  ASSERT_EQ(records.size(), 1u);
  const auto& read = records.front();
  EXPECT_EQ(read->letters.size(), 872u);
  EXPECT_EQ(read->quality, seq.quality);
  EXPECT_EQ(read->traceA.size(), 9826u);
}

TEST(RunPhred, ThePhredInTheProgramFolderComesFirstAndNoneIsAClearMessage) {
  QTemporaryDir dir;
  const QString phred = dir.filePath("phred");
  // It runs in a folder of its own: the script leaves its arguments and folder beside itself.
  Spit(phred.toStdString(),
       "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
       "pwd > \"$(dirname \"$0\")/folder.txt\"\necho '>t.ab1' > t.ab1.qual\nexit 3\n");
  QFile::setPermissions(phred,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  RecordingServices svc;
  svc.settings.programFolder = dir.path().toStdString();
  EXPECT_EQ(FindBaseCaller(svc.settings.programFolder).program, phred.toStdString());
  const std::string trace = dir.filePath("t.ab1").toStdString();
  Spit(trace, "ABIF");
  BaseCalls calls;
  EXPECT_EQ(RunPhred(trace, svc, calls), 3);
  EXPECT_EQ(TestFolder::Read(dir.filePath("args.txt").toStdString()), "t.ab1 -s -q -p\n");
  EXPECT_EQ(calls.qual, ">t.ab1\n");
  const std::string folder = TestFolder::Read(dir.filePath("folder.txt").toStdString());
  EXPECT_NE(folder, dir.path().toStdString() + "\n");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.substr(0, folder.size() - 1))));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("t.ab1.qual")));

  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray("/nonexistent"));
  RecordingServices none;
  EXPECT_EQ(RunPhred(trace, none, calls), -1);
  qputenv("PATH", path);
  ASSERT_EQ(none.messages.errors.size(), 1u);
  EXPECT_TRUE(Contains(none.messages.errors[0], "No base caller found"));
}
