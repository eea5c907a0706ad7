// SPDX-License-Identifier: GPL-3.0-or-later
// What the analysis commands share: the options of the dialogs' common pages, reading the file
// and its groups into a project, and handing the output to stdout and stderr.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileArgs.h"
#include "InputChecks.h"
#include "InputFiles.h"
#include "OutputFile.h"
#include "analysis/BaseDbox1.h"
#include "common/ReportText.h"

class CliCommand;
struct CliServices;
class TDataProj;

// Lines "sequence,group" (or tab separated, "#" lines are comments); group "Outgroup(s)"
// marks an outgroup. Every dataset's sequence of that name joins the group. False (reason on
// stderr) when unreadable.
bool ReadGroupsFile(const std::string& path, TDataProj& project);

struct FrameArgs {
  FrameOptions frame;
  std::string file;                // the first input
  std::vector<std::string> files;  // every input: files and folders
  std::string groupsFile;
  ReadArgs read;                     // --from and the other reading options
  bool force = false;                // --force: named output files are replaced
  std::vector<RoutedOutput> routed;  // the named files the analysis writes, "-" among them
  // The files written in the output folder (the named ones, their companions and those of fixed
  // names) go through a scratch folder; outFolder is where they are moved in the end.
  StagedOutputs staged;
  std::string outFolder;
  CodingArgs coding;
  bool pad = false;                     // --pad: rows shorter than the alignment are padded with N
  bool needsCoding = false;             // the command itself counts codons (set before loading)
  const CliCommand* command = nullptr;  // for usage errors found once the file is read
  // Where the tidy tables go ("-" standard output, "" nowhere): --table and --windows with any
  // name but *.csv (which keeps the comma-separated files of the desktop program).
  std::string tidyTable, tidyWindows;
  // The run's seed once the command drew or was given one (permutations, bootstrap,
  // simulations): the scans take the same, so that the one --seed printed repeats the run.
  std::optional<std::uint64_t> seed;
};

// Whether the scans draw random numbers: codons that differ at several positions take a random
// path between them wherever coding regions decide sites.
bool ScansDrawRandomNumbers(const FrameOptions& fo, const TDataProj& project);

// Checks the file an option named (joined to --out-dir) against the overwrite rule and makes
// name what the analysis is to write ("-": a scratch file copied to stdout at the end; a file
// of the output folder: its name in the scratch folder, with the files written beside it). False
// (reason on stderr) when it may not be written.
bool RouteOutput(FrameArgs& fa, std::string& name);

// The common options of the analysis dialogs (and --from for FILE). Without `windows` the
// sliding-window options are not offered (the LD dialog hides them).
void AddFrameOptions(CliCommand& cmd, bool windows);
// Reads them, and the FILE... arguments, into fa; false after a usage error.
bool ReadFrameOptions(const CliCommand& cmd, FrameArgs& fa, bool windows);

// Routes the report, table and windows files the options name (RouteOutput), then reads the files
// (see ReadInputFiles) and the groups file, and selects every sequence as opening a dialog does.
// 0 when the project is ready, else the exit status (the reason is on stderr).
int LoadAnalysisProject(FrameArgs& fa, CliServices& cli, TDataProj& project);
// What LoadAnalysisProject checks and sets up once the file is read: sequence data, rows of
// one length (or --pad), --cds and --genetic-code, --region within the alignment, coding
// regions where coding sites or mutation classes are asked for, the seed of scans that draw
// random numbers (--seed, else from the clock and printed). 0, or the exit status.
int CheckAnalysisInput(const FrameArgs& fa, CliServices& cli, TDataProj& project);

// Writes the table tab-separated to path ("-" stdout); false (reason on stderr) on failure.
bool WriteTidy(const TableCells& table, const std::string& path);
// True for a name ending in ".csv" (any case).
bool IsCsvName(const std::string& path);

// The files of the scratch folder moved to the output folder (none when the run failed or one
// of them may not be written), the report on stdout as the report window shows it (unless a
// named output or a tidy table is "-": then that is stdout), the tidy tables where fa names
// them, notices and the failure on stderr; returns the exit status.
int PrintAnalysisOutput(const AnalysisOutput& out, FrameArgs& fa);
