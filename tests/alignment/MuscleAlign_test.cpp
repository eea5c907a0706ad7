// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "alignment/AlignerStandIn.h"
#include "alignment/MuscleAlign.h"
#include "model/DatasetBuilders.h"
#include "model/ModelChecks.h"
#include "support/RecordingServices.h"
#include "support/TestText.h"

namespace {

std::string RandomDna(std::mt19937& rng, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s.push_back("ACGT"[rng() % 4]);
  return s;
}

std::string WithoutGaps(std::string s) {
  std::erase(s, '-');
  return s;
}

MuscleRun StandInRun(RecordingServices& svc) {
  MuscleRun run;
  run.aligner = FindAligner(svc, StandInAligner());
  run.showProgress = false;
  return run;
}

}  // namespace

TEST(MuscleAlign, RealMuscleKeepsLettersAndNamesThroughItsReordering) {
  RecordingServices svc;
  MuscleRun run;
  run.aligner = FindAligner(svc);
  if (run.aligner.program.empty()) GTEST_SKIP() << "muscle not installed";
  EXPECT_EQ(run.aligner.majorVersion, 5);  // Debian's muscle
  run.trailing = true;
  run.applyShift = false;
  std::mt19937 rng(7);
  const std::string ancestor = RandomDna(rng, 300);
  TDataSeq ds(svc);
  std::vector<std::string> given;
  for (int k = 0; k < 6; ++k) {
    std::string s = ancestor;
    for (int m = 0; m < 12; ++m) s[rng() % s.size()] = "ACGT"[rng() % 4];
    s.erase(rng() % 250, 1 + k);                   // a deletion of its own length in each
    s.insert(rng() % 250, RandomDna(rng, k % 3));  // and some insertions
    given.push_back(s);
    AddRow(ds, k == 5 ? "sixth read, reverse" : "r" + std::to_string(k + 1), s);
  }
  ASSERT_EQ(MuscleAlign(ds, svc, run), 0) << svc.messages.errors.front();
  for (int r = 1; r <= 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(WithoutGaps(ds.SeqAt(r)->letters), given[r - 1]);
    EXPECT_EQ(ds.SeqAt(r)->Length(), ds.SeqAt(1)->Length());
    EXPECT_EQ(ds.SeqAt(r)->columnShift, 0);
  }
  EXPECT_GT(ds.SeqAt(1)->Length(), 300);
  EXPECT_EQ(ds.NameAt(6), "sixth read, reverse");
}

TEST(MuscleAlign, EveryFaultOfTheAlignerLeavesTheDatasetAsItWas) {
  for (const AlignerKind kind : {AlignerKind::Muscle, AlignerKind::Mafft, AlignerKind::Kalign})
    for (const char* mode : {"fail", "none", "truncate", "drop", "rename", "change"}) {
      SCOPED_TRACE(std::string(AlignerTitle(kind)) + " " + mode);
      StandInScope standIn(mode);
      RecordingServices svc;
      TDataSeq ds(svc);
      AddRows(ds, {{"a", "ACGT-ACGTTGCAACGTAGCTAGGCA", 2},
                   {"b", "ACGTTACGTAGCATTTCGATCGATCGA"},
                   {"c", "TTTTACGTACGATTACA"}});
      const auto letters = RowLetters(ds);
      const auto shifts = RowShifts(ds);
      MuscleRun run = StandInRun(svc);
      run.aligner.kind = kind;
      EXPECT_EQ(MuscleAlign(ds, svc, run), kAlignFailed);
      EXPECT_EQ(std::tuple(RowLetters(ds), RowShifts(ds)), std::tuple(letters, shifts));
      ASSERT_EQ(svc.messages.errors.size(), 1u);
      EXPECT_TRUE(Has(svc.messages.errors[0], "muscle_standin could not align dataset Dataset"));
      if (std::string(mode) == "fail") {
        EXPECT_TRUE(Has(svc.messages.errors[0], "stand-in failure: out of memory"));
      }
      EXPECT_EQ(standIn.Runs().size(), 1u);
    }
}

