// SPDX-License-Identifier: GPL-3.0-or-later
// With NODRIX_SCREENSHOT set to a file name, writes a picture of the main window with a text and
// a table report open, and one of the genetic code editor (run under a real display, e.g.
// xvfb-run, to look at them).
#include <QCheckBox>

#include "ShellFixture.h"
#include "ui/analysis/NTestsDialog.h"
#include "ui/shell/GCodEditor.h"
#include "ui/viewers/RepUnit.h"
#include "ui/viewers/TabRepUnit.h"

TEST(MainWindowPicture, RendersWithReportWindowsOpen) {
  ShellFixture f;
  f.form->resize(1000, 700);
  f.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.get()));
  TRepForm* report = f.form->NewRepForm();
  report->setWindowTitle("Neutrality tests report");
  const char* cells[4][4] = {{"Group", "S", "Pi", "Tajima's D"},
                             {"All", "41", "0.00612", "-1.2034"},
                             {"Africa", "37", "0.00701", "-0.8125"},
                             {"Europe", "18", "0.00388", "-1.0561"}};
  TTabReport* table = f.form->NewTabReport();
  table->SetSize(4, 4);
  for (int r = 0; r < 4; ++r) {
    report->AddLine(
        QStringList{cells[r][0], cells[r][1], cells[r][2], cells[r][3]}.join("  ").toStdString());
    for (int c = 0; c < 4; ++c) table->SetCell(r, c, cells[r][c]);
  }
  table->parentWidget()->move(380, 300);
  f.form->ReportError("adh.fas: sequence Dm12 is shorter than the alignment; padded with gaps");
  f.form->StartProgress(10, "Reading files...");
  for (int i = 0; i < 4; ++i) f.form->StepProgress(false);
  QTest::qWait(50);
  const QImage image = f.form->grab().toImage();
  EXPECT_FALSE(image.isNull());
  QByteArray target = qgetenv("NODRIX_SCREENSHOT");
  if (!target.isEmpty()) {
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(target)));
  }
  f.form->EndProgress();

  TGCodEditor* editor = f.form->GCodEditor();
  editor->Open(f.form->GenCode());
  editor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  const QImage dialog = editor->grab().toImage();
  EXPECT_FALSE(dialog.isNull());
  if (!target.isEmpty()) {
    EXPECT_TRUE(dialog.save(QString::fromLocal8Bit(target.replace(".png", "_gcod.png"))));
  }
  editor->hide();
}

// The neutrality tests dialog at the size it opens with: every test, window statistic and the
// simulation box must be readable without resizing.
TEST(DialogPicture, NeutralityTestsFitTheirOpeningSize) {
  ShellFixture f;
  f.form->resize(1280, 900);
  f.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.get()));
  TNTestsDialog* dialog = NewNTestsDialog(*f.form);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
  EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height());
  // No two boxes of a page share a place (two added to one grid cell hide each other).
  const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
  for (qsizetype i = 0; i < boxes.size(); ++i)
    for (qsizetype j = i + 1; j < boxes.size(); ++j)
      if (boxes[i]->isVisible() && boxes[j]->isVisible()) {
        EXPECT_FALSE(QRect(boxes[i]->mapTo(dialog, QPoint()), boxes[i]->size())
                         .intersects(QRect(boxes[j]->mapTo(dialog, QPoint()), boxes[j]->size())))
            << boxes[i]->text().toStdString() << " / " << boxes[j]->text().toStdString();
      }
  const QImage image = dialog->grab().toImage();
  EXPECT_FALSE(image.isNull());
  const QByteArray target = qgetenv("NODRIX_SCREENSHOT");
  if (!target.isEmpty()) {
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(target).replace(".png", "_ntests.png")));
  }
  dialog->close();
}
