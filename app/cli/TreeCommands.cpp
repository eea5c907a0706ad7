// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli distances and nj: the distance matrices and the neighbour-joining trees of a
// file's datasets and groups, with the neighbour-joining dialog's options.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FrameArgs.h"
#include "common/OutputFolder.h"
#include "model/DataProjUnit.h"
#include "trees/NJTreeAnalysis.h"

namespace {

bool ParseModel(const std::string& v, DistanceModel& model) {
  if (v == "jc")
    model = DistanceModel::JukesCantor;
  else if (v == "kimura")
    model = DistanceModel::Kimura2P;
  else if (v == "differences")
    model = DistanceModel::Differences;
  else
    return false;
  return true;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// treeCommand: nj (trees on stdout) rather than distances (the matrix report on stdout).
int RunTrees(const std::vector<std::string>& args, bool treeCommand) {
  CliCommand cmd(treeCommand ? "nj" : "distances", kInputFilesSynopsis,
                 treeCommand ? "Neighbour-joining trees (Newick), one line per dataset and group, "
                               "on stdout."
                             : "Distance matrices of every dataset and group on stdout.");
  AddFrameOptions(cmd, false);
  cmd.Add("model", "Distance model (default jc).", "jc|kimura|differences");
  cmd.Add("no-sd", "Leaves out the standard deviations.");
  if (treeCommand) {
    cmd.Add("bootstrap", "Bootstrap support from N replicates (1 to 10000).", "N");
    cmd.Add("seed", "Seed of the bootstrap (default: from the clock).", "N");
    cmd.Add("titled", "Starts each line with the tree's name.");
    cmd.Add("report", "Writes the distances report to FILE.", "FILE");
    cmd.Add("gene-tree", "Writes the gene tree file.");
    cmd.AddNote(
        "Exit status 3: some results undefined (a dataset or group of two or more sequences got "
        "no tree); every tree that could be built is still printed.\n");
  }
  if (const auto status = cmd.Parse(args, 1, kMaxInputFiles)) return *status;

  FrameArgs fa;
  FrameOptions& fo = fa.frame;
  if (!ReadFrameOptions(cmd, fa, false)) return kExitUsage;
  NJTreeOptions nj;
  nj.buildTree = treeCommand;
  if (cmd.IsSet("model") && !ParseModel(cmd.Value("model"), nj.model))
    return cmd.UsageError("unknown --model " + cmd.Value("model"));
  if (cmd.IsSet("no-sd")) nj.showSD = false;
  std::optional<std::uint32_t> seed;
  std::string reportFile;
  bool titled = false;
  if (treeCommand) {
    if (!cmd.Int("bootstrap", fo.bsReplicates, 1, 10000)) return kExitUsage;
    if (cmd.IsSet("bootstrap")) fo.doBootstrap = true;
    // Drawn here when not given, so that the run can be repeated from what it printed.
    if (fo.doBootstrap || cmd.IsSet("seed")) {
      const auto n = cmd.SeedOrClock(0, 2147483647);
      if (!n) return kExitUsage;
      seed = static_cast<std::uint32_t>(*n);
      fa.seed = *n;
    }
    titled = cmd.IsSet("titled");
    if (cmd.IsSet("report")) reportFile = cmd.Value("report");
    nj.geneTree = cmd.IsSet("gene-tree");
  }

  CliServices cli;
  TDataProj project(cli.services);
  if (!reportFile.empty() && !RouteOutput(fa, reportFile)) return kExitFailed;
  if (const int status = LoadAnalysisProject(fa, cli, project); status != 0) return status;
  NJRunOutput run = RunNJ(project, fo, nj, cli.services, seed);
  AnalysisOutput& out = run.output;
  if (!reportFile.empty() && !WriteText(reportFile, out.report)) {
    std::cerr << "nodrix3-cli: could not write " << cmd.Value("report") << "\n";
    return 1;
  }
  if (treeCommand) {
    out.report.clear();
    for (const NamedTree& t : run.trees) out.report += (titled ? t.name + " " : "") + t.text + "\n";
  }
  // distances: every pair in long form; nj: the statistics of each dataset and group.
  if (!treeCommand) out.tidyTable = out.tidyPairs;
  if (const int status = PrintAnalysisOutput(out, fa); status != 0) return status;
  return treeCommand && run.missingTrees > 0 ? kExitUndefined : 0;
}

}  // namespace

int RunDistances(const std::vector<std::string>& args) {
  return RunTrees(args, false);
}

int RunNJTrees(const std::vector<std::string>& args) {
  return RunTrees(args, true);
}

namespace {
const bool kDistances = RegisterCommand(
    {"distances", "FILE...", "distance matrices of every dataset and group", RunDistances});
const bool kNJ = RegisterCommand({"nj", "FILE...", "neighbour-joining trees (Newick)", RunNJTrees});
}  // namespace
