// SPDX-License-Identifier: GPL-3.0-or-later
// The Align menu over the stand-in aligner placed in the program's folder as "muscle" and
// "kalign".
#include "EditorFixture.h"
#include "alignment/AlignerStandIn.h"
#include "model/DatasetBuilders.h"
#include "ui/shell/ValuePrompt.h"

namespace {

struct AlignWindow {
  EditorFixture f;
  QTemporaryDir programFolder;
  TSeqGridFrm* w = nullptr;
  AlignWindow() {
    for (const char* name : {"muscle", "kalign"})
      QFile::link(QString::fromStdString(StandInAligner()), programFolder.filePath(name));
    f.form->Settings().programFolder = programFolder.path().toStdString();
    f.form->show();
    w = f.NewEditor("aln");
    // Row a carries a gap, and after an aligner run the test expects its letters without it.
    AddDataset(w->GetProject(), "locus",
               {{"a", "GG-CACGTTGCAAGCTTACGGATC"}, {"b", "TGCACGCAAGCTTACGGATC"}});
    w->UpdateAllBits();
  }
  TDataSeq& Ds() { return *w->GetProject().CurrentDataset(); }
};

}  // namespace

TEST(AlignMenu, AlignSequencesRunsTheAlignerFromTheProgramFolder) {
  StandInScope standIn("");
  AlignWindow a;
  QAction* align = a.w->Action("Alignsequences1");
  ASSERT_NE(align, nullptr);
  EXPECT_TRUE(align->isEnabled());
  EXPECT_EQ(align->shortcut(), QKeySequence("Ctrl+9"));
  for (const char* name :
       {"Local1", "Pairwiselocalalignment1", "Quicklyalignleftseqends1", "Alignselecteddatasets1",
        "Aligndatasetsfromcurrent1", "Realigntoopolymorphic1", "Align1", "Copygapsfromcurrent1",
        "Copygapsfromfile1", "CopyshiftToRight1", "Extendseqwithseqfromfile1"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(a.w->Action(name), nullptr);
    EXPECT_TRUE(a.w->Action(name)->isEnabled());
    EXPECT_TRUE(a.w->Action(name)->isVisible());
  }
  // The one yes answers the question asked when no sequences are selected.
  a.f.dialogs.answers = {true};
  align->trigger();
  EXPECT_EQ(
      a.f.dialogs.questions,
      std::vector<std::string>{"No selected sequences found. Align the entire dataset locus?"});
  // Exactly one aligner run is recorded for the single trigger.
  EXPECT_EQ(standIn.Runs().size(), 1u);
  EXPECT_EQ(RowLetters(a.Ds()),
            (std::vector<std::string>{"GGCACGTTGCAAGCTTACGGATC", "TGCACGCAAGCTTACGGATC"}));
  EXPECT_TRUE(a.w->IsModified());
}

TEST(AlignMenu, EscapeDuringARunAsksAndYesLeavesTheDataAsItWas) {
  StandInScope standIn("sleep");
  AlignWindow a;
  const auto letters = RowLetters(a.Ds());
  // The first yes is for aligning the whole dataset; the second confirms "Cancel alignment?".
  a.f.dialogs.answers = {true, true};
  bool refusedWhileBusy = false;
  QTimer::singleShot(300, [&] {
    // A second alignment started from an event handled during the run is refused.
    a.w->Action("Alignsequences1")->trigger();
    // A question count still at one means the second trigger was turned away before it asked
    // anything.
    refusedWhileBusy = a.f.dialogs.questions.size() == 1;
    QTest::keyClick(a.w->SeqGrid, Qt::Key_Escape);
  });
  a.w->Action("Alignsequences1")->trigger();
  EXPECT_TRUE(refusedWhileBusy);
  EXPECT_EQ(
      a.f.dialogs.questions,
      (std::vector<std::string>{"No selected sequences found. Align the entire dataset locus?",
                                "Cancel alignment?"}));
  EXPECT_EQ(a.f.dialogs.notices, std::vector<std::string>{"Alignment cancelled"});
  // After the cancel, the rows keep the letters they had before the run.
  EXPECT_EQ(RowLetters(a.Ds()), letters);
  EXPECT_FALSE(a.f.form->IsBusy());
}

TEST(AlignMenu, TreeGuidedAlignAsksForBlocksSelectionOrDatasetAndEndsCompleted) {
  AlignWindow a;
  AddDataset(a.w->GetProject(), "three",
             {{"a", "ACGTTGCAAGCTTACGGATC"}, {"b", "ACGTTGGCTTACGGATC"}, {"c", "TTACGTTGCAAGC"}});
  a.w->UpdateAllBits();
  QAction* align = a.w->Action("Align1");
  ASSERT_NE(a.w->Action("Align2"), nullptr);
  EXPECT_TRUE(a.w->Action("Align2")->isVisible());

  // With no rows selected, the first run asks about the whole dataset "three".
  a.f.dialogs.answers = {true};
  align->trigger();
  a.Ds().Select(1);
  a.Ds().Select(2);
  a.f.dialogs.answers = {true};
  align->trigger();
  // The row selection is dropped so that the third run is decided by the letter region set next.
  a.Ds().Unselect(-1);
  for (int r = 1; r <= 2; ++r) {
    a.Ds().SeqAt(r)->selStart = 2;
    a.Ds().SeqAt(r)->selLength = 8;
  }
  a.f.dialogs.answers = {true};
  align->trigger();
  EXPECT_EQ(a.f.dialogs.questions,
            (std::vector<std::string>{"Align 3 sequences in the dataset three?",
                                      "Align 2 selected sequences in the dataset three?",
                                      "Align sequences in the selected region?"}));
  // Each of the three runs ends with its own completion notice.
  EXPECT_EQ(a.f.dialogs.notices, std::vector<std::string>(3, "Alignment completed"));
  EXPECT_TRUE(a.w->IsModified());
}

// All three batch commands leave their "aln_" copies in the window's output folder, asked for
// once when the project has no file of its own.
TEST(AlignMenu, RealignTooPolymorphicWritesItsCopiesToTheOutputFolder) {
  StandInScope standIn("");
  AlignWindow a;
  const QTemporaryDir picked;
  int asked = 0;
  // The value prompt opens with 1. Before accepting it, the handler arms the next modal for the
  // folder dialog, which picks the temporary folder and counts itself in asked.
  WhenModalShows([&](QWidget* modal) {
    auto* prompt = qobject_cast<ValuePrompt*>(modal);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->NumberBox()->value(), 1);
    WhenFileDialogShows(picked.path(), &asked, "Choose the folder for output files");
    prompt->accept();
  });
  a.w->Action("Realigntoopolymorphic1")->trigger();
  // The project has no file of its own, so the output folder is asked for exactly once.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(a.f.dialogs.notices, std::vector<std::string>{"Aligned 1 datasets"});
  EXPECT_TRUE(QFile::exists(picked.filePath("aln_locus.fasta")));
  // No copy is written into the current working folder.
  EXPECT_FALSE(QFile::exists("aln_locus.fasta"));
}

TEST(AlignMenu, EachWindowRemembersWhichAlignerAlignSequencesRuns) {
  StandInScope standIn("");
  AlignWindow a;
  TSeqGridFrm* other = a.f.NewEditor("other");
  AddDataset(other->GetProject(), "locus", {{"a", "GGCACGTTGCA"}, {"b", "TGCACGCAAG"}});
  other->UpdateAllBits();
  EXPECT_TRUE(a.w->Action("AlignwithMuscle1")->isChecked());
  a.w->Action("AlignwithKalign1")->trigger();
  EXPECT_FALSE(a.w->Action("AlignwithMuscle1")->isChecked());
  // One yes per window, each answering its own whole-dataset question.
  a.f.dialogs.answers = {true, true};
  a.w->Action("Alignsequences1")->trigger();
  other->Action("Alignsequences1")->trigger();
  // Runs are recorded in order: first window a's run after it switched to Kalign, then the other
  // window's run, which still uses Muscle.
  EXPECT_EQ(standIn.Runs(), (std::vector<std::string>{"-i infile.f -o infile.fa -f fasta ",
                                                      "-align infile.f -output infile.fa "}));
  EXPECT_TRUE(other->Action("AlignwithMuscle1")->isChecked());
}
