// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files into project windows and saving them, through the main window's flows.
#include "editor/EditorFixture.h"
#include "io/FormatTables.h"
#include "ui/editor/ProjectTree.h"
#include "ui/shell/MessagePane.h"

namespace {
struct OpenFixture : ShellFixture {
  OpenFixture() { InstallOpenDispatcher(*form); }
};
}  // namespace

TEST(OpenDispatcher, EnablesOpenFolderAndSaveAndACommandLineFileOpensSavesAndReopens) {
  OpenFixture f;
  const QString fasta = WriteText(f.dir, "locus.fas", ">s1\nACGTAC\n>s2\nACGAAC\n");
  WriteText(f.dir, "notes.txt", "nothing recognisable\n");
  f.form->OpenFiles({fasta, f.dir.filePath("notes.txt")});
  auto windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 1u);  // the unrecognised file is skipped without a message
  EXPECT_TRUE(f.dialogs.questions.empty());
  TSeqGridFrm* w = windows[0];
  EXPECT_EQ(w->windowTitle(), fasta);  // captioned with the name as typed
  ASSERT_EQ(w->GetProject().DatasetCount(), 1);
  EXPECT_EQ(w->GetProject().DatasetAt(0)->Count(), 2);
  EXPECT_EQ(w->TreeView->DatasetsRoot()->childCount(), 1);
  EXPECT_EQ(w->GridBox->title().toStdString(), "Dataset: locus.fas");
  EXPECT_EQ(w->StatusPanelText(1), QString("Sequences: 2"));
  EXPECT_FALSE(w->IsModified());

  // An export leaves the project marked as modified; only the project save clears it.
  w->SetModified(true);
  const QString exported = f.dir.filePath("copy.fasta");
  f.dialogs.answers = {false};  // no FASTA header
  EXPECT_TRUE(SaveWindowAs(*f.form, *w, 5, exported));
  EXPECT_TRUE(w->IsModified());
  EXPECT_TRUE(QFile::exists(exported));
  w->SeqGrid->bigStep = 7;  // the file keeps the grid's settings
  const QString saved = f.dir.filePath("locus.df");
  EXPECT_TRUE(SaveWindowAs(*f.form, *w, 1, saved));
  EXPECT_FALSE(w->IsModified());
  EXPECT_EQ(w->filePath, saved);
  EXPECT_EQ(w->windowTitle(), QString("locus.df"));

  f.form->OpenFiles({saved});
  windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[1]->SeqGrid->bigStep, 7);
  TDataProj& reopened = windows[1]->GetProject();
  ASSERT_EQ(reopened.DatasetCount(), 1);
  const TDataSeq& ds = *reopened.DatasetAt(0);
  ASSERT_EQ(ds.Count(), 2);
  EXPECT_EQ(ds.NameAt(1), "s1");
  EXPECT_EQ(ds.SeqAt(2)->letters, "ACGAAC");
  for (const char* name : {"Open1", "OpenFolder1", "Save1", "New1"})
    EXPECT_TRUE(f.Action(name)->isEnabled()) << name;
}

TEST(MainOpenFiles, SeveralFilesInOneWindowWithTheFirstNameMovedToTheEnd) {
  OpenFixture f;
  const QString c = WriteText(f.dir, "c.fas", ">c\nAAAA\n");
  const QString a = WriteText(f.dir, "a.fas", ">a\nCCCC\n");
  const QString b = WriteText(f.dir, "b.fas", ">b\nGGGG\n");
  f.dialogs.answers = {false};  // "Open files in separate windows?" No
  MainOpenFiles(*f.form, {c, a, b}, kCodeAuto);
  EXPECT_EQ(f.dialogs.questions, (std::vector<std::string>{"Open files in separate windows?"}));
  auto windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 1u);
  TDataProj& p = windows[0]->GetProject();
  ASSERT_EQ(p.DatasetCount(), 3);
  EXPECT_EQ(p.DatasetAt(0)->NameAt(1), "a");
  EXPECT_EQ(p.DatasetAt(1)->NameAt(1), "b");
  EXPECT_EQ(p.DatasetAt(2)->NameAt(1), "c");
}

