// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence editor window: status bars and caption, project tree, menus over the grid,
// keys shared with the main window, closing, opening into the window.
#include <algorithm>
#include <memory>

#include "EditorFixture.h"
#include "io/FormatTables.h"
#include "model/DatasetBuilders.h"
#include "ui/analysis/BaseDbox.h"
#include "ui/editor/FindDialogs.h"
#include "ui/editor/ImportGroupsCommand.h"
#include "ui/editor/ProjectTree.h"
#include "ui/viewers/RepUnit.h"

// Exercises TSeqGridFrm editor windows made by EditorFixture. Projects are filled with AddDataset,
// and UpdateAllBits is called to renew the status bars, tree and grid after the model is changed
// directly. The tests read status panels, the grid box title and the project tree, trigger menu
// actions by object name, and send keys to SeqGrid. Frames are closed using scripted three-way
// answers, while WhenModalShows handles the file and colour dialogs. DeleteClosedWindows flushes
// deferred deletes so that a QPointer shows whether a window is really gone.
TEST(TSeqGridFrmStatus, PanelsCaptionAndSequenceBarFollowTheProject) {
  EditorFixture f;
  TSeqGridFrm* w = f.NewEditor("proj");
  ASSERT_NE(w, nullptr);
  TDataProj& p = w->GetProject();
  AddDataset(p, "first", {{"a", "ACGT"}});
  // The second dataset becomes current and has two rows, which makes three sequences in the
  // project.
  TDataSeq& ds = AddDataset(p, "second", {{"b", "ACGTAC"}, {"c", "ACG"}});
  p.AddIndivid(Individ("I1"));
  p.AddGroup(Group("Pop1"));
  TSeq& row2 = *ds.SeqAt(2);
  // Row 2 holds three qualities for its six letters.
  row2.quality = {10, 20, 30};
  // The reversed row on the minus strand shows up in the sequence bar as "R" and "-".
  row2.reversed = true;
  row2.plusStrand = false;
  ds.currentRow = 2;
  ds.cursorPos = 3;
  // The model was changed directly, so the bars only show it after this renewal.
  w->UpdateAllBits();

  // The outgroup is not counted among the groups.
  const QStringList bar{"Datasets: 2", "Sequences: 3", "Individs: 1", "Groups: 1"};
  for (int i = 0; i < bar.size(); ++i) EXPECT_EQ(w->StatusPanelText(i), bar[i]) << i;
  EXPECT_EQ(w->StatusPanelText(9), QString("UnLocked"));
  EXPECT_EQ(w->GridBox->title(), QString("Dataset: second"));
  // For row 2 with the cursor at 3: Q is the third stored quality, 30; "Overwrite" shows because
  // insertMode is still off.
  const QStringList seqBar{"DNA", "Pos: 3", "Q: 30", "Seq: 2", "Overwrite", "R", "-"};
  for (int i = 0; i < seqBar.size(); ++i) EXPECT_EQ(w->SeqStatusPanelText(i), seqBar[i]) << i;

  // Past the stored qualities the letter has none; the lock shows at once.
  ds.cursorPos = 4;
  // The insert mode, like the lock, is read without a further UpdateAllBits.
  w->SeqGrid->insertMode = true;
  w->SeqGrid->SetLocked(true);
  EXPECT_EQ(w->StatusPanelText(9), QString("Locked"));
  EXPECT_EQ(w->SeqStatusPanelText(2), QString("Q: 0"));
  EXPECT_EQ(w->SeqStatusPanelText(4), QString("Insert"));

  // A SNP row shows the genomic position stored for the site under the cursor.
  TSeq& snp = *ds.SeqAt(1);
  snp.seqType = kSeqSnp;
  // The cursor picks the stored position: cursorPos 2 selects the second entry, 1375.
  snp.polySitePos = {1200, 1375, 2048};
  ds.currentRow = 1;
  ds.cursorPos = 2;
  // This main-window action makes the grid title carry the dataset number, here [2] for the second
  // dataset.
  f.form->findChild<QAction*>("ShowDatasetNumber1")->trigger();
  w->UpdateAllBits();
  EXPECT_EQ(w->SeqStatusPanelText(0), QString("SNPs"));
  EXPECT_EQ(w->SeqStatusPanelText(1), QString("Pos: 1375"));
  EXPECT_EQ(w->GridBox->title(), QString("Dataset: [2] second"));
}

