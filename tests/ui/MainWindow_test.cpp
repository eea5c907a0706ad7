// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"
#include "ui/shell/MessagePane.h"
#include "ui/shell/ValuePrompt.h"
#include "ui/viewers/RepUnit.h"

TEST(TMainFormStart, StartsOnTheProgramFolderWithItsEnzymesTheStandardCodeAndNoWindows) {
  ShellFixture f;
  QCoreApplication::processEvents();
  EXPECT_EQ(QDir(QString::fromStdString(f.form->Settings().programFolder)),
            QDir(NODRIX_BINARY_DIR));
  EXPECT_EQ(f.form->GenCode().codeName, "Universal");
  EXPECT_EQ(f.form->GenCode().aaCount, 21);
  EXPECT_EQ(f.form->Colors(), DefaultColorScheme());
  EXPECT_FALSE(f.form->cancelRequested());
  EXPECT_GE(f.form->Enzymes().size(), 40u);  // the shipped RENZYM.txt
  EXPECT_TRUE(f.dialogs.notices.empty());
  EXPECT_FALSE(f.form->ProgressBar()->isVisibleTo(f.form.get()));
  EXPECT_FALSE(f.form->Messages()->isVisibleTo(f.form.get()));
  EXPECT_EQ(f.form->CurrentEditor(), nullptr);
  EXPECT_TRUE(f.form->MdiArea()->subWindowList().isEmpty());
}

