// SPDX-License-Identifier: GPL-3.0-or-later
// A main window for widget tests: program folder with the shipped RENZYM.txt, dialogs recorded;
// its child windows found by kind and caption.
#pragma once
#include <functional>
#include <memory>

#include "support/RecordingServices.h"
#include "support/TestPaths.h"
#include "ui/UiTest.h"
#include "ui/shell/CLXMain.h"

struct ShellFixture {
  RecordingMessages dialogs;
  std::unique_ptr<TMainForm> form;
  QTemporaryDir dir;
  explicit ShellFixture(const QString& folder = NODRIX_BINARY_DIR)
      : form(std::make_unique<TMainForm>(folder, &dialogs)) {}
  QAction* Action(const char* name) const { return form->findChild<QAction*>(name); }
};

inline bool ShowActive(QWidget& w) {
  w.show();
  w.activateWindow();
  return QTest::qWaitForWindowActive(&w);
}

inline QMdiSubWindow* FrameOf(QWidget* w) {
  return qobject_cast<QMdiSubWindow*>(w->parentWidget());
}

// The last child window of kind T, with the given caption unless it is empty.
template <typename T>
T* ChildWindow(TMainForm& form, const QString& caption = {}) {
  T* found = nullptr;
  for (QMdiSubWindow* sub : form.MdiArea()->subWindowList())
    if (auto* w = qobject_cast<T*>(sub->widget());
        w && (caption.isEmpty() || w->windowTitle() == caption))
      found = w;
  return found;
}

// Runs `act` on the next modal dialog once it is shown (polling, gives up after ~5 s).
inline void WhenModalShows(std::function<void(QWidget*)> act, int triesLeft = 250) {
  QTimer::singleShot(20, [act = std::move(act), triesLeft]() mutable {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      act(modal);
    } else if (triesLeft > 0) {
      WhenModalShows(std::move(act), triesLeft - 1);
    }
  });
}

// Answers the next file dialog with `path` typed into its name box (selectFile alone is lost
// while the dialog still reads its folder or holds the keyboard focus); counts the dialogs.
inline void WhenFileDialogShows(const QString& path, int* shown = nullptr,
                                const QString& title = {}) {
  WhenModalShows([=](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(title.isEmpty() || dialog->windowTitle() == title)
        << dialog->windowTitle().toStdString();
    if (shown != nullptr) ++*shown;
    dialog->selectFile(path);
    if (auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit")) typed->setText(path);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides accept()
  });
}
