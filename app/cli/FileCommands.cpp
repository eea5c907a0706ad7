// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli info, convert and make-example: files read and written through the open
// dispatcher and the save command, as the desktop program's open and save dialogs do.
#include <iostream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "ExampleProject.h"
#include "FileArgs.h"
#include "io/FormatTables.h"
#include "model/DataProjUnit.h"

namespace {

// Returns "-" when the key matches no group, which GroupIndexByKey signals with a negative index.
std::string GroupNameOfKey(const TDataProj& p, int key) {
  const int g = p.GroupIndexByKey(key);
  return g < 0 ? "-" : p.GroupName(g);
}

// Prints the format code with its open-filter caption, then each dataset, each group and each
// individual. Group sizes are not stored: each one is counted by scanning every individual.
void PrintInfo(const std::string& path, int code, const TDataProj& p) {
  std::cout << path << '\n';
  std::cout << "  format: " << code << " " << OpenFilterCaption(code) << '\n';
  std::cout << "  datasets: " << p.DatasetCount() << '\n';
  for (int d = 0; d < p.DatasetCount(); ++d) {
    const TDataSeq& ds = *p.DatasetAt(d);
    std::cout << "  dataset " << d + 1 << ": " << ds.dsName << ", " << ds.Count()
              << " sequences, alignment length " << ds.AlignmentLength(true) << '\n';
    // Sequences are numbered from 1 to Count() inclusive, while datasets are numbered from 0; the
    // printed dataset number adds 1 so that both lists read from 1.
    for (int r = 1; r <= ds.Count(); ++r)
      std::cout << "    " << ds.NameAt(r) << '\t' << ds.LettersLength(r) << '\n';
  }
  std::cout << "  groups: " << p.GroupCount() << '\n';
  for (const TGroup& g : p.Groups()) {
    int members = 0;
    // An individual belongs to a group when its indGroup equals the group's grpKey. The group
    // holding kOutgroupKey is marked as the outgroup.
    for (const TIndivid& i : p.Individs()) members += i.indGroup == g.grpKey ? 1 : 0;
    std::cout << "    " << g.grpName << '\t' << members << " individuals"
              << (g.grpKey == kOutgroupKey ? " (outgroup)" : "") << '\n';
  }
  std::cout << "  individuals: " << p.IndividCount() << '\n';
  for (const TIndivid& i : p.Individs())
    std::cout << "    " << i.indName << '\t' << GroupNameOfKey(p, i.indGroup) << '\n';
}

// Each file gets its own CliServices and project, so nothing read from one file carries over to
// the next. A usage error stops the command at once. A failed read only sets kExitFailed and goes
// on: with three files and the second unreadable, the first and third are listed and the exit
// status is kExitFailed.
int RunInfo(const std::vector<std::string>& args) {
  CliCommand cmd("info", "FILE...",
                 "Detects each file's format, reads it and lists its datasets (sequences and "
                 "lengths), groups and individuals.");
  AddReadOptions(cmd);
  cmd.AddFullNote(ReadFormatsNote());
  // Takes at least one positional and no upper limit, since size_t(-1) is the largest maximum. A
  // status returned by Parse (help or a usage error) ends the command.
  if (const auto status = cmd.Parse(args, 1, static_cast<std::size_t>(-1))) return *status;
  int status = kExitOk;
  for (const std::string& path : cmd.Positionals()) {
    CliServices cli;
    TDataProj project(cli.services);
    int code = 0;
    const int read = ReadInput(cmd, path, project, cli, code);
    if (read == kExitUsage) return read;
    if (read != kExitOk) {
      status = kExitFailed;
      continue;
    }
    PrintInfo(path, code, project);
  }
  return status;
}

// OUT's format is chosen before IN is read, so a bad --format or an unknown extension is refused
// without reading anything.
int RunConvert(const std::vector<std::string>& args) {
  CliCommand cmd("convert", "IN OUT",
                 "Reads IN and writes OUT through the desktop program's save command. Only OUT "
                 "is written, with, for FASTA, its companions beside it (.qual, .gff, .pos) when "
                 "the data carry base qualities, regions or site positions; nothing is written "
                 "beside IN. A FASTQ file (--from fastq, or a .fq or .fastq file beginning with "
                 "\"@\") is read in memory: its reads go to OUT and, for FASTA, their qualities "
                 "to OUT's .qual.");
  AddReadOptions(cmd);
  AddWriteOptions(cmd);
  cmd.Add("dataset", "Formats of one dataset write dataset N (default 1).", "N");
  cmd.Add("all-datasets",
          "Formats of one dataset write every dataset into its own file named after it in OUT's "
          "folder.");
  AddForceOption(cmd);
  cmd.AddFullNote(ReadFormatsNote() + WriteFormatsNote());
  if (const auto status = cmd.Parse(args, 2, 2)) return *status;
  const std::string& in = cmd.Positionals()[0];
  const std::string& outPath = cmd.Positionals()[1];
  int datasetNumber = 1;
  // Accepts 1 to 1000000000. Whether the dataset exists can only be checked after the read.
  if (!cmd.Int("dataset", datasetNumber, 1, 1000000000)) return kExitUsage;
  const WriteFormat* format = OutputFormat(cmd, outPath);
  if (format == nullptr) return kExitUsage;

  CliServices cli;
  TDataProj project(cli.services);
  int code = 0;
  if (const int read = ReadInput(cmd, in, project, cli, code); read != kExitOk) return read;
  // For example, --dataset 3 on a file with 2 datasets prints "has 2 datasets, not 3" and exits
  // with kExitUsage.
  if (datasetNumber > project.DatasetCount()) {
    std::cerr << "nodrix3-cli: " << in << " has " << project.DatasetCount() << " datasets, not "
              << datasetNumber << '\n';
    return kExitUsage;
  }
  // SetCurrent counts from 0, so --dataset 1 selects index 0.
  project.SetCurrent(datasetNumber - 1);
  // The save command's questions are answered in advance so that nothing waits for a reply. All
  // sequences are always exported, and all datasets only with --all-datasets.
  cli.messages.answers["Export all datasets"] = cmd.IsSet("all-datasets");
  cli.messages.answers["Export all sequences"] = true;
  ApplyWriteOptions(cmd, cli);
  // IN is passed so that WriteOutput can refuse to write over the input. Existing files are
  // overwritten only with --force.
  return WriteOutput(project, *format, outPath, cli, in, cmd.IsSet("force"),
                     cmd.IsSet("all-datasets"));
}

// Takes exactly one positional. A failed write is reported on stderr and gives kExitFailed.
int RunMakeExample(const std::vector<std::string>& args) {
  CliCommand cmd("make-example", "OUT",
                 "Writes the bundled example project (two populations and an outgroup).");
  if (const auto status = cmd.Parse(args, 1, 1)) return *status;
  CliServices cli;
  if (!WriteExampleProject(cmd.Positionals()[0], cli.services)) {
    std::cerr << "nodrix3-cli: could not write " << cmd.Positionals()[0] << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

// The commands register themselves while these namespace-scope constants are initialised, before
// main runs.
const bool kInfo = RegisterCommand(
    {"info", "FILE...", "lists the datasets, groups and individuals of each file", RunInfo});
const bool kConvert =
    RegisterCommand({"convert", "IN OUT", "reads IN and writes OUT in another format", RunConvert});
const bool kMakeExample =
    RegisterCommand({"make-example", "OUT", "writes the bundled example project", RunMakeExample});

}  // namespace
