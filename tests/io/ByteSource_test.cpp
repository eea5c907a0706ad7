// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ByteSource.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

TEST(FileSource, GivesTheWholeFileOrNothingAndReadsStreams) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.path().toStdString() + "/a.fas";
  // The bytes include CR LF, a 0x1A byte and three million letters; Bytes must return all of them
  // unchanged.
  const std::string text = std::string(">a\r\nAC\x1aGT\n") + std::string(3'000'000, 'A');
  std::ofstream(path, std::ios::binary) << text;
  FileSource file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.Bytes(), text);

  const std::string empty = dir.path().toStdString() + "/empty.fas";
  // Flushing a temporary stream creates the file with no bytes, which still opens and counts as
  // readable.
  std::ofstream(empty, std::ios::binary).flush();
  ASSERT_TRUE(file.Open(empty));
  EXPECT_TRUE(file.Bytes().empty());
  EXPECT_TRUE(FileReadable(empty));

  // A file that does not exist fails to open and leaves Bytes empty.
  EXPECT_FALSE(file.Open(dir.path().toStdString() + "/missing.fas"));
  EXPECT_TRUE(file.Bytes().empty());
  EXPECT_FALSE(FileReadable(dir.path().toStdString() + "/missing.fas"));

  // Nine characters with a zero byte in the middle; ReadAll must keep reading past it.
  std::istringstream in(std::string("#NEXUS\n\0x", 9));
  ASSERT_TRUE(file.ReadAll(in));
  EXPECT_EQ(file.Bytes(), std::string_view("#NEXUS\n\0x", 9));
}

TEST(MemorySource, OwningCopySurvivesAMove) {
  // The owning source keeps its own copy of the letters, so they can still be read from the object
  // it was moved into.
  MemorySource first = MemorySource::Owning(std::string(40, 'G'));
  const MemorySource moved(std::move(first));
  EXPECT_EQ(moved.Bytes(), std::string(40, 'G'));
}