TEST(MainOpenFiles, UnrecognisedFileIsOfferedToTheTextReader) {
  OpenFixture f;
  const QString odd = WriteText(f.dir, "odd.dat", "ACGTACGTACGT\n");
  f.dialogs.answers = {true};
  MainOpenFiles(*f.form, {odd}, kCodeAuto);
  ASSERT_EQ(f.dialogs.questions.size(), 1u);
  EXPECT_EQ(f.dialogs.questions[0], "Unable to recognise format of the file: \r\n\r\n" +
                                        odd.toStdString() +
                                        "\r\n\r\nIt may be interpreted incorrectly. Attempt to "
                                        "read it anyway?");
  auto windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->windowTitle(), QString("odd.dat"));
  EXPECT_EQ(windows[0]->GetProject().TotalSeqCount(), 1);
}

// A file that gives nothing leaves no empty window behind (it would look like a file without
// sequences); the message pane says which file and why.
TEST(MainOpenFiles, FileThatGivesNothingLeavesNoWindowAndTheReasonInThePane) {
  OpenFixture f;
  const QString nexus = WriteText(f.dir, "empty.nex", "#NEXUS\nBEGIN DATA;\nEND;\n");
  const QString odd = WriteText(f.dir, "odd.dat", "ACGTACGTACGT\n");
  MainOpenFiles(*f.form, {nexus}, kCodeAuto);
  DeleteClosedWindows();
  f.dialogs.answers = {false};  // "Attempt to read it anyway?" No
  MainOpenFiles(*f.form, {odd}, kCodeAuto);
  DeleteClosedWindows();
  f.form->OpenFiles({nexus});  // a command-line name
  DeleteClosedWindows();
  EXPECT_TRUE(EditorWindows(*f.form).empty());
  const QString pane = f.form->Messages()->Text();
  EXPECT_EQ(pane.count("Nothing was read from " + nexus + ": no sequences were found in it as "), 2)
      << pane.toStdString();
  EXPECT_TRUE(pane.contains("Nothing was read from " + odd + ": its format was not recognised"))
      << pane.toStdString();

  // Into a window that was already there, nothing is closed.
  TSeqGridFrm* current = AsSeqGridFrm(f.form->NewEditorWindow("mine"));
  f.dialogs.answers = {true};  // "Open in the current project window?" Yes
  MainOpenFiles(*f.form, {nexus}, kCodeAuto);
  DeleteClosedWindows();
  ASSERT_EQ(EditorWindows(*f.form).size(), 1u);
  EXPECT_EQ(EditorWindows(*f.form)[0], current);
}

// The shared PHYLIP samples (Biopython's and EMBOSS's test files) open with "Auto" as the
// command-line tool reads them, and the dialog's PHYLIP entry lists both extensions.
TEST(MainOpenFiles, PhylipFilesOpenWithTheAutoEntry) {
  OpenFixture f;
  EXPECT_TRUE(OpenDialogFilters().at(kCodePhylip - 1).contains("*.phylip *.phylip.gz"));
  struct Case {
    const char* file;
    int sequences, length;
  };
  for (const Case& c : {Case{"dna.phylip", 3, 120}, Case{"sequential.phy", 3, 384},
                        Case{"interlaced.phy", 3, 384}}) {
    SCOPED_TRACE(c.file);
    const auto before = EditorWindows(*f.form).size();
    MainOpenFiles(*f.form, {QString(NODRIX_TEST_DATA) + "/" + c.file}, kCodeAuto);
    const auto windows = EditorWindows(*f.form);
    ASSERT_EQ(windows.size(), before + 1);
    const TDataProj& p = windows.back()->GetProject();
    ASSERT_EQ(p.DatasetCount(), 1);
    EXPECT_EQ(p.DatasetAt(0)->Count(), c.sequences);
    EXPECT_EQ(p.DatasetAt(0)->AlignmentLength(true), c.length);
  }
  for (const std::string& q : f.dialogs.questions)  // no "Unable to recognise format ..."
    EXPECT_EQ(q, "Open in the current project window?");
}

TEST(MainOpenFiles, BinaryFileIsRefusedNotOfferedToTheTextReader) {
  OpenFixture f;
  const QString gz = WriteText(f.dir, "reads.fa.gz", QByteArray("\x1f\x8b\x08\0>abc\n", 8));
  MainOpenFiles(*f.form, {gz}, kCodeAuto);
  EXPECT_TRUE(f.dialogs.questions.empty());
  ASSERT_EQ(f.dialogs.notices.size(), 1u);
  EXPECT_TRUE(f.dialogs.notices[0].starts_with("Unable to recognise format of the file:"));
  for (TSeqGridFrm* w : EditorWindows(*f.form)) EXPECT_EQ(w->GetProject().TotalSeqCount(), 0);
}

