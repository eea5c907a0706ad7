// SPDX-License-Identifier: GPL-3.0-or-later
// The column file dialog, reached through the editor window's "&Open..." with its filter.
#include "ui/editor/Open80gForm.h"
#include "../ShellFixture.h"
#include "io/FormatTables.h"
#include "ui/editor/OpenCommands.h"
#include "ui/editor/SeqGridFrmUnit.h"

TEST(TOpen80gForm, OpensAColumnFileIntoTheWindowAndWritesTheFasta) {
  ShellFixture f;
  InstallOpenDispatcher(*f.form);
  // Two rows of four tab-separated columns; with the start column set to 2, columns 2 to 4 become
  // the sequences.
  const QString path = WriteText(f.dir, "snps.txt", "id\tA\tC\tG\nid\tZ\tT\tD\n");
  TSeqGridFrm* w = AsSeqGridFrm(f.form->NewEditorWindow("cols"));
  ASSERT_NE(w, nullptr);
  QString fileBox;
  // EditorOpenFiles blocks while the dialog is modal, so the answers are given from this callback;
  // any other modal window fails the cast and is left alone.
  WhenModalShows([&](QWidget* modal) {
    auto* form = qobject_cast<TOpen80gForm*>(modal);
    if (form == nullptr) return;
    fileBox = form->FileEdit->text();
    EXPECT_TRUE(form->cbOpenInEditor->isChecked());
    EXPECT_FALSE(form->cbSaveAsFasta->isChecked());
    form->cbSaveAsFasta->setChecked(true);
    // Each column becomes one sequence: column 2 reads A then Z and is stored as "AN"; column 4
    // reads G then D and is stored as "G-".
    form->ColFrom->setValue(2);
    form->OkButton->click();
  });
  EditorOpenFiles(*f.form, *w, {path}, kCodeTabColumns);
  EXPECT_EQ(fileBox, path);

  const TDataProj& p = w->GetProject();
  ASSERT_EQ(p.DatasetCount(), 1);
  const TDataSeq& ds = *p.DatasetAt(0);
  EXPECT_EQ(ds.dsName, "snps");
  ASSERT_EQ(ds.Count(), 3);
  EXPECT_EQ(ds.NameAt(1), "col2");
  EXPECT_EQ(ds.SeqAt(1)->letters, "AN");
  EXPECT_EQ(ds.SeqAt(3)->letters, "G-");
  // The FASTA goes to the input path with ".fasta" appended and uses CRLF line ends.
  EXPECT_EQ(ReadBytes(path + ".fasta"),
            QByteArray(">col2\r\nAN\r\n>col3\r\nCT\r\n>col4\r\nG-\r\n"));
  EXPECT_EQ(f.dialogs.notices.back(),
            "Sequences were saved as a FASTA file " + path.toStdString() + ".fasta");

  // The values stay for the next use.
  OpenWindow scratch(w->GetProject());
  // A fresh dialog built on a scratch window reads back the last start column.
  TOpen80gForm again(f.form->GetServices(), scratch);
  EXPECT_EQ(again.ColFrom->value(), 2);
  again.ColFrom->setValue(1);
  again.FileEdit->setText(f.dir.filePath("absent.txt"));
  again.OkButtonClick();  // stays open: the file is not there
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_EQ(f.dialogs.notices.back(),
            "Cannot open file \r\n" + f.dir.filePath("absent.txt").toStdString());
}
