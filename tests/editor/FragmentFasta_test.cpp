// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FragmentFasta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "editor/FastqPairs.h"
#include "editor/ReadLetters.h"
#include "io/IoTestFiles.h"
#include "model/ModelChecks.h"
#include "support/RecordingServices.h"
#include "support/TestText.h"

namespace {
struct FragmentRun {
  std::string fq1, fq2;
  FragmentOutcome outcome;
};
FragmentRun Fragment(const std::string& input, FragmentOptions options,
                     RecordingProgress& progress) {
  std::istringstream in(input);
  std::ostringstream out1, out2;
  FragmentRun run;
  run.outcome = FragmentFasta(in, out1, out2, options, progress);
  run.fq1 = out1.str();
  run.fq2 = out2.str();
  return run;
}
}  // namespace

TEST(FragmentFasta, CutsPairsSkipsUnknownLettersAndWritesFiles) {
  // ACGTTGCAAGCT, L 3, D 2, S 2: m = trunc((12 - 2 - 6) / 2) = 2.
  // o = 1: read 1 = letters 2..4 CGT, read 2 = letters 7..9 CAA -> TTG.
  // o = 2: read 1 = letters 4..6 TTG, read 2 = letters 9..11 AGC -> GCT.
  RecordingProgress progress;
  const FragmentRun run = Fragment(">seq1\r\nACGTTGCAAGCT\r\n", {3, 2, 2}, progress);
  EXPECT_EQ(std::tuple(run.outcome.pairs, run.fq1, run.fq2, progress.steps),
            std::tuple(2, "@rd1/1\r\nCGT\r\n+rd1/1\r\nhhh\r\n@rd2/1\r\nTTG\r\n+rd2/1\r\nhhh\r\n",
                       "@rd1/2\r\nTTG\r\n+rd1/2\r\nhhh\r\n@rd2/2\r\nGCT\r\n+rd2/2\r\nhhh\r\n", 2));
  EXPECT_EQ(progress.statuses, (Names{"processing line 2"}));
  // Line 1 has exactly 2L + D = 8 letters: too short. Line 2: o = 1 gives read 1 = "CnT"
  // (skipped), o = 2 gives read 1 TTG and read 2 from letters 9..11 AGc -> gCT.
  RecordingProgress p2;
  const FragmentRun r2 = Fragment("ACGTACGT\nACnTTGCAAGcT\nAC-TTGCAAGCTAC\n", {3, 2, 2}, p2);
  // Line 3 (14 letters): m = 3; o = 1 read 1 "C-T" skipped; o = 2 TTG/AGC->GCT;
  // o = 3 read 1 letters 6..8 GCA, read 2 letters 11..13 CTA -> TAG.
  EXPECT_EQ(r2.outcome.pairs, 3);
  EXPECT_EQ(r2.fq1,
            "@rd1/1\r\nTTG\r\n+rd1/1\r\nhhh\r\n@rd2/1\r\nTTG\r\n+rd2/1\r\nhhh\r\n"
            "@rd3/1\r\nGCA\r\n+rd3/1\r\nhhh\r\n");
  EXPECT_EQ(r2.fq2,
            "@rd1/2\r\ngCT\r\n+rd1/2\r\nhhh\r\n@rd2/2\r\nGCT\r\n+rd2/2\r\nhhh\r\n"
            "@rd3/2\r\nTAG\r\n+rd3/2\r\nhhh\r\n");
  const TestFolder dir("fragment");
  const std::string input = dir.Write("reads.fas", ">s\nACGTTGCAAGCT\n");
  RecordingProgress fp;
  const auto outcome = FragmentFastaFile(input, {3, 2, 2}, fp);
  ASSERT_TRUE(outcome.ok) << outcome.problem;
  EXPECT_EQ(outcome.file1, input + "_1.fq");
  EXPECT_EQ(ReadWhole(outcome.file2).substr(0, 13), "@rd1/2\r\nTTG\r\n");
  EXPECT_EQ(FragmentSavedMessage(outcome),
            "Saved 2 paired reads to files \r\n" + input + "_1.fq\r\n" + input + "_2.fq");
  std::ofstream(input, std::ios::binary) << std::string(5000, 'A') << "\n";
  RecordingProgress cancelling;
  cancelling.cancelAfterSteps = 1;
  const auto cancelled = FragmentFastaFile(input, {1, 0, 1}, cancelling);
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(ReadWhole(outcome.file2).substr(0, 13), "@rd1/2\r\nTTG\r\n");  // untouched
  EXPECT_FALSE(std::filesystem::exists(outcome.file1 + ".part"));
  const auto missing = FragmentFastaFile(dir.File("none.fas"), {}, fp);
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(Has(missing.problem, "none.fas"));
}

