// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FastqPairs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "editor/ReadLetters.h"
#include "support/RecordingServices.h"

namespace {
std::string Proc(const std::string& input, FastqPairsOutcome& outcome,
                 RecordingProgress& progress) {
  std::istringstream in(input);
  std::ostringstream out;
  outcome = ProcFastqPE(in, out, progress);
  return out.str();
}
}  // namespace

TEST(ProcFastqPE, TurnsSecondMatesStopsAtBadRecordsAndReportsProgress) {
  RecordingProgress progress;
  FastqPairsOutcome outcome;
  const std::string out = Proc(
      "@r1/1\nACGTN\n+\nABCDE\n"
      "@r1/2\r\nAACGt\r\n+r1/2\r\nFGHIJ\r\n",
      outcome, progress);
  EXPECT_EQ(outcome.records, 2);
  EXPECT_FALSE(outcome.stoppedEarly);
  // AACGt reversed is tGCAA, complemented aCGTT; the quality is reversed.
  EXPECT_EQ(out, "@r1/1\r\nACGTN\r\n+r1/1\r\nABCDE\r\n@r1/2\r\naCGTT\r\n+r1/2\r\nJIHGF\r\n");
  RecordingProgress progress2;
  FastqPairsOutcome outcome2;
  EXPECT_EQ(Proc("@a/2\nAC\n+\nII\nb/1\nAC\n+\nII\n", outcome2, progress2),
            "@a/2\r\nGT\r\n+a/2\r\nII\r\n");
  EXPECT_TRUE(outcome2.stoppedEarly);
  EXPECT_EQ(outcome2.stopLine, 5);
  EXPECT_EQ(Proc("@a\nAC\n-\nII\n", outcome2, progress2), "");
  EXPECT_EQ(outcome2.stopLine, 3);
  EXPECT_EQ(Proc("@a\nAC\n+\nII\n@b\nGG\n+\n", outcome2, progress2), "@a\r\nAC\r\n+a\r\nII\r\n");
  EXPECT_EQ(outcome2.records, 1);
  EXPECT_TRUE(outcome2.stoppedEarly);
  EXPECT_EQ(ReverseComplement("ACGTU"), "AACGT");
  EXPECT_EQ(ReverseComplement("rykmbvdhswn-"), "-nwsdhbvkmry");
  EXPECT_EQ(ReverseComplement(""), "");
  std::string input;
  for (int i = 0; i < 2500; ++i) input += "@r" + std::to_string(i) + "/1\nA\n+\nI\n";
  RecordingProgress p3;
  FastqPairsOutcome o3;
  Proc(input, o3, p3);
  EXPECT_EQ(o3.records, 2500);
  EXPECT_EQ(p3.statuses,
            (std::vector<std::string>{"Processing read 1000", "Processing read 2000"}));
  std::string input2;
  for (int i = 0; i < 2500; ++i) input2 += "@r" + std::to_string(i) + "/1\nA\n+\nI\n";
  RecordingProgress p4;
  p4.cancelAfterSteps = 1;
  FastqPairsOutcome o4;
  Proc(input2, o4, p4);
  EXPECT_TRUE(o4.cancelled);
  EXPECT_EQ(o4.records, 1000);
}
