// SPDX-License-Identifier: GPL-3.0-or-later
// A file that a nodrix3-cli option names for output (--table, --text, --windows, --stats, OUT):
// "-" is standard output, an existing file is replaced only with --force, and a file the command
// reads is never replaced. Every command writes its named files through here, so the rule is one.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CliCommand;
class QTemporaryDir;

inline constexpr std::string_view kStandardOutput = "-";

struct OutputRule {
  bool force = false;               // --force: an existing file is replaced
  std::vector<std::string> inputs;  // the files the command reads; never replaced
};

// force from the command's --force (when it offers one), inputs as given.
OutputRule OutputRuleOf(const CliCommand& cmd, std::vector<std::string> inputs);

// Whether path may be written, checked before the command computes anything, so that a refusal
// costs nothing and leaves no half-written file: false (the reason on stderr) for a folder, one
// of the inputs (after resolving links), or an existing file without force. "-", pipes and
// devices (/dev/null) always may.
bool MayWriteOutput(const std::string& path, const OutputRule& rule);

// At most one of the options may name "-": two tables cannot share standard output. False
// after a usage error naming both.
bool OneStandardOutput(const CliCommand& cmd, const std::vector<std::string>& options);

// An output file opened for writing as the program writes it (binary: LF stays LF).
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // MayWriteOutput, then opens path; false with the reason on stderr.
  bool Open(const std::string& path, const OutputRule& rule);
  bool IsStandardOutput() const { return path_ == kStandardOutput; }
  std::FILE* Stream() const { return file_; }
  void Write(std::string_view text);
  // Flushes (and closes a file); false, with "could not write PATH" on stderr, when any write
  // failed.
  bool Close();

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// The whole of text to path through OutputFile; false with the reason on stderr.
bool WriteOutputFile(const std::string& path, std::string_view text, const OutputRule& rule);

// A file the core writes itself by name (an analysis's table or report): Path() is the name to
// hand it. For "-" that is a scratch file whose content Finish() copies to standard output.
class RoutedOutput {
 public:
  RoutedOutput() = default;
  RoutedOutput(RoutedOutput&& other) noexcept;  // the scratch file goes with it
  RoutedOutput& operator=(RoutedOutput&&) = delete;
  ~RoutedOutput();

  // MayWriteOutput on path (already joined to its folder); false with the reason on stderr.
  bool Begin(const std::string& path, const OutputRule& rule);
  const std::string& Path() const { return written_; }
  bool ToStandardOutput() const { return !scratch_.empty(); }
  // Copies the scratch file to standard output and removes it; false (reason on stderr) when
  // that failed. A file written in place needs nothing.
  bool Finish();

 private:
  std::string written_;  // what the core writes
  std::string scratch_;  // the scratch folder, when the output is standard output
};

// The files a core writes under names of its own (fixed names, companions beside a named file,
// one file per group pair) go to a scratch folder first; Commit moves them to their folder only
// when every one may be written there, so that such a file too is replaced only with --force,
// never is an input, and a refusal or a failed run leaves every file as it was.
class StagedOutputs {
 public:
  StagedOutputs();
  StagedOutputs(const StagedOutputs&) = delete;
  StagedOutputs& operator=(const StagedOutputs&) = delete;
  ~StagedOutputs();

  // The scratch folder is made in `near` (the folder the files go to, so that moving them in
  // is a rename, not a copy), else in the system's temporary folder; false (reason on stderr)
  // when none could be made.
  bool Begin(const std::string& near);
  bool Active() const { return dir_ != nullptr; }
  const std::string& Folder() const { return folder_; }  // where the core is to write
  // Checks every file in the scratch folder against MayWriteOutput in target ("" the current
  // folder), then moves them there; false (reasons on stderr, nothing moved) when one may not be
  // written or a move failed. written receives the paths in target: the names in `first` in
  // that order, then the others by name.
  bool Commit(const std::string& target, const OutputRule& rule, std::vector<std::string>& written,
              const std::vector<std::string>& first = {});

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::string folder_;
};
