// SPDX-License-Identifier: GPL-3.0-or-later
// The byte and text layers under every reader, and the helpers of the text format tests (kept
// in a _test file so the test target picks them up).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>
#include <vector>

#include "io/ByteCursor.h"
#include "io/ByteSource.h"
#include "io/TextFormatSupport.h"
#include "io/TextHelpers.h"
#include "support/TestPaths.h"

std::string ReadTestFile(const std::string& name) {
  return ReadWhole(std::string(NODRIX_TEST_DATA) + "/" + name);
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(FileSource, GivesTheWholeFileOrNothingAndReadsStreams) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.path().toStdString() + "/a.fas";
  const std::string text = std::string(">a\r\nAC\x1aGT\n") + std::string(3'000'000, 'A');
  std::ofstream(path, std::ios::binary) << text;
  FileSource file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.Bytes(), text);

  const std::string empty = dir.path().toStdString() + "/empty.fas";
  std::ofstream(empty, std::ios::binary).flush();
  ASSERT_TRUE(file.Open(empty));
  EXPECT_TRUE(file.Bytes().empty());
  EXPECT_TRUE(FileReadable(empty));

  EXPECT_FALSE(file.Open(dir.path().toStdString() + "/missing.fas"));
  EXPECT_TRUE(file.Bytes().empty());
  EXPECT_FALSE(FileReadable(dir.path().toStdString() + "/missing.fas"));

  std::istringstream in(std::string("#NEXUS\n\0x", 9));
  ASSERT_TRUE(file.ReadAll(in));
  EXPECT_EQ(file.Bytes(), std::string_view("#NEXUS\n\0x", 9));
}

TEST(MemorySource, OwningCopySurvivesAMove) {
  MemorySource first = MemorySource::Owning(std::string(40, 'G'));
  const MemorySource moved(std::move(first));
  EXPECT_EQ(moved.Bytes(), std::string(40, 'G'));
}

TEST(ByteCursor, ReadsBothByteOrdersAndFailedReadsLeaveThePosition) {
  const std::string bytes("\x01\x02\x03\x04\x00\x00\x80\x3F", 8);
  ByteCursor le(bytes), be(bytes);
  std::uint32_t a = 0, b = 0;
  ASSERT_TRUE(le.ReadU32LE(a));
  ASSERT_TRUE(be.ReadU32BE(b));
  EXPECT_EQ(std::tuple(a, b), std::tuple(0x04030201u, 0x01020304u));
  float f = 0;
  ASSERT_TRUE(le.ReadF32LE(f));  // 00 00 80 3F is IEEE single 1.0
  EXPECT_EQ(f, 1.0f);
  std::uint16_t h = 0;
  EXPECT_TRUE(be.PeekU16BEAt(2, h));
  EXPECT_EQ(h, 0x0304);
  std::string out;
  ByteWriter w(out);
  w.U16BE(0xABCD);
  w.U32LE(0x11223344);
  w.I32LE(-2);
  w.PatchU16LE(0, 0x0102);
  ByteCursor c(out);
  std::uint16_t a16 = 0;
  std::int32_t d = 0;
  ASSERT_TRUE(c.ReadU16LE(a16) && c.ReadU32LE(b) && c.ReadI32LE(d));
  EXPECT_EQ(std::tuple(a16, b, d), std::tuple(0x0102, 0x11223344u, -2));
  // Failed reads leave the position and never wrap.
  const std::string bytes2(10, 'x');
  ByteCursor c2(bytes2);
  ASSERT_TRUE(c2.Skip(8));
  std::uint32_t v = 7;
  EXPECT_FALSE(c2.ReadU32LE(v));
  EXPECT_EQ(std::tuple(v, c2.Offset()), std::tuple(7u, 8u));
  const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
  // offset + length would wrap to a small number in unchecked arithmetic.
  EXPECT_FALSE(c2.FitsAt(huge - 1, 4));
  EXPECT_FALSE(c2.FitsAt(4, huge - 1));
  EXPECT_TRUE(c2.FitsAt(10, 0));
  EXPECT_FALSE(c2.FitsAt(11, 0));
  ByteCursor sub;
  EXPECT_FALSE(c2.SubAt(6, 5, sub));
  ASSERT_TRUE(c2.SubAt(6, 4, sub));
  EXPECT_EQ(sub.Size(), 4u);
  std::string_view view;
  EXPECT_FALSE(c2.ReadBytes(3, view));
  EXPECT_TRUE(c2.ReadBytes(2, view));
  EXPECT_EQ(c2.Remaining(), 0u);
}

TEST(TextHelpers, SeparatorsTokensAndLineBreaks) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c :
       {Case{" \t;=abc; \r\n", "abc"}, Case{"a b", "a b"}, Case{";", ""}, Case{"=", ""},
        Case{"  ;", ""}, Case{"\t", "\t"}, Case{"x", "x"}, Case{"", ""}, Case{"==x==", "x"}}) {
    SCOPED_TRACE(c.in);
    std::string t = c.in;
    TrimSeparators(t);
    EXPECT_EQ(t, c.out);
  }
  std::string s;
  s = "  DIMENSIONS NTAX=9 nchar=48;";
  std::vector<std::string> tokens;
  for (std::string t = NextToken(s); !t.empty(); t = NextToken(s)) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<std::string>{"DIMENSIONS", "NTAX", "9", "nchar", "48"}));
  EXPECT_EQ(s, "");
  s = "A\r\nC\x1aG T\t";
  StripLineBreaks(s);
  EXPECT_EQ(s, "ACG T\t");
  LineReader reader("a\r\nb\x1a\n\nlast");
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "last"}));
  EXPECT_EQ(reader.LineNumber(), 4);
}

TEST(TextHelpers, NucleotidesNamePiecesAndWholeNumbers) {
  EXPECT_TRUE(LooksLikeNucleotides("acgtACGT"));
  EXPECT_FALSE(LooksLikeNucleotides(""));
  EXPECT_FALSE(LooksLikeNucleotides("NNNN"));
  EXPECT_FALSE(LooksLikeNucleotides("ACGTACGT--"));  // 8 to 2 is exactly four
  EXPECT_TRUE(LooksLikeNucleotides("ACGTACGTA-N"));  // 9 to 2
  EXPECT_EQ(FileNameOnly("C:\\data\\run.1/x.fas"), "x.fas");
  EXPECT_EQ(FileNameOnly("plain"), "plain");
  EXPECT_EQ(PathWithoutExtension("/d/run.1/x.fas"), "/d/run.1/x");
  EXPECT_EQ(std::tuple(PathWithoutExtension("noext"), ParseInt("42"), ParseInt("+7")),
            std::tuple("noext", 42, 7));
  EXPECT_EQ(ParseInt("-3"), -3);
  EXPECT_FALSE(ParseInt("4x").has_value());
  EXPECT_FALSE(ParseInt("").has_value());
  EXPECT_FALSE(ParseInt("99999999999").has_value());
}
