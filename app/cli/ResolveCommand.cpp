// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli resolve: ambiguity letters resolved into alleles by ploidy, written to OUT.
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "common/PlatformRandom.h"
#include "model/AmbiguityResolution.h"
#include "model/DataProjUnit.h"

namespace {

// Runs the resolve command. It reads IN along with the format OUT is to be written in, and
// collects dataset 0, or every dataset with --all-datasets. With --ploidy it first overwrites the
// ploidy of each collected sequence. It then hands the collected datasets and a generator seeded
// from --seed or the clock to ResolvedProject. The resolved project that comes back, not the
// input, is what goes to OUT.
int RunResolve(const std::vector<std::string>& args) {
  CliCommand cmd("resolve", "IN OUT",
                 "Resolves the IUPAC ambiguity letters of the first (or every) dataset of IN at "
                 "random and writes the new project to OUT. A sequence of ploidy P gives P "
                 "sequences of ploidy 1 (named s, s~1, ...) that share out the bases of each "
                 "ambiguity letter, so a diploid Y becomes T in one copy and C in the other.");
  AddReadOptions(cmd);
  AddWriteOptions(cmd);
  AddForceOption(cmd);
  cmd.Add("seed",
          "Seeds the random draws with N so that a run can be repeated (default: the "
          "clock).",
          "N");
  cmd.Add("all-datasets", "Resolves every dataset, not only the first.");
  cmd.Add("ploidy",
          "Takes every sequence resolved as haploid (1) or diploid (2), as the editor's \"Set "
          "ploidy of all seq\" does, so that diploid genotypes read from a file give two "
          "alleles each (default: each sequence's own ploidy, 1 unless the file says).",
          "1|2");
  cmd.AddFullNote(ReadFormatsNote() + WriteFormatsNote());
  if (const auto status = cmd.Parse(args, 2, 2)) return *status;
  // The seed is bounded to 0..INT_MAX and then cast to uint32 for PlatformRandom, so any accepted
  // value fits.
  const auto seed = cmd.SeedOrClock(0, std::numeric_limits<int>::max());
  if (!seed) return kExitUsage;
  int ploidy = 0;
  // ploidy stays 0 when --ploidy is absent, and 0 keeps each sequence's own ploidy at the loop
  // below.
  if (!cmd.Int("ploidy", ploidy, 1, 2)) return kExitUsage;

  CliServices cli;
  TDataProj project(cli.services);
  const WriteFormat* format = nullptr;
  if (const int read = ReadInForOut(cmd, project, cli, format); read != kExitOk) return read;
  std::vector<const TDataSeq*> datasets;
  for (int d = 0; d < project.DatasetCount(); ++d) {
    if (d != 0 && !cmd.IsSet("all-datasets")) continue;
    TDataSeq& ds = *project.DatasetAt(d);
    if (ploidy > 0)
      for (int r = 1; r <= ds.Count(); ++r) ds.SeqAt(r)->ploidy = ploidy;
    datasets.push_back(&ds);
  }
  PlatformRandom rng(static_cast<std::uint32_t>(*seed));
  std::string error;
  // A null result carries its reason in error, which is printed before the run fails without
  // writing OUT.
  std::unique_ptr<TDataProj> resolved = ResolvedProject(project, datasets, rng, error);
  if (!resolved) {
    std::cerr << "nodrix3-cli: " << error << '\n';
    return kExitFailed;
  }
  // OUT is written from the resolved project, with IN's path and the --force flag passed along.
  return WriteOutput(*resolved, *format, cmd.Positionals()[1], cli, cmd.Positionals()[0],
                     cmd.IsSet("force"));
}

const bool kRegistered = RegisterCommand(
    {"resolve", "IN OUT", "resolves ambiguity letters into alleles by ploidy", RunResolve});

}  // namespace
