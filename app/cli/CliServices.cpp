// SPDX-License-Identifier: GPL-3.0-or-later
// Stderr messages and the text progress line of nodrix3-cli.
#include "CliServices.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace {
// A process-wide flag, since one command runs per process.
bool quietNotices = false;
}  // namespace

void SetQuiet(bool quiet) {
  quietNotices = quiet;
}

bool Quiet() {
  return quietNotices;
}

std::string OneLine(std::string text) {
  // "\r\n" pairs go first, so each pair becomes one blank rather than two. Lone '\r' and '\n'
  // become blanks after that.
  for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos;) text.replace(p, 2, " ");
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string ReplaceFolder(std::string text, const std::string& from, const std::string& to) {
  // An empty "from" would be found at every position, so the text is returned unchanged. The
  // search resumes after each replacement, so a "to" that contains "from" is not replaced again.
  if (from.empty()) return text;
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void StderrMessages::ReportError(const std::string& text) {
  // Every error is counted, which lets a command compare errorCount before and after a run.
  ++errorCount;
  std::cerr << "nodrix3-cli: " << OneLine(ReplaceFolder(text, renamed.first, renamed.second))
            << '\n';
}

bool StderrMessages::AskYesNo(const std::string& question) {
  // The default comes from answerAll. Every matching prefix then overrides it in the map's sorted
  // order, so the longest of nested keys wins. Each No is kept in declined.
  bool yes = answerAll > 0;
  for (const auto& [prefix, answer] : answers)
    if (question.starts_with(prefix)) yes = answer;
  if (verbose)
    std::cerr << "nodrix3-cli: " << OneLine(question) << " [" << (yes ? "Yes" : "No") << "]\n";
  if (!yes) declined.push_back(question);
  return yes;
}

void StderrMessages::Notify(const std::string& text) {
  // Notices are dropped under --quiet, or when they name a scratch file that stands for standard
  // output.
  if (Quiet()) return;
  for (const std::string& f : scratchFiles)
    if (text.find(f) != std::string::npos) return;
  std::cerr << "nodrix3-cli: " << OneLine(ReplaceFolder(text, renamed.first, renamed.second))
            << '\n';
}

void TextProgress::StartProgress(int max, const std::string& text) {
  // Whether stderr is a terminal is checked at each start. When it is not, or under --quiet, Draw
  // prints nothing.
  tty_ = isatty(STDERR_FILENO) != 0 && !Quiet();
  max_ = max;
  pos_ = 0;
  text_ = OneLine(text);
  Draw();
}

void TextProgress::StepProgress(bool) {
  ++pos_;
  Draw();
}

void TextProgress::ShowStatus(const std::string& text, bool step, bool) {
  text_ = OneLine(text);
  if (step) ++pos_;
  Draw();
}

void TextProgress::EndProgress() {
  // The closing newline is printed only when a line was drawn. Resetting max_ stops later Draw
  // calls.
  if (tty_ && max_ > 0) std::cerr << '\n';
  max_ = 0;
}

void TextProgress::Draw() {
  if (!tty_ || max_ <= 0) return;
  // '\r' moves back to the line's start, so each draw overwrites the last.
  std::cerr << '\r' << text_ << ' ' << pos_ << '/' << max_ << std::flush;
}
