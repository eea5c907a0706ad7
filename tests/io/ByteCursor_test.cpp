// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ByteCursor.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ByteCursor, ReadsBothByteOrdersAndFailedReadsLeaveThePosition) {
  // Eight bytes with an explicit length, so the two zero bytes stay in the string; two cursors
  // over the same bytes read the first four in opposite orders.
  const std::string bytes("\x01\x02\x03\x04\x00\x00\x80\x3F", 8);
  ByteCursor le(bytes), be(bytes);
  std::uint32_t a = 0, b = 0;
  ASSERT_TRUE(le.ReadU32LE(a));
  ASSERT_TRUE(be.ReadU32BE(b));
  EXPECT_EQ(a, 0x04030201u);
  EXPECT_EQ(b, 0x01020304u);
  float f = 0;
  ASSERT_TRUE(le.ReadF32LE(f));  // 00 00 80 3F is IEEE single 1.0
  EXPECT_EQ(f, 1.0f);
  std::uint16_t h = 0;
  // The offset counts from the start of the buffer, not from the position: `be` is already past
  // byte 4, yet bytes 2 and 3 (03 04) are read.
  EXPECT_TRUE(be.PeekU16BEAt(2, h));
  EXPECT_EQ(h, 0x0304);
  std::string out;
  ByteWriter w(out);
  w.U16BE(0xABCD);
  w.U32LE(0x11223344);
  w.I32LE(-2);
  // The patch overwrites the two bytes written as AB CD at offset 0, so reading them little-endian
  // gives 0x0102.
  w.PatchU16LE(0, 0x0102);
  ByteCursor c(out);
  std::uint16_t a16 = 0;
  std::int32_t d = 0;
  ASSERT_TRUE(c.ReadU16LE(a16) && c.ReadU32LE(b) && c.ReadI32LE(d));
  EXPECT_EQ(a16, 0x0102);
  EXPECT_EQ(b, 0x11223344u);
  EXPECT_EQ(d, -2);
  // Failed reads leave the position and never wrap.
  const std::string bytes2(10, 'x');
  ByteCursor c2(bytes2);
  // After skipping 8 of the 10 bytes only 2 remain, too few for a four-byte read.
  ASSERT_TRUE(c2.Skip(8));
  std::uint32_t v = 7;
  EXPECT_FALSE(c2.ReadU32LE(v));
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(c2.Offset(), 8u);
  const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
  // offset + length would wrap to a small number in unchecked arithmetic.
  EXPECT_FALSE(c2.FitsAt(huge - 1, 4));
  EXPECT_FALSE(c2.FitsAt(4, huge - 1));
  // An empty range may start at the very end (offset 10 of 10) but not one past it.
  EXPECT_TRUE(c2.FitsAt(10, 0));
  EXPECT_FALSE(c2.FitsAt(11, 0));
  ByteCursor sub;
  // 6 + 5 runs one byte past the 10-byte buffer; 6 + 4 ends exactly at it.
  EXPECT_FALSE(c2.SubAt(6, 5, sub));
  ASSERT_TRUE(c2.SubAt(6, 4, sub));
  EXPECT_EQ(sub.Size(), 4u);
  std::string_view view;
  // The position is still 8, so 3 bytes do not fit, while 2 use up what is left.
  EXPECT_FALSE(c2.ReadBytes(3, view));
  EXPECT_TRUE(c2.ReadBytes(2, view));
  EXPECT_EQ(c2.Remaining(), 0u);
}
