// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for the files nodrix3-cli writes: "-" for standard output, --force to replace,
// never an input.
#include "OutputFile.h"

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <utility>

#include "CliCommand.h"

namespace {

// The same file after resolving links, or (for a file still to come) the same path.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  // fs::equivalent catches links and hard links to an existing file. When either file is missing
  // it reports an error and false, so the weakly_canonical comparison decides instead. For
  // example, "out/../in.txt" and "in.txt" compare equal even before either exists.
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  // A path that cannot be resolved counts as a different file, so it never causes an input
  // refusal.
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

// Pipes and devices are written in place and replace nothing.
bool IsRegularOrAbsent(const std::string& path) {
  // Status follows symlinks, and a status that cannot be read counts as absent. Directories return
  // true so that MayWriteOutput goes on to report them with its "is a directory" message.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status) ||
         std::filesystem::is_directory(status);
}

}  // namespace

// A "-" among the inputs names no file to protect, so it is dropped. IsSet("force") is asked only
// of a command that offers the option.
OutputRule OutputRuleOf(const CliCommand& cmd, std::vector<std::string> inputs) {
  OutputRule rule;
  rule.force = cmd.Offers("force") && cmd.IsSet("force");
  for (std::string& in : inputs)
    if (in != kStandardOutput) rule.inputs.push_back(std::move(in));
  return rule;
}

bool MayWriteOutput(const std::string& path, const OutputRule& rule) {
  // Standard output, pipes and devices accept writes without replacing a file, so the folder,
  // input and force checks are all skipped for them.
  if (path == kStandardOutput || !IsRegularOrAbsent(path)) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << "nodrix3-cli: cannot write '" << path << "': is a directory\n";
    return false;
  }
  // The input check comes before the force check, so --force never lets an input be overwritten.
  for (const std::string& in : rule.inputs)
    if (SameFile(path, in)) {
      std::cerr << "nodrix3-cli: " << path << " is the input file; it is not overwritten\n";
      return false;
    }
  // An exists() error counts as absent, and the write is allowed.
  if (!rule.force && std::filesystem::exists(path, ec)) {
    std::cerr << "nodrix3-cli: " << path << " exists; --force overwrites it\n";
    return false;
  }
  return true;
}

// first holds the first offered, set option whose value is "-". A second such option fails with
// both names, as in --table - --text -.
bool OneStandardOutput(const CliCommand& cmd, const std::vector<std::string>& options) {
  std::string first;
  for (const std::string& o : options) {
    if (!cmd.Offers(o) || !cmd.IsSet(o) || cmd.Value(o) != kStandardOutput) continue;
    if (!first.empty()) {
      cmd.UsageError("--" + first + " and --" + o + " cannot both write standard output (-)");
      return false;
    }
    first = o;
  }
  return true;
}

// Only a file this object opened is closed here; stdout stays open. Close() sets file_ to null, so
// nothing is closed twice.
OutputFile::~OutputFile() {
  if (file_ != nullptr && !IsStandardOutput()) std::fclose(file_);
}

bool OutputFile::Open(const std::string& path, const OutputRule& rule) {
  if (!MayWriteOutput(path, rule)) return false;
  path_ = path;
  // Reset so that a reused object does not carry an earlier write failure into Close().
  failed_ = false;
  if (IsStandardOutput()) {
    std::cout.flush();  // what the command printed before stays before
    file_ = stdout;
    return true;
  }
  // "wb" truncates an existing file. MayWriteOutput allowed that only when the file is absent or
  // --force is given.
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    std::cerr << "nodrix3-cli: could not write " << path << '\n';
    return false;
  }
  return true;
}

void OutputFile::Write(std::string_view text) {
  // Without an open file, writes are dropped silently.
  if (file_ == nullptr || text.empty()) return;
  // A short write latches failed_. Later writes are still attempted, and the failure is reported
  // once, by Close().
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

bool OutputFile::Close() {
  // After a failed Open, or a second Close, only the latched state is returned, with no message.
  if (file_ == nullptr) return !failed_;
  // The flush surfaces buffered write errors before fclose.
  bool ok = std::fflush(file_) == 0 && !failed_;
  // fclose is called before "&& ok", so the file is closed even when an earlier step failed.
  if (!IsStandardOutput()) ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) std::cerr << "nodrix3-cli: could not write " << path_ << '\n';
  return ok;
}

bool WriteOutputFile(const std::string& path, std::string_view text, const OutputRule& rule) {
  OutputFile file;
  if (!file.Open(path, rule)) return false;
  file.Write(text);
  return file.Close();
}

// std::exchange empties the source's scratch_, so only the new object's destructor removes the
// folder.
RoutedOutput::RoutedOutput(RoutedOutput&& other) noexcept
    : written_(std::move(other.written_)), scratch_(std::exchange(other.scratch_, {})) {}

// Removes the scratch folder and the core's file inside it; errors are ignored.
RoutedOutput::~RoutedOutput() {
  if (!scratch_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
  }
}

