// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/AnalysisInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "model/Datasequnit.h"
#include "support/RecordingServices.h"

TEST(ParseCdsColumns, ExonsInOrderOnOneStrand) {
  using Exons = std::vector<std::pair<int, int>>;
  struct Case {
    const char* text;
    bool ok;
    Exons exons = {};
    bool reverse = false;
  };
  const Case cases[] = {
      {"1-12", true, {{1, 12}}},
      {"1-4,9-16", true, {{1, 4}, {9, 16}}},
      {"1-8,13-16c", true, {{1, 8}, {13, 16}}, true},  // one mark at the end: the whole region
      {"1-8c,13-16C", true, {{1, 8}, {13, 16}}, true},
      {"1-8c,13-16", false},  // the strand of one exon only
      {"5-5", true, {{5, 5}}},
      {"3-1", false},
      {"0-5", false},
      {"1-5,5-9", false},   // overlapping exons
      {"9-12,1-4", false},  // out of order
      {"1-5,", false},
      {"1--5", false},
      {"a-5", false},
      {"12", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto cds = ParseCdsColumns(c.text);
    ASSERT_EQ(cds.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(std::tuple(cds->exons, cds->reverse), std::tuple(c.exons, c.reverse));
  }
}

// The codon position of each column as a row reads it ('.' outside the region). By hand:
// forward exons 1-4 and 9-16 read 1231 and, continuing the frame after four letters,
// 23123123. Reverse, column 16 is read first: 16..13 are 1231, then 8..1 continue 23123123.
// A row that starts at column 3 keeps the columns' frame on its letters; the CDS a row had
// before (here the whole row in another frame) is replaced.
TEST(AnnotateCds, FrameRunsAcrossExonsOnBothStrandsAndRowShifts) {
  struct Case {
    const char* cds;
    const char* positions;  // row 1 (16 letters), columns 1..16
    const char* shifted;    // row 2: 10 letters at columns 3..12
  };
  const Case cases[] = {
      {"1-4,9-16", "1231....23123123", "31....2312"},
      {"1-8,13-16c", "32132132....1321", "132132...."},
      {"2-7", ".123123.........", "23123....."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cds);
    RecordingServices svc;
    TDataSeq ds(svc);
    auto full = std::make_unique<TSeq>("full", std::string(16, 'A'));
    full->AddSimpleRegion(1, 16, "", "old", kRegCds, 2);
    auto shifted = std::make_unique<TSeq>("shifted", std::string(10, 'A'));
    shifted->columnShift = 2;
    ASSERT_EQ(ds.AddSeq(full, true), 1);
    ASSERT_EQ(ds.AddSeq(shifted, true), 2);
    EXPECT_EQ(AnnotateCds(ds, *ParseCdsColumns(c.cds)), 2);
    for (int row : {1, 2}) {
      const TSeq& s = *ds.SeqAt(row);
      std::string got;
      for (int pos = 1; pos <= s.Length(); ++pos) {
        const int p = s.CodonPosAt(pos);
        got += p > 0 ? static_cast<char>('0' + p) : '.';
      }
      EXPECT_EQ(got, row == 1 ? c.positions : c.shifted) << "row " << row;
    }
    EXPECT_TRUE(HasCodingRegions(ds));
  }
}