TEST(MuscleAlign, CancelWhileTheAlignerRunsStopsItAfterTheQuestion) {
  StandInScope standIn("sleep");
  RecordingServices svc;
  TDataSeq ds(svc);
  AddRows(ds, {{"a", "ACGTACGTTGCAACGTAGCTAGGCA"}, {"b", "ACGTTACGTAGCATTTCGATCGATCGA"}});
  const auto letters = RowLetters(ds);
  svc.progress.cancelAfterStatuses = 3;  // Escape after about 300 ms
  svc.messages.answers = {false, true};  // go on at first, then stop
  MuscleRun run = StandInRun(svc);
  run.showProgress = true;
  EXPECT_EQ(MuscleAlign(ds, svc, run), kAlignCancelled);
  EXPECT_EQ(svc.messages.questions, (Names{"Cancel alignment?", "Cancel alignment?"}));
  EXPECT_EQ(svc.messages.notices, (Names{"Alignment cancelled"}));
  EXPECT_EQ(RowLetters(ds), letters);
  ASSERT_FALSE(svc.progress.statuses.empty());
  // The waiting status: the spinner of the third tick is '|', the window starts at column 1.
  EXPECT_NE(std::find(svc.progress.statuses.begin(), svc.progress.statuses.end(),
                      "Aligning Dataset | [1]"),
            svc.progress.statuses.end());
}

TEST(MuscleAlign, MuscleThreeGetsItsOwnArgumentsAndAConservedStartMovesTheWindow) {
  StandInScope standIn("", "3");
  RecordingServices svc;
  TDataSeq ds(svc);
  AddRows(ds, {{"a", "ACGTACGTTGCAACGTAGCTAGG"}, {"b", "TTACGTAGCATTTCGATCGATCGA"}});
  const MuscleRun run = StandInRun(svc);
  EXPECT_EQ(run.aligner.majorVersion, 3);
  EXPECT_EQ(MuscleAlign(ds, svc, run), 0);
  EXPECT_EQ(standIn.Runs(), (Names{"-maxiters 3 -diags -in infile.f -out infile.fa "}));
  StandInScope standIn2("");
  RecordingServices svc2;
  TDataSeq ds2(svc2);
  const std::string same(20, 'A');
  AddRow(ds2, "a", same + "ACGTACGTACGTACGTACGT");
  AddRow(ds2, "b", same + "CATGCATGCATGCATGCATG");
  ASSERT_EQ(MuscleAlign(ds2, svc2, StandInRun(svc2)), 0);
  // Columns 1..11 and 11..21 vary in fewer than 4 columns; the window starts at column 21 and,
  // the dataset being shorter than the window, without the back-step.
  EXPECT_EQ(standIn2.Inputs(), (Names{"ACGTACGTACGTACGTACGT", "CATGCATGCATGCATGCATG"}));
}

