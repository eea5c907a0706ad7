// SPDX-License-Identifier: GPL-3.0-or-later
// Child windows open at a size that fits what they show within the main window, keep the size
// the user gives a kind of window for the session, and are listed in the Window menu.
#include "ui/shell/WindowSizes.h"
#include "ShellFixture.h"
#include "ui/analysis/BaseDbox.h"
#include "ui/editor/AnalyseMenu.h"
#include "ui/editor/EditorFixture.h"
#include "ui/editor/OpenCommands.h"
#include "ui/editor/SeqGridFrmUnit.h"
#include "ui/viewers/RepUnit.h"

TEST(ChildWindowSizes, FitWhatTheyShowInsideTheAreaAndKeepASizeTheUserGives) {
  ShellFixture f;
  InstallOpenDispatcher(*f.form);
  f.form->resize(1200, 800);
  f.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.get()));
  const QSize area = f.form->MdiArea()->viewport()->size();

  QWidget* editor = f.form->NewEditorWindow("study");
  const QSize e = FrameOf(editor)->size();
  EXPECT_GE(e.width(), area.width() * 2 / 3);
  EXPECT_GE(e.height(), area.height() * 2 / 3);
  EXPECT_LE(FrameOf(editor)->geometry().right(), area.width());
  EXPECT_LE(FrameOf(editor)->geometry().bottom(), area.height());

  // A line of 120 characters fits; a line far wider than the area is cut at the area.
  TRepForm* report = f.form->NewRepForm();
  report->SetText(std::string(120, 'x') + "\r\nshort\r\n");
  const int charWidth = QFontMetrics(report->Redit1()->font()).horizontalAdvance('M');
  EXPECT_GE(report->Redit1()->viewport()->width(), 120 * charWidth);
  report->SetText(std::string(2000, 'x'));
  EXPECT_LE(FrameOf(report)->geometry().right(), area.width());

  EXPECT_EQ(FitWithinArea(QSize(5000, 100), QSize(800, 600), QPoint(50, 40)), QSize(750, 120));
  EXPECT_EQ(FitWithinArea(QSize(300, 200), QSize(800, 600), QPoint(0, 0)), QSize(300, 200));
  ShellFixture f2;
  f2.form->resize(1200, 800);
  f2.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f2.form.get()));
  TRepForm* report2 = f2.form->NewRepForm();
  QMdiSubWindow* frame = FrameOf(report2);
  // The user drags the frame's corner: press, the frame follows the mouse, release.
  const QPoint corner(frame->width() - 2, frame->height() - 2);
  QTest::mousePress(frame, Qt::LeftButton, {}, corner);
  frame->resize(500, 333);
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(497, 330));
  ASSERT_TRUE(frame->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  TRepForm* next = f2.form->NewRepForm();
  EXPECT_NE(next, report2);
  next->SetText("a short text would otherwise give a small window");
  EXPECT_EQ(FrameOf(next)->size(), QSize(500, 333));
  EXPECT_EQ(f2.form->RememberedSize(next), QSize(500, 333));
}

TEST(WindowMenu, ListsTheOpenWindowsWithTheActiveOneChecked) {
  ShellFixture f;
  InstallOpenDispatcher(*f.form);
  f.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.get()));
  QWidget* editor = f.form->NewEditorWindow("locus A");
  TRepForm* report = f.form->NewRepForm();
  report->setWindowTitle("Neutrality tests report");
  f.form->MdiArea()->setActiveSubWindow(FrameOf(report));
  auto* menu = f.form->findChild<QMenu*>("Window1");
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  QStringList listed;
  QAction* editorItem = nullptr;
  for (QAction* a : menu->actions()) {
    if (!a->objectName().startsWith("WindowListItem")) continue;
    listed << a->text() + (a->isChecked() ? " [x]" : "");
    if (a->text().contains("locus A")) editorItem = a;
  }
  EXPECT_EQ(listed, (QStringList{"&1 locus A", "&2 Neutrality tests report [x]"}));
  ASSERT_NE(editorItem, nullptr);
  editorItem->trigger();
  EXPECT_EQ(f.form->MdiArea()->activeSubWindow(), FrameOf(editor));
  // Shown again, the list is built anew (no item twice) and follows the active window.
  emit menu->aboutToShow();
  int items = 0;
  for (QAction* a : menu->actions())
    if (a->objectName().startsWith("WindowListItem")) {
      ++items;
      EXPECT_EQ(a->isChecked(), a->text().contains("locus A")) << a->text().toStdString();
    }
  EXPECT_EQ(items, 2);
}

// Every analysis and tool dialog opens, in the main window's first size, at a size where each
// of its check boxes, buttons and fields on every page shows whole inside the dialog: none
// squeezed below the size its text needs, none cut off by the dialog's edge.
TEST(ChildWindowSizes, EveryAnalysisDialogShowsEachControlWhole) {
  ShellFixture f;
  InstallOpenDispatcher(*f.form);
  ASSERT_TRUE(ShowActive(*f.form));
  auto* editor = qobject_cast<TSeqGridFrm*>(f.form->NewEditorWindow("study"));
  ASSERT_NE(editor, nullptr);
  AddDataset(editor->GetProject(), "locus", {{"a", "ACGTACGT"}, {"b", "ACGAACGT"}});
  std::vector<AnalyseMenuItem> items = AnalyseMenuItems();
  items.insert(items.end(), {FilterSitesItem(), SubsamplesItem(), BootstrapItem()});
  for (const AnalyseMenuItem& item : items) {
    if (!item.factory) continue;
    SCOPED_TRACE(item.objectName);
    RunAnalyseItem(item, *editor);
    QMdiSubWindow* frame = f.form->MdiArea()->activeSubWindow();
    ASSERT_NE(frame, nullptr);
    auto* dialog = qobject_cast<TBaseDialogBox*>(frame->widget());
    ASSERT_NE(dialog, nullptr);
    QCoreApplication::processEvents();
    for (int page = 0; page < dialog->pages->count(); ++page) {
      dialog->pages->setCurrentIndex(page);
      QCoreApplication::processEvents();
      for (QWidget* w : dialog->pages->widget(page)->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog) ||
            (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
             !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)))
          continue;
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
          continue;
        const QRect at(w->mapTo(dialog, QPoint(0, 0)), w->size());
        // A "..." button is narrow by design: its text is what must fit.
        const auto* push = qobject_cast<QPushButton*>(w);
        const QSize need = push != nullptr
                               ? QSize(push->fontMetrics().horizontalAdvance(push->text()) + 8,
                                       push->minimumSizeHint().height())
                               : w->minimumSizeHint();
        EXPECT_TRUE(dialog->rect().contains(at) && at.width() >= need.width() &&
                    at.height() >= need.height())
            << dialog->pages->tabText(page).toStdString() << " " << w->metaObject()->className()
            << " " << w->objectName().toStdString() << " at " << at.x() << "," << at.y() << " "
            << at.width() << "x" << at.height() << " needs " << need.width() << "x" << need.height()
            << " in " << dialog->width() << "x" << dialog->height();
      }
    }
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