// Yes raises "Max seq per dataset" to the file's count until the program ends; No reads nothing.
TEST(MainOpenFiles, AFileOverTheLimitAsksToRaiseIt) {
  OpenFixture f;
  f.form->Settings().maxSeqPerDataset = 2;
  f.dialogs.answers = {true};
  MainOpenFiles(*f.form, {WriteText(f.dir, "big.fas", ">r1\nA\n>r2\nC\n>r3\nG\n")}, kCodeAuto);
  EXPECT_EQ(f.dialogs.questions,
            std::vector<std::string>{"The file holds 3 sequences, more than Max seq per dataset "
                                     "(2). Raise the limit to 3 until the program ends?"});
  EXPECT_EQ(f.form->Settings().maxSeqPerDataset, 3);
  auto windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->GetProject().DatasetAt(0)->Count(), 3);

  f.dialogs.answers = {false, false};  // not into the current window; not raised
  MainOpenFiles(*f.form,
                {WriteText(f.dir, "bigger.phy",
                           "4 1\nr1        A\nr2        C\n"
                           "r3        G\nr4        T\n")},
                kCodeAuto);
  EXPECT_EQ(f.form->Settings().maxSeqPerDataset, 3);
  DeleteClosedWindows();
  windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->GetProject().DatasetCount(), 1);
}

TEST(OpenFolder, ReadsEveryMatchingFastaFileIntoOneWindow) {
  OpenFixture f;
  for (int i = 0; i < 3; ++i)
    WriteText(f.dir, QString("f%1.fasta").arg(i), QByteArray(">s\nACGT\n"));
  WriteText(f.dir, "skip.txt", ">t\nAC\n");
  f.form->RunOpenFolder(f.dir.path(), "*.fasta");
  EXPECT_EQ(f.dialogs.notices.back(), "Opened 3 files");
  auto windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->GetProject().DatasetCount(), 3);
}

// A GenBank record opens into a window of its own, its current sequence saves as GenBank and
// the saved file opens again with the same letters and coding regions.
TEST(MainOpenFiles, GenBankFileOpensSavesAsGenBankAndReopens) {
  OpenFixture f;
  MainOpenFiles(*f.form, {QString(NODRIX_TEST_DATA) + "/NC_005816.gb"}, kCodeAuto);
  auto windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 1u);
  TDataSeq& ds = *windows[0]->GetProject().CurrentDataset();
  ASSERT_EQ(ds.Count(), 1);
  const TSeq original = *ds.SeqAt(1);
  EXPECT_EQ(original.seqName, "NC_005816");
  EXPECT_EQ(original.regions.size(), 20u);

  ds.SetCursor(1, 1);
  f.dialogs.answers = {false};  // "Export all sequences?" No: the current one
  const QString saved = f.dir.filePath("plasmid.gb");
  EXPECT_TRUE(SaveWindowAs(*f.form, *windows[0], 8, saved));
  ASSERT_TRUE(QFile::exists(saved));

  f.dialogs.answers = {false};  // "Open in the current project window?" No
  MainOpenFiles(*f.form, {saved}, kCodeAuto);
  windows = EditorWindows(*f.form);
  ASSERT_EQ(windows.size(), 2u);
  const TDataSeq& back = *windows[1]->GetProject().CurrentDataset();
  ASSERT_EQ(back.Count(), 1);
  const TSeq& reopened = *back.SeqAt(1);
  EXPECT_EQ(reopened.seqName, "NC_005816");
  EXPECT_EQ(reopened.letters, original.letters);
  ASSERT_EQ(reopened.regions.size(), original.regions.size());
  for (std::size_t i = 0; i < reopened.regions.size(); ++i) {
    SCOPED_TRACE(i);
    const TRegion &a = original.regions[i], &b = reopened.regions[i];
    EXPECT_EQ(b.regStart, a.regStart);
    EXPECT_EQ(b.regEnd, a.regEnd);
    EXPECT_EQ(b.regType, a.regType);
    EXPECT_EQ(b.regReverse, a.regReverse);
    EXPECT_EQ(b.codonPos, a.codonPos);
  }
}
