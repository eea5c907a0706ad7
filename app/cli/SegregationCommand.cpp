// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli segregation: the segregation analysis of a cross, report on stdout; the loci
// with an X- or Y-linked pattern optionally written to a file.
#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "analysis/ShowPolymSUnit.h"
#include "common/PlatformRandom.h"
#include "editor/SegregationCommand.h"
#include "model/DataProjUnit.h"

namespace {

// Runs the segregation command. It reads IN and up to four optional contig projects, stored by
// position as father, mother, sons and daughters. RunSegregation runs on them with a generator
// seeded from --seed or the clock, and the same seed is also stored in ExportSeed(). The report
// goes to stdout. With --filtered, the loci that the analysis returns as informative are moved
// into a new project, which is written to that file.
int RunSegregationCommand(const std::vector<std::string>& args) {
  CliCommand cmd("segregation", "IN",
                 "Segregation analysis of a cross (groups or sequences named Father, Mother, "
                 "Sons, Daughters; one dataset per locus): the sites where the parents differ "
                 "and the X- or Y-linked patterns, on stdout.");
  AddReadOptions(cmd);
  AddWriteOptions(cmd);
  AddForceOption(cmd);
  cmd.Add("contigs",
          "Project files of the contigs of the father, mother, sons and daughters, comma-"
          "separated (an empty entry: none); their letters at each site are listed.",
          "F,M,S,D");
  cmd.Add("filtered", "Writes the loci with an informative site to OUT.", "OUT");
  cmd.Add("seed", "Seed of the random generator, to repeat a run.", "N", "the clock");
  cmd.AddFullNote(ReadFormatsNote() + WriteFormatsNote());
  if (const auto status = cmd.Parse(args, 1, 1)) return *status;

  std::vector<std::string> contigFiles;
  if (cmd.IsSet("contigs")) {
    std::stringstream list(cmd.Value("contigs"));
    // Entries split on commas, so "f.pdp,,s.pdp" leaves the mother slot empty. A trailing comma
    // adds no entry, so "f,m," gives two entries, and the missing ones count as none.
    for (std::string f; std::getline(list, f, ',');) contigFiles.push_back(f);
    // The position of an entry selects its slot in contigs below: 0 father, 1 mother, 2 sons, 3
    // daughters.
    if (contigFiles.size() > 4) return cmd.UsageError("--contigs takes four files at most");
  }
  const auto seed = cmd.SeedOrClock(0, UINT32_MAX);
  if (!seed) return kExitUsage;
  // The seed is set here, before any reading, and is given to the generator below as well.
  ExportSeed() = static_cast<std::uint32_t>(*seed);
  const WriteFormat* format = nullptr;
  if (cmd.IsSet("filtered")) {
    // The --filtered name's format is checked before IN is read, so a bad name fails early.
    format = OutputFormat(cmd, cmd.Value("filtered"));
    if (format == nullptr) return kExitUsage;
  }

  CliServices cli;
  TDataProj project(cli.services);
  int code = 0;
  if (const int read = ReadInput(cmd, cmd.Positionals()[0], project, cli, code); read != kExitOk)
    return read;
  std::vector<std::unique_ptr<TDataProj>> contigProjects;
  // The slots stay null for contigs not given or left empty.
  std::array<const TDataProj*, 4> contigs{};
  for (std::size_t i = 0; i < contigFiles.size(); ++i) {
    if (contigFiles[i].empty()) continue;
    // contigProjects owns each contig project for the whole run, while contigs holds plain
    // pointers into it.
    contigProjects.push_back(std::make_unique<TDataProj>(cli.services));
    // Any failed contig read ends the run with kExitFailed, whatever status the read returned.
    if (ReadInput(cmd, contigFiles[i], *contigProjects.back(), cli, code) != kExitOk)
      return kExitFailed;
    contigs[i] = contigProjects.back().get();
  }
  PlatformRandom rng(static_cast<std::uint32_t>(*seed));
  auto out = RunSegregation(project, contigs, rng, cli.services);
  if (!out) {
    std::cerr << "nodrix3-cli: the groups Father, Mother, Sons and Daughters are needed\n";
    return kExitFailed;
  }
  std::fwrite(out->report.data(), 1, out->report.size(), stdout);
  std::fflush(stdout);
  if (format == nullptr) return kExitOk;
  // Finding no informative locus is not an error: the report already printed stands and the status
  // is kExitOk.
  if (out->filtered.empty()) {
    std::cerr << "nodrix3-cli: no locus has an informative site; nothing written\n";
    return kExitOk;
  }
  // The filtered datasets are moved into a new project that takes its settings from project; the
  // input project is not what gets written.
  auto filtered = ProjectForDatasets(project, std::move(out->filtered));
  return WriteOutput(*filtered, *format, cmd.Value("filtered"), cli, cmd.Positionals()[0],
                     cmd.IsSet("force"));
}

const bool kRegistered = RegisterCommand(
    {"segregation", "IN", "X- and Y-linked sites of a cross", RunSegregationCommand});

}  // namespace
