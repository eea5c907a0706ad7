// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli report: the editor window's project reports (datasets, individuals, sequences)
// of a file, as the report window shows them, on stdout; and its Reports menu's file reports
// (functional regions, coding regions, SNPs), written to the output folder.
#include <iostream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "InputChecks.h"
#include "OutputFile.h"
#include "common/OutputFolder.h"
#include "editor/ProjectReports.h"
#include "editor/RegionReports.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"

namespace {

// Runs the report command. It parses the report kind and FILE, then reads FILE into a project and
// applies the coding options. It then either prints one of three text reports on stdout or calls
// the Reports-menu commands, which write files of fixed names into the output folder. For those
// file kinds every fixed name is checked against the output rule before FILE is read, so a refused
// overwrite stops the run before any reading or analysis. The command is registered under "report"
// when the static kReport is initialized, and kKinds serves as both the usage line and the
// registration's argument text.
constexpr const char* kKinds = "datasets|individuals|sequences|regions|cds|snps FILE";

int RunReport(const std::vector<std::string>& args) {
  CliCommand cmd("report", kKinds,
                 "Prints the project report of FILE: the datasets with their sizes, the "
                 "individuals with their groups, attributes and sequences, or the sequences of "
                 "each individual and dataset. regions, cds and snps write the files of the "
                 "Reports menu instead: Func-regions.csv; CDS_Report.txt (also printed) with "
                 "CDS_Report_stopCodons.csv; SNPreport.csv. The project is named after the file, "
                 "as its editor window is.");
  AddReadOptions(cmd);
  AddCodingOptions(cmd);
  AddOutDirOption(cmd);
  cmd.SetSection(OptionSection::Output);
  cmd.Add("force", "Replaces the report files when they exist (never FILE itself).");
  cmd.SetSection(OptionSection::Own);
  cmd.Add("counts", "datasets: add the alignment length and the columns with and without gaps.");
  cmd.AddFullNote(ReadFormatsNote());
  // Exactly two positionals, the kind and FILE; a returned status (help shown or a usage error)
  // ends the run there.
  if (const auto status = cmd.Parse(args, 2, 2)) return *status;
  const std::string& kind = cmd.Positionals()[0];
  // Only these three kinds write files, so only they need the output folder resolved at the next
  // steps and the fixed names checked.
  const bool toFiles = kind == "regions" || kind == "cds" || kind == "snps";
  if (kind != "datasets" && kind != "individuals" && kind != "sequences" && !toFiles)
    return cmd.UsageError("unknown report " + kind);
  const std::string& path = cmd.Positionals()[1];
  std::string folder;
  if (toFiles && !OutDirOf(cmd, folder)) return kExitUsage;
  CodingArgs coding;
  if (!ReadCodingOptions(cmd, coding)) return kExitUsage;
  // The files of fixed names follow the rule of every file written, checked before the work.
  const OutputRule rule = OutputRuleOf(cmd, {path});
  // The names stay empty for datasets, individuals and sequences, so the loop below checks nothing
  // for the kinds that only print.
  std::vector<std::string> names;
  if (kind == "regions") names = {kFuncRegionsFile};
  if (kind == "cds") names = {kCdsReportFile, kStopCodonsFile};
  if (kind == "snps") names = {kSnpReportFile};
  for (const std::string& name : names)
    if (!MayWriteOutput(OutputPath(folder, name), rule)) return kExitFailed;
  CliServices cli;
  TDataProj project(cli.services);
  int code = 0;
  if (const int read = ReadInput(cmd, path, project, cli, code); read != kExitOk) return read;
  if (const int status = ApplyCodingArgs(cmd, coding, project, cli); status != kExitOk)
    return status;
  // The SNP report asks before it replaces a file: the rule above has answered.
  cli.messages.answers["File "] = rule.force;
  // The caption is FILE's name without its folder, so "data/x.fas" titles the report "x.fas".
  const std::string caption = FileNameOnly(path);
  if (kind == "regions")
    return FunctionalRegionsCommand(project, folder, cli.services) ? kExitOk : kExitFailed;
  if (kind == "snps")
    return SnpReportCommand(project, folder, cli.services) ? kExitOk : kExitFailed;
  if (kind == "cds") {
    std::string table;
    // The cds command writes its two files and also hands back the table text, which is printed
    // here as well.
    if (!CodingRegionsCommand(project, caption, folder, cli.services, table)) return kExitFailed;
    std::cout << table;
  } else if (kind == "datasets") {
    std::cout << DatasetsReport(project, caption, cmd.IsSet("counts"), cli.progress);
  } else if (kind == "individuals") {
    std::cout << IndividualsReport(project, caption);
  } else {
    std::cout << SequencesReport(project, caption);
  }
  std::cout.flush();
  // A failed write to stdout, such as a closed pipe, turns an otherwise finished report into
  // kExitFailed.
  return std::cout ? kExitOk : kExitFailed;
}

const bool kReport =
    RegisterCommand({"report", kKinds, "prints or writes a project report of the file", RunReport});

}  // namespace