TEST(FragmentOptionsProblem, DefaultsOnALongLineUnusableValuesAndEscape) {
  EXPECT_EQ(FragmentOptionsProblem({}), "");
  EXPECT_EQ(FragmentOptionsProblem({100, 0, 1}), "");
  EXPECT_NE(FragmentOptionsProblem({100, 500, 0}), "");
  EXPECT_NE(FragmentOptionsProblem({100, 500, -3}), "");
  EXPECT_NE(FragmentOptionsProblem({0, 500, 10}), "");
  EXPECT_NE(FragmentOptionsProblem({100, -1, 10}), "");
  RecordingProgress progress;
  const FragmentRun run = Fragment(std::string(1000, 'A') + "\n", {100, 500, 0}, progress);
  EXPECT_EQ(std::tuple(run.outcome.pairs, run.fq1), std::tuple(0, ""));
  std::string line(710, 'A');
  line[9] = 'C';    // position 10: first letter of read 1
  line[708] = 'G';  // position 709: last letter of read 2, first after reversal -> C
  RecordingProgress pp;
  const FragmentRun rr = Fragment(line + "\n", FragmentOptions{}, pp);
  EXPECT_EQ(std::tuple(rr.outcome.pairs, rr.fq1.substr(0, 10)), std::tuple(1, "@rd1/1\r\nCA"));
  EXPECT_EQ(rr.fq2.substr(0, 10), "@rd1/2\r\nCT");
  EXPECT_TRUE(Has(rr.fq1, std::string(100, 'h')));
  RecordingProgress p3;
  p3.cancelAfterSteps = 1;
  // L 1, D 0, S 1 on 5000 letters: 4998 positions; events run at position 1000.
  const FragmentRun r3 = Fragment(std::string(5000, 'A') + "\n", {1, 0, 1}, p3);
  EXPECT_TRUE(r3.outcome.cancelled);
  EXPECT_EQ(std::tuple(p3.steps, r3.outcome.pairs, p3.ends), std::tuple(1000, 999, 1));
}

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
  EXPECT_EQ(std::tuple(outcome.records, outcome.stoppedEarly), std::tuple(2, false));
  // AACGt reversed is tGCAA, complemented aCGTT; the quality is reversed.
  EXPECT_EQ(out, "@r1/1\r\nACGTN\r\n+r1/1\r\nABCDE\r\n@r1/2\r\naCGTT\r\n+r1/2\r\nJIHGF\r\n");
  RecordingProgress progress2;
  FastqPairsOutcome outcome2;
  EXPECT_EQ(Proc("@a/2\nAC\n+\nII\nb/1\nAC\n+\nII\n", outcome2, progress2),
            "@a/2\r\nGT\r\n+a/2\r\nII\r\n");
  EXPECT_EQ(std::tuple(outcome2.stoppedEarly, outcome2.stopLine), std::tuple(true, 5));
  EXPECT_EQ(Proc("@a\nAC\n-\nII\n", outcome2, progress2), "");
  EXPECT_EQ(outcome2.stopLine, 3);
  EXPECT_EQ(Proc("@a\nAC\n+\nII\n@b\nGG\n+\n", outcome2, progress2), "@a\r\nAC\r\n+a\r\nII\r\n");
  EXPECT_EQ(std::tuple(outcome2.records, outcome2.stoppedEarly), std::tuple(1, true));
  EXPECT_EQ(ReverseComplement("ACGTU"), "AACGT");
  EXPECT_EQ(ReverseComplement("rykmbvdhswn-"), "-nwsdhbvkmry");
  EXPECT_EQ(ReverseComplement(""), "");
  std::string input;
  for (int i = 0; i < 2500; ++i) input += "@r" + std::to_string(i) + "/1\nA\n+\nI\n";
  RecordingProgress p3;
  FastqPairsOutcome o3;
  Proc(input, o3, p3);
  EXPECT_EQ(o3.records, 2500);
  EXPECT_EQ(p3.statuses, (Names{"Processing read 1000", "Processing read 2000"}));
  std::string input2;
  for (int i = 0; i < 2500; ++i) input2 += "@r" + std::to_string(i) + "/1\nA\n+\nI\n";
  RecordingProgress p4;
  p4.cancelAfterSteps = 1;
  FastqPairsOutcome o4;
  Proc(input2, o4, p4);
  EXPECT_EQ(std::tuple(o4.cancelled, o4.records), std::tuple(true, 1000));
}