TEST(TSeqGridFrmPublished, AddNewSeqNamesRowsAfterTheirNumberAndMarksTheProject) {
  EditorFixture f;
  TSeqGridFrm* w = f.NewEditor();
  EXPECT_EQ(w->GridBox->title(), QString("Dataset: "));  // no dataset yet
  // The slider's start position is not applied: the grid keeps its own row height.
  EXPECT_EQ(w->SeqGrid->RowHeight(), 23);
  w->rowheightSlider->setValue(40);
  EXPECT_EQ(w->SeqGrid->RowHeight(), 40);
  EXPECT_TRUE(w->SeqEmpty());
  w->AddNewSeq();  // creates the dataset it needs
  w->AddNewSeq();
  const TDataSeq& ds = *w->GetProject().CurrentDataset();
  ASSERT_EQ(ds.Count(), 2);
  // New rows are named after their 1-based number in order of adding.
  EXPECT_EQ(ds.NameAt(1), "Sequence_1");
  EXPECT_EQ(ds.NameAt(2), "Sequence_2");
  EXPECT_TRUE(w->IsModified());
  EXPECT_FALSE(w->SeqEmpty());
  EXPECT_EQ(w->StatusPanelText(1), QString("Sequences: 2"));
}

TEST(TProjectTree, DatasetsAndSequencesNavigateTheGrid) {
  EditorFixture f;
  TSeqGridFrm* w = f.NewEditor();
  TDataProj& p = w->GetProject();
  AddDataset(p, "L1", {{"a", "AC"}});
  AddDataset(p, "L2", {{"b", "AC"}, {"c", "AG"}, {"d", "AT"}});
  p.AddGroup(Group("Europe"));
  p.AddGroup(Group("Alps"));
  // The parent link is set by name and has to succeed before the tree is built.
  ASSERT_TRUE(p.SetGroupParent("Alps", "Europe"));
  w->UpdateAllBits();

  QTreeWidgetItem* datasets = w->TreeView->DatasetsRoot();
  ASSERT_EQ(datasets->childCount(), 2);
  // Child 1 is L2, which AddDataset made current last.
  EXPECT_TRUE(datasets->child(1)->font(0).bold());  // the current dataset
  EXPECT_FALSE(datasets->child(0)->font(0).bold());
  // Emitting itemClicked stands in for a mouse click, and the dataset at index 0 becomes current.
  emit w->TreeView->itemClicked(datasets->child(0), 0);
  EXPECT_EQ(p.CurrentIndex(), 0);
  EXPECT_EQ(w->GridBox->title(), QString("Dataset: L1"));

  // Sequences are listed once a dataset is opened; clicking one makes it the current row.
  datasets = w->TreeView->DatasetsRoot();
  datasets->child(1)->setExpanded(true);
  ASSERT_EQ(datasets->child(1)->childCount(), 3);
  // Child 2 is the third row, d, so currentRow becomes the 1-based 3.
  emit w->TreeView->itemClicked(datasets->child(1)->child(2), 0);
  EXPECT_EQ(p.CurrentIndex(), 1);
  EXPECT_EQ(p.CurrentDataset()->currentRow, 3);
  EXPECT_EQ(w->SeqStatusPanelText(3), QString("Seq: 3"));
  EXPECT_TRUE(w->TreeView->DatasetsRoot()->child(1)->isExpanded());  // kept open on renewal

  // Nested groups hang under their parent; unticking a dataset clears its analysis flag.
  const auto europe = w->TreeView->findItems("Europe", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(europe.size(), 1);
  EXPECT_EQ(europe[0]->parent(), w->TreeView->GroupsRoot());
  ASSERT_EQ(europe[0]->childCount(), 1);
  EXPECT_EQ(europe[0]->child(0)->text(0), QString("Alps"));
  // Changing the check state on the tree item alone writes dsSelected and marks the project.
  w->TreeView->DatasetsRoot()->child(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(p.DatasetAt(0)->dsSelected);
  EXPECT_TRUE(w->IsModified());
}

TEST(TSeqGridFrmLock, LockedGridIgnoresEditsMadeThroughMenuCommands) {
  EditorFixture f;
  TSeqGridFrm* w = f.NewEditor();
  TDataSeq& ds = AddDataset(w->GetProject(), "L", {{"a", "ACGTACGT"}});
  // The CDS region covers letters 3 to 5, GTA.
  ds.SeqAt(1)->AddSimpleRegion(3, 5, "", "CDS", kRegCds, 1);
  f.form->SeqClipboard().push_back(MakeSeq("x", "GG"));
  ds.cursorPos = 2;
  w->UpdateAllBits();
  w->SeqGrid->SetLocked(true);

  // Paste from the program's sequence clipboard and delete-all-coding both do nothing while the
  // grid is locked, and they say nothing.
  w->Action("Paste1")->trigger();
  w->Action("Deleteallcoding1")->trigger();
  EXPECT_EQ(ds.SeqAt(1)->letters, "ACGTACGT");
  EXPECT_FALSE(w->IsModified());
  EXPECT_TRUE(f.dialogs.notices.empty());

  // Unlocked, the same items do their work.
  w->SeqGrid->SetLocked(false);
  w->Action("Paste1")->trigger();
  // GG goes in before cursor position 2: A + GG + CGTACGT.
  EXPECT_EQ(ds.SeqAt(1)->letters, "AGGCGTACGT");
  w->Action("Deleteallcoding1")->trigger();  // the coding letters moved along: GTA
  // The coding region moved from 3..5 to 5..7 of AGGCGTACGT; removing GTA leaves AGGC + CGT.
  EXPECT_EQ(ds.SeqAt(1)->letters, "AGGCCGT");
  EXPECT_TRUE(w->IsModified());
}

TEST(TSeqGridFrmClipboard, CopyInOneWindowPastesIntoAnother) {
  EditorFixture f;
  TSeqGridFrm* a = f.NewEditor("a");
  TDataSeq& source = AddDataset(a->GetProject(), "L", {{"r1", "ACGTACGT"}, {"r2", "TTTTGGGG"}});
  source.SeqAt(1)->selStart = 3;  // GTAC
  source.SeqAt(1)->selLength = 4;
  source.SeqAt(2)->selStart = 5;  // GG
  source.SeqAt(2)->selLength = 2;
  a->UpdateAllBits();
  a->Action("Copy1")->trigger();
  // The copied pieces are joined with \r\n on the system clipboard.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "GTAC\r\nGG");
  // The main form keeps the pieces in its own sequence clipboard, which every window shares.
  ASSERT_EQ(f.form->SeqClipboard().size(), 2u);

  // Into an empty dataset every copied piece comes as a row of its own.
  TSeqGridFrm* b = f.NewEditor("b");
  TDataSeq& target = AddDataset(b->GetProject(), "M", {});
  b->UpdateAllBits();
  b->Action("Paste1")->trigger();
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.SeqAt(1)->letters, "GTAC");
  EXPECT_EQ(target.SeqAt(2)->letters, "GG");
  EXPECT_TRUE(b->IsModified());
  EXPECT_EQ(b->StatusPanelText(1), QString("Sequences: 2"));

  // Text from the system clipboard goes in at the cursor, without its line breaks.
  QGuiApplication::clipboard()->setText("ac\r\ngt");
  target.currentRow = 2;
  // Cursor 1 of row 2 is before its first letter; the inserted text keeps its lower case.
  target.cursorPos = 1;
  b->Action("Astextfromwindowsclipboard1")->trigger();
  EXPECT_EQ(target.SeqAt(2)->letters, "acgtGG");
  EXPECT_EQ(source.SeqAt(1)->letters, "ACGTACGT");  // the source window is untouched
}

TEST(TSeqGridFrmFind, FindsInTheActiveEditorWindow) {
  EditorFixture f;
  ASSERT_TRUE(ShowActive(*f.form));
  TSeqGridFrm* a = f.NewEditor("a");
  TDataSeq& first = AddDataset(a->GetProject(), "L", {{"a1", "CCGATCGAT"}});
  a->UpdateAllBits();
  TSeqGridFrm* b = f.NewEditor("b");
  TDataSeq& second = AddDataset(b->GetProject(), "M", {{"b1", "CCCC"}, {"b2", "CCGATC"}});
  b->UpdateAllBits();
  // Arms a handler for the next modal; it fills and accepts only a find dialog and ignores any
  // other.
  const auto searchFor = [](const char* text) {
    WhenModalShows([text](QWidget* modal) {
      auto* dialog = qobject_cast<TFindDialog*>(modal);
      if (dialog == nullptr) return;
      dialog->FindEdit->setText(text);
      dialog->accept();
    });
  };

  b->SeqGrid->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(b->SeqGrid->hasFocus());
  // Lower-case "gat" finds GAT in b2, whose letters CCGATC hold it at position 3; b1 has no match.
  searchFor("gat");
  QTest::keyClick(b->SeqGrid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(f.dialogs.notices.size(), 1u);
  EXPECT_EQ(f.dialogs.notices[0], "Found in sequence b2\r\nat sequence position: 3");
  EXPECT_EQ(second.currentRow, 2);
  EXPECT_EQ(second.cursorPos, 3);
  // The other window's cursor is not moved.
  EXPECT_EQ(first.cursorPos, 1);

  // The first window searches its own rows.
  f.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
  f.form->MdiArea()->setActiveSubWindow(FrameOf(a));
  a->SeqGrid->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(a->SeqGrid->hasFocus());
  searchFor("TTT");
  QTest::keyClick(a->SeqGrid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(f.dialogs.notices.size(), 2u);
  EXPECT_EQ(f.dialogs.notices[1], "Can not find \"TTT\"");
  // The failed search in window a leaves window b's cursor where it was.
  EXPECT_EQ(second.cursorPos, 3);
}

TEST(TSeqGridFrmClose, ModifiedWindowAsksAndStaysOnCancelOrFailedSave) {
  EditorFixture f;
  TSeqGridFrm* w = f.NewEditor("work");
  // The QPointer becomes null once the window is deleted, which is how a real close is detected.
  QPointer<TSeqGridFrm> alive(w);
  AddDataset(w->GetProject(), "L", {{"a", "ACGT"}}).cursorPos = 1;
  w->UpdateAllBits();
  // A letter typed in the grid marks the project.
  w->SeqGrid->setFocus();
  QTest::keyClick(w->SeqGrid, Qt::Key_G);
  ASSERT_TRUE(w->IsModified());

  // Cancel keeps the window open and modified.
  f.dialogs.threeWay = {YesNoCancel::Cancel};
  EXPECT_FALSE(FrameOf(w)->close());
  DeleteClosedWindows();
  ASSERT_FALSE(alive.isNull());
  EXPECT_EQ(f.dialogs.questions.back(), "Would you like to save the project work ?");

  // Yes with the save dialog cancelled keeps the window and its data.
  f.dialogs.threeWay = {YesNoCancel::Yes};
  // Rejecting the save dialog after Yes counts as a failed save, so the close is refused.
  WhenModalShows([](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
  EXPECT_FALSE(FrameOf(w)->close());
  DeleteClosedWindows();
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(w->IsModified());

  // No closes the window without saving, and the deferred delete frees it.
  f.dialogs.threeWay = {YesNoCancel::No};
  EXPECT_TRUE(FrameOf(w)->close());
  DeleteClosedWindows();
  EXPECT_TRUE(alive.isNull());
  // Each of the three close attempts asked one question.
  EXPECT_EQ(f.dialogs.questions.size(), 3u);

  // An unmodified window goes without a question.
  TSeqGridFrm* clean = f.NewEditor("clean");
  EXPECT_TRUE(FrameOf(clean)->close());
  EXPECT_EQ(f.dialogs.questions.size(), 3u);
}

// "Yes" on a project that has a project file writes that file, with no save dialog; a
// project opened from an exchange format still asks where to save.
TEST(TSeqGridFrmClose, YesSavesAProjectToItsOwnFileWithoutAsking) {
  EditorFixture f;
  TSeqGridFrm* first = f.NewEditor("work");
  AddDataset(first->GetProject(), "L", {{"a", "ACGT"}, {"b", "ACGA"}});
  const QString file = f.dir.filePath("work.df");
  // Saving gives the project a file of its own; the first window is then closed and the file
  // reopened.
  ASSERT_TRUE(SaveWindowAs(*f.form, *first, 1, file));
  ASSERT_TRUE(FrameOf(first)->close());

  f.form->OpenFiles({file});
  TSeqGridFrm* w = AsSeqGridFrm(f.form->CurrentEditor());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->GetProject().TotalSeqCount(), 2);
  AddDataset(w->GetProject(), "M", {{"c", "TTTT"}});
  // AddDataset does not mark the project, so the flag is set by hand to make closing ask.
  w->SetModified(true);
  auto dialogs = std::make_shared<int>(0);
  WhenModalShows([dialogs](QWidget* d) {
    ++*dialogs;
    QMetaObject::invokeMethod(d, "reject");
  });
  f.dialogs.threeWay = {YesNoCancel::Yes};
  EXPECT_TRUE(FrameOf(w)->close());
  DeleteClosedWindows();
  // No modal dialog appeared: Yes wrote the project file directly.
  EXPECT_EQ(*dialogs, 0);

  f.form->OpenFiles({file});
  TSeqGridFrm* reopened = AsSeqGridFrm(f.form->CurrentEditor());
  ASSERT_NE(reopened, nullptr);
  // The saved file now also holds dataset M: 2 datasets and 3 sequences.
  EXPECT_EQ(reopened->GetProject().DatasetCount(), 2);
  EXPECT_EQ(reopened->GetProject().TotalSeqCount(), 3);

  const QString fasta = WriteText(f.dir, "locus.fas", ">s1\nACGT\n");
  f.form->OpenFiles({fasta});
  TSeqGridFrm* fromFasta = AsSeqGridFrm(f.form->CurrentEditor());
  ASSERT_NE(fromFasta, nullptr);
  fromFasta->SetModified(true);
  f.dialogs.threeWay = {YesNoCancel::Yes};
  EXPECT_FALSE(FrameOf(fromFasta)->close());  // the save dialog was cancelled
  EXPECT_EQ(*dialogs, 1);
  // The cancelled save leaves the FASTA file's bytes untouched.
  EXPECT_EQ(ReadBytes(fasta), QByteArray(">s1\nACGT\n"));
  fromFasta->SetModified(false);
}

TEST(TSeqGridFrmImportGroups, GroupsFileJoinsSequencesAndTheNoticeSaysWhoJoinedWhat) {
  EditorFixture f;
  TSeqGridFrm* w = f.EditorWith("study", "L", {{"a1", "ACGT"}, {"a2", "ACGA"}, {"b1", "TCGA"}});
  EXPECT_TRUE(w->Action("ImportGroups1")->isEnabled());
  // The file mixes \r\n and \n line ends and comma and tab separators; zz names no sequence.
  const QString file =
      WriteText(f.dir, "groups.csv", "a1,North\r\na2,North\nb1\tSouth\nzz,South\n");
  ASSERT_TRUE(ImportGroupsFile(*w, file));
  EXPECT_EQ(
      f.dialogs.notices,
      std::vector<std::string>{"Groups from groups.csv:\r\n2 sequences joined North\r\n"
                               "1 sequence joined South\r\n1 name matches no sequence: zz\r\n"});
  EXPECT_EQ(w->StatusPanelText(3), QString("Groups: 2"));
  EXPECT_TRUE(w->IsModified());
  const TDataSeq& ds = *w->GetProject().DatasetAt(0);
  // Row 3, b1, now belongs to South.
  EXPECT_EQ(w->GetProject().GroupOfSeq(ds, ds.SeqAt(3)->seqId),
            w->GetProject().GroupKeyByName("South"));
  // A missing file makes the import return false.
  EXPECT_FALSE(ImportGroupsFile(*w, f.dir.filePath("missing.csv")));
  w->SetModified(false);
}

TEST(TSeqGridFrmClose, AnalysisDialogOnTheProjectClosesWithTheWindow) {
  EditorFixture f;
  TSeqGridFrm* w = f.EditorWith({}, "L", {{"a", "ACGT"}, {"b", "ACGA"}});
  w->Action("DNApolymorphism1")->trigger();
  QPointer<QWidget> dialog = f.form->ToolWindow(ToolKind::DNApolymDbox);
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(f.dialogs.notices.empty());
  ASSERT_TRUE(FrameOf(w)->close());
  DeleteClosedWindows();
  EXPECT_TRUE(dialog.isNull());  // it would otherwise hold a freed project
}

// Ctrl+O is "Find overlaps" while focus is in an editor window and "&Open" everywhere else.
// The platform's standard keys mean in an editor what they mean in every program: Open opens
// (the main window's File > Open), the others reach the editor's own items of that meaning,
// and no other item of the editor carries one of them.
TEST(TSeqGridFrmShortcuts, StandardKeysMeanWhatTheyMeanEverywhere) {
  // The main window has to be shown and active so that key presses reach the focused grid.
  EditorFixture f;
  ASSERT_TRUE(ShowActive(*f.form));
  TSeqGridFrm* w = f.NewEditor();
  // b's first 14 letters are a's last 14: laid out, b moves 6 columns right.
  AddDataset(w->GetProject(), "reads",
             {{"a", "GGATCACAGTCTACACTGCT"}, {"b", "CAGTCTACACTGCTCACTCC"}});
  w->UpdateAllBits();
  const std::pair<QKeySequence::StandardKey, const char*> own[] = {
      {QKeySequence::Save, "SaveSeq1"}, {QKeySequence::Undo, "Undo1"},
      {QKeySequence::Copy, "Copy1"},    {QKeySequence::Paste, "Paste1"},
      {QKeySequence::Find, "FindSeq1"}, {QKeySequence::SelectAll, "Selectall1"}};
  // Collects every platform binding of Open, Redo and the six keys the editor carries itself.
  QList<QKeySequence> standard = QKeySequence::keyBindings(QKeySequence::Open);
  standard += QKeySequence::keyBindings(QKeySequence::Redo);
  for (const auto& [key, name] : own) {
    SCOPED_TRACE(name);
    // Each of the editor's own items carries exactly the standard key of its meaning.
    EXPECT_EQ(w->Action(name)->shortcut(), QKeySequence(key));
    standard += QKeySequence::keyBindings(key);
  }
  for (QAction* a : w->findChildren<QAction*>()) {
    if (a->shortcut().isEmpty() ||
        std::ranges::any_of(own, [a](const auto& o) { return a->objectName() == o.second; }))
      continue;
    // Any other item with a shortcut must not use one of the collected standard bindings.
    EXPECT_FALSE(standard.contains(a->shortcut())) << a->objectName().toStdString();
  }

  QSignalSpy opened(f.form->findChild<QAction*>("Open1"), &QAction::triggered);
  f.form->MdiArea()->setActiveSubWindow(FrameOf(w));
  w->SeqGrid->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->SeqGrid->hasFocus());
  f.dialogs.answers = {true};
  // Ctrl+Shift+O in the grid runs Find overlaps without triggering Open1; the question is answered
  // yes.
  QTest::keyClick(w->SeqGrid, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(opened.count(), 0);
  EXPECT_EQ(f.dialogs.questions,
            std::vector<std::string>{"Find overlaps for all sequences in the dataset?"});
  // Laid out, b starts after 6 gap columns.
  EXPECT_EQ(w->GetProject().CurrentDataset()->SeqAt(2)->letters, "------CAGTCTACACTGCTCACTCC");

  auto rejected = std::make_shared<int>(0);
  WhenModalShows([rejected](QWidget* dialog) {
    ++*rejected;
    QMetaObject::invokeMethod(dialog, "reject");
  });
  // Ctrl+O in the grid triggers the main window's Open1; its file dialog is rejected and the rows
  // are left unchanged.
  QTest::keyClick(w->SeqGrid, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(*rejected, 1);
  EXPECT_EQ(w->GetProject().CurrentDataset()->SeqAt(2)->letters, "------CAGTCTACACTGCTCACTCC");
  ASSERT_TRUE(ShowActive(*f.form));  // the file dialog took the activation with it
  WhenModalShows([rejected](QWidget* dialog) {
    ++*rejected;
    QMetaObject::invokeMethod(dialog, "reject");
  });
  TRepForm* report = f.form->NewRepForm();
  f.form->MdiArea()->setActiveSubWindow(FrameOf(report));
  report->Redit1()->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(report->Redit1()->hasFocus());
  // Ctrl+O in a report window reaches the same Open1.
  QTest::keyClick(report->Redit1(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(opened.count(), 2);
  EXPECT_EQ(*rejected, 2);
}

TEST(TSeqGridFrmAssembly, ConsensusItemsAndAssembleContigsAreOffered) {
  EditorFixture f;
  TSeqGridFrm* w = f.EditorWith({}, "d", {{"a", "ACGT"}, {"b", "ACGT"}});
  for (const char* name :
       {"Assemblecontigs1", "Createconsensus1", "Addconsensus2", "Consensusinthesameproject1",
        "Consensusinanewproject2", "Showcontig1", "Reconstructhaplotypes1"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(w->Action(name), nullptr);
    EXPECT_TRUE(w->Action(name)->isEnabled());
  }
  EXPECT_EQ(w->Action("Showcontig1")->shortcut(), QKeySequence("Ctrl+K"));
  w->Action("Addconsensus2")->trigger();
  // The consensus is added as a third row named "Consensus", with a notice.
  EXPECT_EQ(w->GetProject().CurrentDataset()->NameAt(3), "Consensus");
  EXPECT_EQ(f.dialogs.notices, std::vector<std::string>{"Consensus added"});
  const int windows = static_cast<int>(f.form->MdiArea()->subWindowList().size());
  // This item, not Consensusinanewproject2, is the one triggered, and it opens one more window
  // titled "Cons".
  w->Action("Consensusinanewproject1")->trigger();
  ASSERT_EQ(static_cast<int>(f.form->MdiArea()->subWindowList().size()), windows + 1);
  EXPECT_EQ(f.form->MdiArea()->subWindowList().back()->widget()->windowTitle(), "Cons");
}

TEST(TSeqGridFrmOpen, FilesGoIntoThisWindowAndUnreadableOnesAreReported) {
  EditorFixture f;
  const QString fasta = WriteText(f.dir, "locus.fas", ">s1\nACGTAC\n>s2\nACGAAC\n");
  const QString odd = WriteText(f.dir, "odd.dat", "nothing to see\n");
  TSeqGridFrm* first = f.NewEditor("first");
  TSeqGridFrm* second = f.NewEditor("second");
  // Both files go into the first window; the unreadable one is reported and skipped.
  EditorOpenFiles(*f.form, *first, {fasta, odd}, kCodeAuto);
  EXPECT_EQ(first->GetProject().DatasetCount(), 1);
  EXPECT_EQ(first->GetProject().TotalSeqCount(), 2);
  EXPECT_EQ(second->GetProject().DatasetCount(), 0);
  EXPECT_EQ(f.form->MdiArea()->subWindowList().size(), 2);  // no new windows
  // Only the unreadable file produces a notice.
  EXPECT_EQ(f.dialogs.notices,
            std::vector<std::string>{"I/O Error: can not open file " + odd.toStdString()});
  EXPECT_TRUE(first->IsModified());
  EXPECT_EQ(first->StatusPanelText(1), QString("Sequences: 2"));

  // A locked window takes no dataset.
  second->SeqGrid->SetLocked(true);
  EditorOpenFiles(*f.form, *second, {fasta}, kCodeAuto);
  EXPECT_EQ(second->GetProject().TotalSeqCount(), 0);
}

TEST(TSeqGridFrmOpen, NameFilterReadsOnlyDatasetsTheProjectLacks) {
  EditorFixture f;
  TSeqGridFrm* source = f.NewEditor("source");
  AddDataset(source->GetProject(), "L1", {{"a", "ACGT"}});
  AddDataset(source->GetProject(), "L2", {{"b", "GGCC"}});
  const QString file = f.dir.filePath("two.df");
  ASSERT_TRUE(SaveWindowAs(*f.form, *source, 1, file));

  TSeqGridFrm* w = f.EditorWith("target", "L1", {{"x", "TTTT"}});
  w->FilterOpenFile(file, 2);  // "Open all but datasets with names already in the project"
  ASSERT_EQ(w->GetProject().DatasetCount(), 2);
  // The window's own L1 keeps its row x, because the file's L1 was skipped by name.
  EXPECT_EQ(w->GetProject().DatasetAt(0)->NameAt(1), "x");  // L1 of the window, untouched
  EXPECT_EQ(w->GetProject().DatasetAt(1)->dsName, "L2");
  EXPECT_EQ(w->GetProject().DatasetAt(1)->NameAt(1), "b");
  EXPECT_TRUE(w->IsModified());
  EXPECT_EQ(w->StatusPanelText(0), QString("Datasets: 2"));
}

TEST(TSeqGridFrmColors, OwnColourChangesOnlyThisGridUntilTheNextRenewal) {
  EditorFixture f;
  TSeqGridFrm* a = f.NewEditor("a");
  TSeqGridFrm* b = f.NewEditor("b");
  // Remembers the program-wide A colour to check that it does not change.
  const std::int32_t programA = f.form->Colors()[kLetterAColor];
  WhenModalShows([](QWidget* modal) {
    if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
      dialog->setCurrentColor(QColor(1, 2, 3));
      dialog->accept();
    }
  });
  a->Action("EditorColor13")->trigger();  // "A-color"
  // The chosen colour lands only in window a's grid scheme; window b and the program's colours
  // keep the old value.
  EXPECT_EQ(a->SeqGrid->colorScheme[kLetterAColor], RgbColor(1, 2, 3));
  EXPECT_EQ(b->SeqGrid->colorScheme[kLetterAColor], programA);
  EXPECT_EQ(f.form->Colors()[kLetterAColor], programA);
  a->UpdateAllBits();  // the program's scheme comes back
  EXPECT_EQ(a->SeqGrid->colorScheme[kLetterAColor], programA);
}
