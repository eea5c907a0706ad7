// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli bootstrap: bootstrap replicates of one dataset (columns drawn with replacement),
// written to OUT.
#include <iostream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "InputChecks.h"
#include "ReplicateOutput.h"
#include "common/PlatformRandom.h"
#include "editor/BootstrapCopies.h"
#include "model/DataProjUnit.h"

namespace {

// All options (replicates, coding options, seed) are checked before IN is read. Then the coding
// arguments are applied, a dataset is chosen, the replicates are drawn into a new project and
// every dataset of that project is written.
int RunBootstrap(const std::vector<std::string>& args) {
  CliCommand cmd("bootstrap", "IN OUT",
                 "Makes bootstrap replicates of the current dataset of IN (columns drawn with "
                 "replacement), named after it + \"_\" + k, and writes them all (see below).");
  AddReadOptions(cmd);
  AddWriteOptions(cmd);
  AddForceOption(cmd);
  cmd.Add("replicates", "Number of replicates, 1..10000 (required).", "N");
  cmd.Add("codons", "Draws whole codons in CDS/exons.");
  AddCodingOptions(cmd);
  cmd.Add("seed", "Seed of the random generator, to repeat a run (default: the clock).", "N");
  cmd.Add("dataset", "The dataset to resample (default: the current one).", "NAME");
  AddOutDirOption(cmd);
  cmd.AddNote(ReplicateOutputNote());
  cmd.AddFullNote(ReadFormatsNote() + WriteFormatsNote());
  if (const auto status = cmd.Parse(args, 2, 2)) return *status;
  // --replicates has no default, so leaving it out is a usage error. Int then limits it to
  // 1..10000.
  if (!cmd.IsSet("replicates")) return cmd.UsageError("--replicates is required");
  int replicates = 0;
  if (!cmd.Int("replicates", replicates, 1, 10000)) return kExitUsage;
  CodingArgs coding;
  if (!ReadCodingOptions(cmd, coding)) return kExitUsage;
  // The seed's upper bound, 2147483647, fits the uint32_t casts below without loss.
  const auto seed = cmd.SeedOrClock(0, 2147483647);
  if (!seed) return kExitUsage;
  // The same seed goes to ExportSeed and to the generator below, so one --seed repeats the whole
  // run.
  ExportSeed() = static_cast<std::uint32_t>(*seed);  // one seed repeats the whole run

  CliServices cli;
  TDataProj project(cli.services);
  const WriteFormat* format = nullptr;
  if (const int read = ReadInForOut(cmd, project, cli, format); read != kExitOk) return read;
  if (const int status = ApplyCodingArgs(cmd, coding, project, cli); status != kExitOk)
    return status;
  // DatasetByName gives null when no dataset has that name. The message then names the value
  // given, which is empty when --dataset was not set.
  const TDataSeq* ds =
      cmd.IsSet("dataset") ? project.DatasetByName(cmd.Value("dataset")) : project.CurrentDataset();
  if (ds == nullptr) {
    std::cerr << "nodrix3-cli: no dataset " << cmd.Value("dataset") << " in the file\n";
    return kExitFailed;
  }
  // This check follows ApplyCodingArgs, as the error message points to --cds for giving the
  // dataset coding regions.
  if (cmd.IsSet("codons") && !HasCodingRegions(*ds)) {
    std::cerr << "nodrix3-cli: no coding regions: use --cds or annotate the dataset (--codons "
                 "needs them)\n";
    return kExitFailed;
  }
  PlatformRandom rng(static_cast<std::uint32_t>(*seed));
  // The replicates go into a new project, and every dataset of it is written below.
  auto replicateProject = BootstrapCurDseq(*ds, replicates, cmd.IsSet("codons"), rng, cli.services);
  return WriteEveryDataset(cmd, *replicateProject, *format, cli);
}

const bool kRegistered =
    RegisterCommand({"bootstrap", "IN OUT", "bootstrap replicates of a dataset", RunBootstrap});

}  // namespace
