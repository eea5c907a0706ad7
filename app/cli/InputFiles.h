// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs of an analysis: several files or folders read into one project, one dataset (or
// more) per file, as the desktop program's multi-locus project holds them.
#pragma once
#include <string>
#include <vector>

#include "FileArgs.h"

struct CliServices;
class TDataProj;

// The synopsis of a command that takes them, and the note its --help ends with.
constexpr const char* kInputFilesSynopsis = "FILE...";
constexpr std::size_t kMaxInputFiles = 100000;
std::string InputFilesNote();

// Reads the files into project. One plain file is read as it is. Otherwise a folder stands
// for its files in name order (hidden files, subfolders, the companions of a FASTA file and,
// without --from, files of no known format skipped, with a notice), and each file's datasets
// are named after the file: "FILE" for its only dataset, "FILE:NAME" for each of several (a
// name that holds the file's name already is kept), made unique over the project. False (the
// reason on stderr) when a file cannot be read or a folder holds no file to read.
bool ReadInputFiles(const std::vector<std::string>& inputs, TDataProj& project, CliServices& cli,
                    const ReadArgs& args);
