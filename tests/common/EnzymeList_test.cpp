// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/EnzymeList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "common/FileMask.h"
#include "io/IoTestFiles.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

TEST(ParseEnzymeList, ParsedLoadedAndShippedLists) {
  const auto list = ParseEnzymeList(
      "REBASE-style list: comments without slashes are skipped\r\n"
      "EcoRI/G'AATTC/\r\n"
      "MboI/'GATC//extra/fields\n"
      "NlaIII/CATG'/\n"
      "HaeIII/GGCC\n"  // one slash only: skipped
      "Mixed/gaatTC/ignored\x1a\n");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(std::tuple(list[0].name, list[0].site), std::tuple("EcoRI", "GAATTC"));
  EXPECT_EQ(list[0].cutOffset, 2);  // "'" is the 2nd character of G'AATTC
  EXPECT_EQ(std::tuple(list[1].site, list[1].cutOffset, list[2].site, list[2].cutOffset),
            std::tuple("GATC", 1, "CATG", 5));
  EXPECT_EQ(list[3].site, "gaatTC");  // kept as written; the search upper-cases
  EXPECT_EQ(std::tuple(list[3].cutOffset, list[0].selected), std::tuple(0, false));
  const auto list2 = ParseEnzymeList("Empty//\nOnlyCut/'/\nEcoRV/GAT'ATC/\n\n/\n");
  ASSERT_EQ(list2.size(), 1u);
  EXPECT_EQ(std::tuple(list2[0].name, list2[0].cutOffset), std::tuple("EcoRV", 4));
  RecordingServices svc;
  const TestFolder folder("enzymes");
  EXPECT_TRUE(LoadEnzymeList(folder.Path(), svc.messages).empty());
  EXPECT_EQ(svc.messages.notices,
            std::vector<std::string>{
                "Cannot find file RENZYM.txt - no restriction enzyme analyses will be posible"});
  folder.Write("RENZYM.txt", "BamHI/G'GATCC/\r\n");
  const auto ld = LoadEnzymeList(folder.Path(), svc.messages);
  ASSERT_EQ(ld.size(), 1u);
  EXPECT_EQ(std::tuple(ld[0].site, svc.messages.notices.size()), std::tuple("GGATCC", 1u));
  RecordingServices svc2;
  const auto shipped = LoadEnzymeList(NODRIX_BINARY_DIR, svc2.messages);
  EXPECT_TRUE(svc2.messages.notices.empty());
  ASSERT_GE(shipped.size(), 40u);
  auto find = [&](const std::string& name) -> const renzyme* {
    for (const auto& e : shipped)
      if (e.name == name) return &e;
    return nullptr;
  };
  // Recognition sites and cut positions from the suppliers' catalogues.
  const struct {
    const char* name;
    const char* site;
    int cut;
  } known[] = {{"EcoRI", "GAATTC", 2}, {"BamHI", "GGATCC", 2},  {"HindIII", "AAGCTT", 2},
               {"PstI", "CTGCAG", 6},  {"NotI", "GCGGCCGC", 3}, {"SmaI", "CCCGGG", 4}};
  for (const auto& k : known) {
    SCOPED_TRACE(k.name);
    const renzyme* e = find(k.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::tuple(e->site, e->cutOffset), std::tuple(k.site, k.cut));
  }
  for (const auto& e : shipped)
    EXPECT_EQ(e.site.find_first_not_of("ACGTRYKMSWBDHVN"), std::string::npos) << e.name;
}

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
