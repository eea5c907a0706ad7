// SPDX-License-Identifier: GPL-3.0-or-later
// Several inputs of one analysis merged into one project, each dataset named after its file.
#include "InputFiles.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "CliServices.h"
#include "io/FormatDetect.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"
#include "model/NameRules.h"

namespace {

namespace fs = std::filesystem;

// The comparison is case-sensitive, so ".QUAL" is not taken for a companion.
bool HasCompanionExtension(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".qual" || ext == ".gff" || ext == ".gff3" || ext == ".pos";
}

// The files of a folder worth reading, in name order; false when it cannot be listed.
bool FolderFiles(const std::string& folder, const ReadArgs& args, CliServices& cli,
                 std::vector<std::string>& files) {
  // The error code is passed to every call, so a listing failure ends the loop instead of
  // throwing. Any paths gathered so far are then dropped along with the folder.
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !it->path().filename().string().starts_with("."))
      found.push_back(it->path());
  if (ec) {
    std::cerr << "nodrix3-cli: cannot list the folder " << folder << '\n';
    return false;
  }
  std::sort(found.begin(), found.end());
  std::set<std::string> stems;
  for (const fs::path& p : found)
    if (!HasCompanionExtension(p)) stems.insert(p.stem().string());
  for (const fs::path& p : found) {
    // The FASTA reader takes these in with the file of the same stem: alone they are no locus.
    if (HasCompanionExtension(p) && stems.count(p.stem().string()) > 0) continue;
    // Without --from a folder's notes and scripts (README.txt) are not taken for data.
    if (args.fromCode == 0 && !args.rescue && DetectFormat(p.string(), cli.messages) < 2) {
      std::cerr << "nodrix3-cli: " << p.string() << " skipped: not a sequence file\n";
      continue;
    }
    files.push_back(p.string());
  }
  // files also holds what earlier inputs added, so this fails only when nothing has been gathered
  // yet.
  if (files.empty()) {
    std::cerr << "nodrix3-cli: " << folder << " holds no sequence file\n";
    return false;
  }
  return true;
}

// For example, file "a.fas" with one dataset gives "a.fas". With datasets "x" and "a.fas_y" it
// gives "a.fas:x" and, unchanged, "a.fas_y".
std::string DatasetNameFor(const std::string& file, const std::string& own, int datasets) {
  if (datasets == 1) return file;
  return own.find(file) != std::string::npos ? own : file + ":" + own;
}

}  // namespace

std::string InputFilesNote() {
  return "FILE... : one or more files (\"-\" reads standard input) or folders (their files in "
         "name order, skipping hidden files, the .qual, .gff and .pos companions of a FASTA "
         "file and, without --from, files of no known format such as README.txt). With more "
         "than one file, or a folder, each file's datasets are named after it (FILE, or "
         "FILE:DATASET for several) and analysed together: one report and one table.\n";
}

bool ReadInputFiles(const std::vector<std::string>& inputs, TDataProj& project, CliServices& cli,
                    const ReadArgs& args) {
  std::error_code ec;
  // A single plain input keeps its own dataset names. A path that does not exist counts as not a
  // folder here and is left for ReadInto to report.
  if (inputs.size() == 1 && !fs::is_directory(inputs.front(), ec)) {
    int code = 0;
    return ReadInto(inputs.front(), project, cli, code, args);
  }
  std::vector<std::string> files;
  for (const std::string& input : inputs)
    if (!fs::is_directory(input, ec))
      files.push_back(input);
    else if (!FolderFiles(input, args, cli, files))
      return false;
  // Names already in the project are reserved first, so merged datasets cannot take them.
  std::set<std::string> taken;
  for (int d = 0; d < project.DatasetCount(); ++d) taken.insert(project.DatasetAt(d)->dsName);
  for (const std::string& path : files) {
    // Each file goes into its own project, is renamed there, then merged. A file that fails
    // returns false, and the files read before it stay merged.
    TDataProj one(cli.services);
    int code = 0;
    if (!ReadInto(path, one, cli, code, args)) return false;
    const std::string file = path == "-" ? "stdin" : FileNameOnly(path);
    for (int d = 0; d < one.DatasetCount(); ++d) {
      const std::string name =
          MakeUniqueName(DatasetNameFor(file, one.DatasetAt(d)->dsName, one.DatasetCount()),
                         [&](const std::string& n) { return taken.count(n) > 0; });
      (void)one.RenameDataset(d, name);
      taken.insert(name);
    }
    project.MergeProject(one, /*mergeByName=*/false);
  }
  // The first dataset becomes current and the maxima are recomputed once, after all merges.
  project.SetCurrent(0);
  project.UpdateMaxima();
  return true;
}