bool RoutedOutput::Begin(const std::string& path, const OutputRule& rule) {
  if (!MayWriteOutput(path, rule)) return false;
  // A named file, pipe or device is handed to the core as is. Only "-" gets a scratch file.
  if (path != kStandardOutput) {
    written_ = path;
    return true;
  }
  QTemporaryDir dir;
  if (!dir.isValid()) {
    std::cerr << "nodrix3-cli: no scratch folder for standard output\n";
    return false;
  }
  dir.setAutoRemove(false);  // removed by this object, which outlives the QTemporaryDir
  scratch_ = dir.path().toStdString();
  // The core creates this file; if it writes nothing, the file never exists.
  written_ = scratch_ + "/output";
  return true;
}

bool RoutedOutput::Finish() {
  // Output written in place needs no copy.
  if (scratch_.empty()) return true;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> from(std::fopen(written_.c_str(), "rb"),
                                                       &std::fclose);
  // Text already sent through std::cout goes out before the copied bytes.
  std::cout.flush();
  bool ok = true;
  if (from != nullptr) {  // a core that wrote nothing leaves standard output empty
    char block[1 << 16];
    std::size_t got = 0;
    // The file is copied in 64 KiB blocks. After a failed write, ok stays false and later blocks
    // are read but no longer written.
    while ((got = std::fread(block, 1, sizeof block, from.get())) > 0)
      ok = ok && std::fwrite(block, 1, got, stdout) == got;
    ok = ok && std::ferror(from.get()) == 0;
  }
  // stdout is flushed even after a failure, because the flush comes first in the expression. The
  // scratch folder itself is removed by the destructor.
  ok = std::fflush(stdout) == 0 && ok;
  if (!ok) std::cerr << "nodrix3-cli: could not write standard output\n";
  return ok;
}

StagedOutputs::StagedOutputs() = default;
StagedOutputs::~StagedOutputs() = default;

bool StagedOutputs::Begin(const std::string& near) {
  // A second Begin keeps the first folder.
  if (dir_ != nullptr) return true;
  auto dir = std::make_unique<QTemporaryDir>(
      QString::fromLocal8Bit((near.empty() ? std::string(".") : near) + "/.nodrix3-XXXXXX"));
  // If no folder can be made beside the target, the system's temporary folder is used instead, and
  // moving files in may then need a copy.
  if (!dir->isValid()) dir = std::make_unique<QTemporaryDir>();
  if (!dir->isValid()) {
    std::cerr << "nodrix3-cli: no scratch folder for the files to write\n";
    return false;
  }
  // Local 8-bit encoding, matching the fromLocal8Bit used for the template.
  folder_ = dir->path().toLocal8Bit().toStdString();
  // dir_ owns the QTemporaryDir, whose default auto-remove deletes the folder and anything left in
  // it when StagedOutputs is destroyed.
  dir_ = std::move(dir);
  return true;
}

namespace {

// Within a file system a rename; across one a copy beside the target renamed over it, so that a
// reader never sees half a file.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A rename fails across file systems, and the copy fallback below handles that case.
  fs::rename(from, to, ec);
  if (!ec) return true;
  const fs::path part = to.string() + ".nodrix3-part";
  // The copy goes into a ".nodrix3-part" file beside the target. Renaming it within that folder
  // then replaces the target in one step, and the source stays in the scratch folder.
  fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(part, to, ec);
  if (!ec) return true;
  // A part left by a failed copy or rename is removed. The result is false whatever remove
  // reports.
  fs::remove(part, ec);
  return false;
}

}  // namespace

bool StagedOutputs::Commit(const std::string& target, const OutputRule& rule,
                           std::vector<std::string>& written,
                           const std::vector<std::string>& first) {
  namespace fs = std::filesystem;
  // Without Begin, nothing was staged.
  if (dir_ == nullptr) return true;
  std::vector<fs::path> files;
  std::error_code ec;
  // Only regular files directly in the folder are moved; subfolders are ignored. An iteration
  // error yields no files.
  for (const fs::directory_entry& e : fs::directory_iterator(folder_, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path());
  // rank is a name's index in first, or first.size() for names not listed. With first = {"b.txt"}
  // and files a.txt, b.txt, c.txt, the ranks are 1, 0, 1, giving the order b.txt, a.txt, c.txt.
  const auto rank = [&](const fs::path& f) {
    return std::find(first.begin(), first.end(), f.filename().string()) - first.begin();
  };
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) {
    return std::pair(rank(a), a) < std::pair(rank(b), b);
  });
  bool ok = true;
  // Every file is checked before any is moved. Putting "&& ok" after the call reports each
  // refusal, not only the first.
  for (const fs::path& f : files)
    ok = MayWriteOutput((fs::path(target) / f.filename()).string(), rule) && ok;
  if (!ok) return false;
  // Moving stops at the first failure. Files moved before it stay in target and remain listed in
  // written.
  for (const fs::path& f : files) {
    // An empty target joins to the bare file name, that is, the current folder.
    const std::string to = (fs::path(target) / f.filename()).string();
    if (!MoveFile(f, to)) {
      std::cerr << "nodrix3-cli: could not write " << to << '\n';
      return false;
    }
    written.push_back(to);
  }
  return true;
}
