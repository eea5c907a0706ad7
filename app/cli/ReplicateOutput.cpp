// SPDX-License-Identifier: GPL-3.0-or-later
// Every replicate written: one file each, or one file where the format holds several.
#include "ReplicateOutput.h"

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "OutputFile.h"
#include "io/FormatTables.h"
#include "io/SaveCommand.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"

namespace {

namespace fs = std::filesystem;

bool IsStandardOutput(const std::string& path) {
  return path == "-";
}

// Readers of PHYLIP take a file of several data sets one after another (seqboot's output).
bool HoldsDatasetsInTurn(const WriteFormat& format) {
  // Only the "phylip" format writes several datasets in turn.
  return format.name == "phylip";
}

// False (the reason on stderr) when a path may not be written: the shared overwrite rule.
bool MayWrite(const std::vector<std::string>& paths, const std::string& input, bool force) {
  // Each path is checked with IN as the only input, stopping at the first refusal.
  for (const std::string& path : paths)
    if (!MayWriteOutput(path, OutputRule{force, {input}})) return false;
  return true;
}

// OUT's name split before its extension; a two-part ending of the format (".vcf.gz") is kept
// whole.
void SplitName(const std::string& name, const WriteFormat& format, std::string& stem,
               std::string& ext) {
  ext.clear();
  // The longest format extension that is shorter than the name wins. With hypothetical extensions
  // ".vcf" and ".vcf.gz", "reps.vcf.gz" splits into "reps" and ".vcf.gz".
  for (auto e : format.extensions)
    if (name.size() > e.size() && name.ends_with(e) && e.size() > ext.size()) ext = e;
  if (ext.empty()) {
    const auto dot = name.rfind('.');
    // Failing that, the last dot is used, unless it is the first character, so ".hidden" has no
    // extension.
    if (dot != std::string::npos && dot > 0) ext = name.substr(dot);
  }
  stem = name.substr(0, name.size() - ext.size());
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Copies in 64 KiB blocks. It returns false when the source won't open, a write falls short, or a
// read fails.
bool Append(const std::string& from, std::FILE* to) {
  const FilePtr in(std::fopen(from.c_str(), "rb"));
  if (in == nullptr) return false;
  std::vector<char> block(std::size_t{1} << 16);
  for (std::size_t got = 0; (got = std::fread(block.data(), 1, block.size(), in.get())) > 0;)
    if (std::fwrite(block.data(), 1, got, to) != got) return false;
  return std::ferror(in.get()) == 0;
}

int WriteInTurn(TDataProj& project, const WriteFormat& format, const std::string& out,
                CliServices& cli) {
  // The spool folder is removed when the function returns. If it is invalid, ok starts false, so
  // nothing is saved or opened.
  const QTemporaryDir spool;
  bool ok = spool.isValid();
  std::vector<std::string> parts;
  // Each dataset is saved to a spool file named after its index, then the files are appended in
  // dataset order.
  for (int d = 0; ok && d < project.DatasetCount(); ++d) {
    project.SetCurrent(d);
    const std::string part = spool.path().toStdString() + "/" + std::to_string(d);
    ok = RunSaveCommand(project, format.saveIndex, part, cli.services, {}, true, ExportSeed()).ok;
    parts.push_back(part);
  }
  // OUT is opened only after every save succeeded, so a failed save leaves an existing OUT
  // untouched.
  const FilePtr file(ok && !IsStandardOutput(out) ? std::fopen(out.c_str(), "wb") : nullptr);
  std::FILE* to = IsStandardOutput(out) ? stdout : file.get();
  // Output already on stdout stays ahead of the appended datasets.
  std::fflush(stdout);
  for (const std::string& part : parts) ok = ok && to != nullptr && Append(part, to);
  ok = ok && to != nullptr && std::fflush(to) == 0;
  if (!ok) {
    std::cerr << "nodrix3-cli: could not write " << out << '\n';
    return kExitFailed;
  }
  // The "wrote" line goes to stdout only when OUT is a file; otherwise it would mix with the data.
  if (!IsStandardOutput(out)) std::cout << "wrote " << out << '\n';
  return kExitOk;
}

}  // namespace

std::string ReplicateOutputNote() {
  return "Every dataset made is written: formats of a whole project (project, xmfa, ...) hold "
         "them all in OUT, PHYLIP holds them one after another in OUT (as seqboot writes "
         "them), and any other format writes one file per dataset, OUT's name + \"_\" + k + "
         "OUT's extension (OUT = reps.fasta: reps_1.fasta, reps_2.fasta, ...), in OUT's "
         "folder or else the --out-dir folder.\n";
}

int WriteEveryDataset(const CliCommand& cmd, TDataProj& project, const WriteFormat& format,
                      CliServices& cli) {
  const std::string& input = cmd.Positionals()[0];
  const std::string& out = cmd.Positionals()[1];
  const bool force = cmd.IsSet("force");
  const SaveFilter* filter = SaveFilterAt(format.saveIndex);
  // Preset answers to the save's questions: No to exporting all datasets, Yes to all sequences.
  cli.messages.answers["Export all datasets"] = false;
  cli.messages.answers["Export all sequences"] = true;
  // A single dataset, or a format whose save scope is the whole project, takes one ordinary write.
  if (project.DatasetCount() <= 1 || (filter != nullptr && filter->scope == SaveScope::Project))
    return WriteOutput(project, format, out, cli, input, force);
  if (HoldsDatasetsInTurn(format)) {
    // Checked before any dataset is saved.
    if (!IsStandardOutput(out) && !MayWrite({out}, input, force)) return kExitFailed;
    return WriteInTurn(project, format, out, cli);
  }
  if (IsStandardOutput(out))
    return cmd.UsageError(std::string(format.name) + " holds one dataset: the " +
                          std::to_string(project.DatasetCount()) +
                          " made need a file name for OUT (one file each) or --format phylip");
  std::string folder;
  const std::string name = FileNameOnly(out);
  // If OUT has a folder part, that part, with its separator, is kept. Otherwise the --out-dir
  // folder is used, with "/" added. For example, OUT = data/reps.fasta gives folder "data/".
  if (name.size() < out.size())
    folder = out.substr(0, out.size() - name.size());
  else if (!OutDirOf(cmd, folder))
    return kExitFailed;
  else
    folder += "/";
  std::string stem, ext;
  SplitName(name, format, stem, ext);
  std::vector<std::string> paths;
  // Numbering starts at 1: dataset 0 becomes reps_1.fasta.
  for (int d = 0; d < project.DatasetCount(); ++d)
    paths.push_back(folder + stem + "_" + std::to_string(d + 1) + ext);
  // Every path is checked before anything is written, so a refusal writes no file.
  if (!MayWrite(paths, input, force)) return kExitFailed;
  for (int d = 0; d < project.DatasetCount(); ++d) {
    project.SetCurrent(d);
    // force is true because the paths were already checked. A failure stops the loop, and files
    // already written remain.
    if (const int status = WriteOutput(project, format, paths[static_cast<std::size_t>(d)], cli,
                                       input, /*force=*/true);
        status != kExitOk)
      return status;
  }
  return kExitOk;
}
