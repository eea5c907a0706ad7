// SPDX-License-Identifier: GPL-3.0-or-later
// Services of the command-line tool: messages and questions on stderr, a text progress line.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/Services.h"
#include "model/GenCodUnit.h"

// Questions are answered without asking: a question whose text begins with a key of
// `answers` gets that answer (what the command's own options decide); the others Yes with
// answerAll 1, else No. With verbose each question and its answer is echoed on stderr, so a
// script's log shows what was decided.
class StderrMessages final : public IMessages {
 public:
  std::map<std::string, bool> answers;
  int answerAll = 0;
  bool verbose = false;
  int errorCount = 0;
  // The questions answered No, so that a command can name the option that answers Yes.
  std::vector<std::string> declined;
  // Scratch files standing for standard output: a notice naming one is not printed.
  std::vector<std::string> scratchFiles;
  // A scratch folder ("/tmp/x/") and the folder it stands for ("out/", "" the current one):
  // the texts shown name the files where they will be.
  std::pair<std::string, std::string> renamed;
  void ReportError(const std::string& text) override;
  bool AskYesNo(const std::string& question) override;
  void Notify(const std::string& text) override;
};

// A progress line on stderr, redrawn in place only when stderr is a terminal.
class TextProgress final : public IProgress {
 public:
  void StartProgress(int max, const std::string& text) override;
  void StepProgress(bool processEvents) override;
  void ShowStatus(const std::string& text, bool step, bool processEvents) override;
  void EndProgress() override;
  bool cancelRequested() const override { return false; }

 private:
  void Draw();
  bool tty_ = false;
  int max_ = 0, pos_ = 0;
  std::string text_;
};

struct CliServices {
  StderrMessages messages;
  TextProgress progress;
  AppSettings settings;
  TGenCode genCode{"Universal"};
  Services services{messages, progress, settings, genCode};
};

// --quiet: set once by the command's option parsing, read by everything that prints notices
// (one command runs per process).
void SetQuiet(bool quiet);
bool Quiet();

// text with every "from" replaced by "to" (a scratch folder by the folder it stands for).
std::string ReplaceFolder(std::string text, const std::string& from, const std::string& to);

// "\r\n" in the program's texts becomes one blank on a terminal line.
std::string OneLine(std::string text);