TEST(MuscleAlign, MuscleFiveRunsItsFastModeOnlyAboveTheThreshold) {
  const struct {
    int rows;
    const char* version;
    const char* arguments;
  } cases[] = {{kMuscleSuper5Above, "5", "-align infile.f -output infile.fa "},
               {kMuscleSuper5Above + 1, "5", "-super5 infile.f -output infile.fa "},
               {kMuscleSuper5Above + 1, "3", "-maxiters 3 -diags -in infile.f -out infile.fa "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, MUSCLE " + c.version);
    StandInScope standIn("", c.version);
    RecordingServices svc;
    TDataSeq ds(svc);
    std::mt19937 rng(static_cast<unsigned>(c.rows));
    for (int k = 0; k < c.rows; ++k) AddRow(ds, "r" + std::to_string(k), RandomDna(rng, 30));
    ASSERT_EQ(MuscleAlign(ds, svc, StandInRun(svc)), 0);
    EXPECT_EQ(standIn.Runs(), (Names{c.arguments}));
  }
}

TEST(MuscleAlign, ColumnsOfOneSequenceOrNoneAreNoWindow) {
  StandInScope standIn("");
  RecordingServices svc;
  std::mt19937 rng(5);
  const std::string a = RandomDna(rng, 60), b = RandomDna(rng, 60);
  TDataSeq ds(svc);
  AddRow(ds, "a", a, 300);
  AddRow(ds, "b", b, 300);
  AddRow(ds, "c", RandomDna(rng, 100));
  ASSERT_EQ(MuscleAlign(ds, svc, StandInRun(svc)), 0);
  // Columns 1..100 hold c alone and 101..300 nothing: both are passed over, and the one run
  // starts where a and b do, without c, which has no letters there.
  EXPECT_EQ(standIn.Inputs(), (Names{a, b}));
  EXPECT_EQ(RowShifts(ds), (Ints{300, 300, 0}));
}

TEST(MuscleAlign, GapsOfAWindowAreLaidWhereTheSequencesGoOn) {
  StandInScope standIn("shift");
  RecordingServices svc;
  svc.settings.alignWindowSize = 150;
  std::mt19937 rng(3);
  const std::string a = RandomDna(rng, 150), b = RandomDna(rng, 150), c = RandomDna(rng, 150);
  TDataSeq ds(svc);
  AddRow(ds, "r1", a + c);
  AddRow(ds, "r2", b + c);
  AddRow(ds, "r3", c.substr(49, 50), 199);  // right of the first window, in line with c
  ASSERT_EQ(MuscleAlign(ds, svc, StandInRun(svc)), 0);
  // The stand-in put a gap before r1's part and one after r2's: r1 moves right by a column,
  // r2's run stays where r2 goes on, and r3 moves with the column the window gained. After
  // that every column agrees, so no other window is aligned.
  EXPECT_EQ(RowLetters(ds), (Names{a + c, b + "-" + c, c.substr(49, 50)}));
  EXPECT_EQ(RowShifts(ds), (Ints{1, 0, 200}));
  EXPECT_EQ(standIn.Runs().size(), 1u);
}

TEST(MuscleAlign, WindowSizesOutsideTheRangeActAsFiveThousand) {
  EXPECT_EQ(EffectiveWindowSize(100), 5000);
  EXPECT_EQ(EffectiveWindowSize(40000), 5000);
  EXPECT_EQ(EffectiveWindowSize(101), 101);
  EXPECT_EQ(EffectiveWindowSize(34999), 34999);
  StandInScope standIn("");
  RecordingServices svc;
  svc.settings.alignWindowSize = 100;
  std::mt19937 rng(11);
  TDataSeq ds(svc);
  for (int k = 0; k < 3; ++k) AddRow(ds, "r" + std::to_string(k), RandomDna(rng, 5200));
  ASSERT_EQ(MuscleAlign(ds, svc, StandInRun(svc)), 0);
  // Columns 1..5000, then 4901..5200 after the 100-column back-step.
  ASSERT_EQ(standIn.Runs().size(), 2u);
  const auto inputs = standIn.Inputs();
  ASSERT_EQ(inputs.size(), 6u);
  EXPECT_EQ(inputs[0], ds.SeqAt(1)->letters.substr(0, 5000));
  EXPECT_EQ(inputs[3], ds.SeqAt(1)->letters.substr(4900));
}

TEST(MuscleAlign, RealMafftAndKalignKeepEveryLetterAndOpenTheDeletion) {
  int ran = 0;
  for (const AlignerKind kind : {AlignerKind::Mafft, AlignerKind::Kalign}) {
    SCOPED_TRACE(AlignerTitle(kind));
    RecordingServices svc;
    MuscleRun run;
    run.aligner = FindAligner(svc, {}, kind);
    if (run.aligner.program.empty()) continue;
    ++ran;
    run.showProgress = false;
    std::mt19937 rng(17);
    const std::string ancestor = RandomDna(rng, 240);
    // The marks of a missing or doubtful base ('?', '!') are letters to keep; the fourth row
    // lacks 5 letters.
    const std::vector<std::string> given{ancestor.substr(0, 30) + "?" + ancestor.substr(31),
                                         ancestor,
                                         ancestor.substr(0, 200) + "!" + ancestor.substr(201),
                                         ancestor.substr(0, 120) + ancestor.substr(125)};
    TDataSeq ds(svc);
    for (std::size_t k = 0; k < given.size(); ++k) AddRow(ds, "row " + std::to_string(k), given[k]);
    ASSERT_EQ(MuscleAlign(ds, svc, run), 0) << ::testing::PrintToString(svc.messages.errors);
    for (int r = 1; r <= 4; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(WithoutGaps(ds.SeqAt(r)->letters), given[r - 1]);
      EXPECT_EQ(ds.NameAt(r), "row " + std::to_string(r - 1));
    }
    // One run of 5 gaps where the letters are missing (which of equal letters it takes is the
    // aligner's choice).
    const std::string& shorter = ds.SeqAt(4)->letters;
    EXPECT_EQ(std::tuple(shorter.size(), std::count(shorter.begin(), shorter.end(), '-')),
              std::tuple(std::size_t{240}, 5));
    EXPECT_TRUE(Has(shorter.substr(115, 15), "-----"));
    EXPECT_EQ(RowShifts(ds), (Ints{0, 0, 0, 0}));
  }
  if (ran == 0) GTEST_SKIP() << "neither mafft nor kalign is installed";
}