TEST(TMainFormStart, MissingEnzymeListIsNoticedOnceTheWindowRuns) {
  QTemporaryDir empty;
  ShellFixture f(empty.path());
  EXPECT_TRUE(f.form->Enzymes().empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(f.dialogs.notices,
            std::vector<std::string>{
                "Cannot find file RENZYM.txt - no restriction enzyme analyses will be posible"});
}

TEST(TMainFormMenus, CommandsWithoutTheirWindowsArePresentButDisabled) {
  ShellFixture f;
  for (const char* name : {"New1", "Open1", "OpenFolder1", "Save1"}) {
    ASSERT_NE(f.Action(name), nullptr) << name;
    EXPECT_FALSE(f.Action(name)->isEnabled()) << name;
  }
  for (const char* name :
       {"Close1", "Exit1", "MaxSeqPerDataset1", "GeneticCode1", "FragmentFasta1", "ProcFastqPE1",
        "ConvertFastq1", "RunProgram1", "Cascade1", "Tile1", "MinimizeAll1", "WindowClose1",
        "About1", "RestrictionEnzymes1", "CoalescentSimulations1"}) {
    ASSERT_NE(f.Action(name), nullptr) << name;
    EXPECT_TRUE(f.Action(name)->isEnabled()) << name;
  }
  EXPECT_EQ(f.form->findChild<QMenu*>("Colors1")->actions().size(), 16);
  // Reached anyway (its shortcut), "&Open" says why it does nothing.
  f.Action("Open1")->setEnabled(true);
  f.Action("Open1")->trigger();
  EXPECT_EQ(f.dialogs.notices,
            std::vector<std::string>{"Opening files is not available in this build"});
}

TEST(TMainFormMessages, ReportErrorShowsThePaneAndAppendsUnlessReportingIsOffOrItIsHidden) {
  ShellFixture f;
  f.form->show();
  f.form->ReportError("first problem");
  f.form->ReportError("second problem");
  EXPECT_TRUE(f.form->Messages()->isVisible());
  EXPECT_EQ(f.form->Messages()->Text(), QString("first problem\nsecond problem\n"));
  // The pane's hide button asks and hides only on Yes.
  f.dialogs.answers = {false, true};
  f.form->Messages()->HideButton()->click();
  EXPECT_TRUE(f.form->Messages()->isVisible());
  f.form->Messages()->HideButton()->click();
  EXPECT_FALSE(f.form->Messages()->isVisible());
  EXPECT_EQ(f.dialogs.questions,
            (std::vector<std::string>{"Hide error list?", "Hide error list?"}));
  ShellFixture f2;
  f2.form->show();
  QAction* toggle = f2.Action("SwitchOffErrorReporting1");
  EXPECT_EQ(toggle->text(), QString("Switch off error reporting"));
  toggle->trigger();
  EXPECT_FALSE(f2.form->Settings().reportErrors);
  EXPECT_EQ(toggle->text(), QString("Do report errors"));
  f2.form->ReportError("dropped");
  EXPECT_FALSE(f2.form->Messages()->isVisible());
  EXPECT_EQ(f2.form->Messages()->Text(), QString());
  toggle->trigger();
  EXPECT_EQ(toggle->text(), QString("Do NOT report errors"));
  f2.form->ReportError("kept");
  EXPECT_TRUE(f2.form->Messages()->isVisible());
  EXPECT_EQ(f2.form->Messages()->Text(), QString("kept\n"));
}

TEST(TMainFormOptions, LimitPromptsSetTheValueConfirmedWithOkAndDatasetNumbersToggle) {
  ShellFixture f;
  const AppSettings& s = f.form->Settings();
  struct Prompt {
    const char* item;
    int shown, typed, set;
    const int* setting;
  };
  // 60000 is above the limit of 50000, 999 below that of 1000.
  for (const Prompt& p : {Prompt{"MaxSeqPerDataset1", 30000, 500, 500, &s.maxSeqPerDataset},
                          Prompt{"MaxMutPerDataset1", 20000, 60000, 50000, &s.maxMutPerDataset},
                          Prompt{"AlignmentWindowSize1", 5000, 999, 1000, &s.alignWindowSize}}) {
    SCOPED_TRACE(p.item);
    WhenModalShows([p](QWidget* modal) {
      auto* prompt = qobject_cast<ValuePrompt*>(modal);
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(prompt->NumberBox()->value(), p.shown);
      prompt->NumberBox()->setValue(p.typed);
      prompt->accept();
    });
    f.Action(p.item)->trigger();
    EXPECT_EQ(*p.setting, p.set);
  }

  WhenModalShows([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  f.Action("AlignmentWindowSize1")->trigger();  // closed without Ok: nothing changes
  EXPECT_EQ(f.form->Settings().alignWindowSize, 1000);

  EXPECT_EQ(f.dialogs.notices,
            (std::vector<std::string>{"Max number of seq per dataset is now set to 500",
                                      "Max number of mutations per dataset is now set to 50000",
                                      "Alignment window size is now set to 1000"}));

  QAction* item = f.Action("ShowDatasetNumber1");
  item->trigger();
  EXPECT_TRUE(f.form->Settings().showDatasetNumber);
  EXPECT_EQ(item->text(), QString("Show dataset number: ON"));
  item->trigger();
  EXPECT_EQ(item->text(), QString("Show dataset number: OFF"));
}

TEST(TMainFormEditors, NewEditorWindowUsesTheInstalledFactoryAndNamesUnnamedWindows) {
  ShellFixture f;
  EXPECT_EQ(f.form->NewEditorWindow(), nullptr);
  QString given;
  f.form->SetEditorFactory([&given](TMainForm&, const QString& caption) {
    given = caption;
    return new QPlainTextEdit;
  });
  EXPECT_TRUE(f.Action("New1")->isEnabled());
  f.form->NewRepForm();
  QWidget* editor = f.form->NewEditorWindow();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(given, QString("No_name2"));  // one child window open before
  EXPECT_EQ(f.form->CurrentEditor(), editor);
  EXPECT_EQ(f.form->NewEditorWindow("seqs.fas")->windowTitle(), QString("seqs.fas"));
  EXPECT_EQ(f.form->MdiArea()->subWindowList().size(), 3);
}

TEST(TMainFormEditors, CommandLineFilesGoToTheDispatcherOnceOneIsInstalled) {
  ShellFixture f;
  const QString present = WriteText(f.dir, "a.fas", ">a\nACGT\n");
  f.form->OpenFiles({present});
  EXPECT_NE(f.form->Messages()->Text().indexOf("opening sequence files is not available"), -1);
  QStringList opened;
  f.form->SetFileOpener([&opened](TMainForm&, const QString& path, QWidget*) {
    opened << path;
    return true;
  });
  EXPECT_TRUE(f.Action("Open1")->isEnabled());
  f.form->OpenFiles({present, f.dir.filePath("missing.fas")});
  EXPECT_EQ(opened, QStringList{present});
  EXPECT_NE(f.form->Messages()->Text().indexOf("File not found: " + f.dir.filePath("missing.fas")),
            -1);
}

TEST(TMainFormEditors, OpenFilesFromFolderReadsEveryMatchingFileIntoOneNewWindow) {
  ShellFixture f;
  EXPECT_FALSE(f.Action("OpenFolder1")->isEnabled());
  for (const char* name : {"b.fasta", "a.fasta", "c.txt"}) WriteText(f.dir, name, {});
  QString caption;
  f.form->SetEditorFactory([&caption](TMainForm&, const QString& c) {
    caption = c;
    return new QPlainTextEdit;
  });
  QStringList read;
  QWidget* target = nullptr;
  f.form->SetFileOpener([&](TMainForm&, const QString& path, QWidget* editor) {
    read << QFileInfo(path).fileName();
    target = editor;
    return !path.endsWith("b.fasta");  // one file cannot be read
  });
  EXPECT_TRUE(f.Action("OpenFolder1")->isEnabled());

  f.form->RunOpenFolder(f.dir.path(), "*.txt;*.zzz");  // c.txt in a window of its own
  f.form->RunOpenFolder(f.dir.path(), "*.fasta");
  EXPECT_EQ(read, (QStringList{"c.txt", "a.fasta", "b.fasta"}));
  EXPECT_EQ(caption, "Files from " + f.dir.path() + "/");
  EXPECT_EQ(target, f.form->CurrentEditor());
  f.form->RunOpenFolder(f.dir.path(), "*.ab1");  // nothing matches: no window
  EXPECT_EQ(f.form->MdiArea()->subWindowList().size(), 2);
  EXPECT_EQ(f.dialogs.notices,
            (std::vector<std::string>{"Opened 1 files", "Opened 1 files", "Opened 0 files"}));
}
