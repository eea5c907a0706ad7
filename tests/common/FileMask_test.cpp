// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileMask.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "io/IoTestFiles.h"

TEST(MatchesFileMask, StarsAndQuestionMarksIgnoringCaseOverTheFilesOfAFolder) {
  EXPECT_TRUE(MatchesFileMask("adh.fasta", "*.fasta") && MatchesFileMask("ADH.FASTA", "*.fasta"));
  EXPECT_FALSE(MatchesFileMask("adh.fasta.bak", "*.fasta"));
  EXPECT_FALSE(MatchesFileMask("adh.fas", "*.fasta"));
  EXPECT_TRUE(MatchesFileMask("read07.ab1", "read??.ab1"));
  EXPECT_FALSE(MatchesFileMask("read7.ab1", "read??.ab1"));
  EXPECT_TRUE(MatchesFileMask("a.b.c", "*.*") && MatchesFileMask("x", "*"));
  EXPECT_TRUE(MatchesFileMask("seq.fas", "*.fasta; *.fas"));
  EXPECT_FALSE(MatchesFileMask("seq.txt", "*.fasta;*.fas") || MatchesFileMask("seq.fas", ""));
  // Many stars against a long name that fails at the end: must finish quickly.
  EXPECT_FALSE(MatchesFileMask(std::string(5000, 'a'), "*a*a*a*a*a*a*a*a*a*b"));
  const TestFolder dir("mask");
  std::filesystem::create_directories(dir.File("sub.fasta"));
  for (const char* name : {"b.fasta", "a.fasta", "c.fas", "d.FASTA"}) dir.Write(name, ">x\n");
  const auto files = FilesMatching(dir.Path(), "*.fasta");
  ASSERT_EQ(files.size(), 3u);  // the folder named sub.fasta is not a file
  EXPECT_EQ(files, (std::vector<std::string>{dir.File("a.fasta"), dir.File("b.fasta"),
                                             dir.File("d.FASTA")}));
  EXPECT_TRUE(FilesMatching(dir.File("none"), "*").empty());
  EXPECT_EQ(WithTrailingSeparator("/data/reads"), "/data/reads/");
  EXPECT_EQ(WithTrailingSeparator("/data/reads/"), "/data/reads/");
}
