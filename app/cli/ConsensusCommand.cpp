// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli consensus: the editor's consensus commands on IN, written to OUT.
#include <memory>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "alignment/AsmContUnit.h"
#include "model/DataProjUnit.h"

namespace {

// Picks one of three consensus commands from the flags. --new-project builds a separate project,
// --all-datasets adds to every dataset of IN, and neither adds one consensus to the dataset chosen
// by --dataset.
int RunConsensus(const std::vector<std::string>& args) {
  CliCommand cmd(
      "consensus", "IN OUT",
      "Adds a consensus sequence (\"Consensus\") to a dataset of IN, of its selected rows when "
      "two or more are selected, else of all rows, and writes the project to OUT. With "
      "--all-datasets every dataset gets the consensus of all its rows, named \"Consensus_\" + "
      "the dataset's name (\"In the same project\"); with --new-project as well OUT holds only "
      "those consensus sequences, one dataset each (\"In a new project\"). A consensus "
      "carries base qualities: written as FASTA, they go to OUT's .qual beside it.");
  AddReadOptions(cmd);
  AddWriteOptions(cmd);
  AddForceOption(cmd);
  cmd.Add("dataset", "The dataset of the single consensus (default 1).", "N");
  cmd.Add("all-datasets", "A consensus for every dataset.");
  cmd.Add("new-project", "With --all-datasets: the consensus sequences alone in a new project.");
  cmd.AddFullNote(ReadFormatsNote() + WriteFormatsNote());
  if (const auto status = cmd.Parse(args, 2, 2)) return *status;
  // Checked right after parsing, so the bad combination fails before any file is read.
  if (cmd.IsSet("new-project") && !cmd.IsSet("all-datasets"))
    return cmd.UsageError("--new-project goes with --all-datasets");
  CliServices cli;
  TDataProj project(cli.services);
  const WriteFormat* format = nullptr;
  // Besides reading IN and resolving OUT's format, this makes the --dataset number (1-based) the
  // current dataset that CreateConsensus works on.
  if (const int read = ReadDatasetForOut(cmd, project, cli, format); read != kExitOk) return read;
  std::vector<std::unique_ptr<TSeq>> clipboard;
  EditorContext ctx{project, cli.services, clipboard};
  // OUT receives IN's project, now holding the added consensus, unless a new project replaces it
  // below.
  TDataProj* out = &project;
  std::unique_ptr<TDataProj> fresh;
  if (cmd.IsSet("new-project")) {
    fresh = ConsensusInNewProject(ctx);
    out = fresh.get();
  } else if (cmd.IsSet("all-datasets")) {
    // A count of zero added consensus sequences is treated as failure, as is a negative result
    // from CreateConsensus.
    if (ConsensusInSameProject(ctx) == 0) return kExitFailed;
  } else if (CreateConsensus(ctx) < 0) {
    return kExitFailed;
  }
  // The final true asks for all datasets, so a project with more than one dataset is written whole
  // rather than only its current dataset.
  return WriteOutput(*out, *format, cmd.Positionals()[1], cli, cmd.Positionals()[0],
                     cmd.IsSet("force"), true);
}

const bool kRegistered = RegisterCommand(
    {"consensus", "IN OUT", "adds consensus sequences to one or every dataset", RunConsensus});

}  // namespace
