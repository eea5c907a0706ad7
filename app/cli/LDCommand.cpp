// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli ld: linkage disequilibrium of a file with the dialog's options; the summary
// report goes to stdout exactly as the report window shows it, the pairwise values and the
// assembly test to their files.
#include <sstream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FrameArgs.h"
#include "analysis/NeutralityAnalysis.h"
#include "model/DataProjUnit.h"

namespace {

// All four flags are cleared, then each listed name turns its flag on. Any unknown name gives
// false, and that includes the empty item in "D,,R".
bool ParseValues(const std::string& list, LDPairChoices& c) {
  c.D = c.Dprime = c.R = c.chiSquare = false;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    if (name == "D")
      c.D = true;
    else if (name == "Dprime")
      c.Dprime = true;
    else if (name == "R")
      c.R = true;
    else if (name == "chi2")
      c.chiSquare = true;
    else
      return false;
  }
  return true;
}

}  // namespace

// Options are read into FrameArgs and LDRunOptions first. After that the output files are routed,
// the project is loaded and checked, and RunLD's output is printed.
int RunLDCommand(const std::vector<std::string>& args) {
  CliCommand cmd("ld", kInputFilesSynopsis,
                 "Linkage disequilibrium summary of every dataset and group on stdout; the "
                 "pairwise values and the assembly test go to their files.");
  AddFrameOptions(cmd, false);
  // Used here only for the default values shown in the help text; lo starts from its own defaults.
  const LDRunOptions defaults;
  cmd.Add("pairs", "Site pairs whose values are written: none, all, or within N sites.",
          "none|all|window:N", "none");
  cmd.Add("format", "Layout of the pairwise file.", "sequential|cross", "sequential");
  cmd.Add("values", "Values written for each pair.", "D,Dprime,R,chi2", "all four");
  cmd.Add("pair-file", "The pairwise file.", "FILE", defaults.pairFile);
  cmd.Add("avg-r2", "Average R^2 in bins of N sites of distance.", "N");
  cmd.Add("min-freq", "Least count of the rarer variant of a site used.", "N",
          std::to_string(defaults.pairs.minSNPfreq));
  cmd.Add("no-zns", "Leaves out Kelly's ZnS.");
  cmd.Add("no-wall", "Leaves out Wall's B and Q.");
  cmd.Add("asm-test", "Runs the assembly test.");
  cmd.Add("asm-window", "Assembly test window of N sites.", "N",
          std::to_string(defaults.asmWinSize));
  cmd.Add("asm-step", "Assembly test step of N sites.", "N", std::to_string(defaults.asmWinStep));
  cmd.Add("split", "Splits the assembly where the test exceeds COEF.", "COEF");
  cmd.AddNote(
      "The files beside the pairwise file: hist_, AsmTest_, avrgLDscan.csv, avrgLDsplit.csv and "
      "one FASTA file per piece of a split. With --pairs, a tidy --table also holds a row per "
      "pair of sites (site1, site2) after each dataset's summary row.\n");
  if (const auto status = cmd.Parse(args, 1, kMaxInputFiles)) return *status;

  FrameArgs fa;
  // The LD frame defaults are set before ReadFrameOptions so that the command-line options
  // override them.
  fa.frame = LDFrameDefaults();
  if (!ReadFrameOptions(cmd, fa, false)) return kExitUsage;
  LDRunOptions lo;
  if (cmd.IsSet("pairs")) {
    const std::string v = cmd.Value("pairs");
    int n = 0;
    if (v == "none") {
      lo.mode = LDPairMode::None;
    } else if (v == "all") {
      lo.mode = LDPairMode::All;
    } else if (v.starts_with("window:") && ToInt(v.substr(7), n) && n >= 1) {
      lo.mode = LDPairMode::Window;
      lo.windowSize = n;
    } else {
      return cmd.UsageError("bad value of --pairs: '" + v + "'");
    }
  }
  if (cmd.IsSet("format")) {
    const std::string v = cmd.Value("format");
    if (v != "sequential" && v != "cross") return cmd.UsageError("unknown --format " + v);
    lo.crossTable = v == "cross";
  }
  if (cmd.IsSet("values") && !ParseValues(cmd.Value("values"), lo.pairs))
    return cmd.UsageError("unknown value in --values " + cmd.Value("values"));
  if (cmd.IsSet("pair-file")) lo.pairFile = cmd.Value("pair-file");
  // Read into a local so that both minSNPfreq fields change only when --min-freq is given.
  int minFreq = lo.pairs.minSNPfreq;
  // The four counts are bounded to 1..1000000000. Any failing read returns kExitUsage.
  if (!cmd.Int("avg-r2", lo.pairs.binSize, 1, 1000000000) ||
      !cmd.Int("min-freq", minFreq, 1, 1000000000) ||
      !cmd.Int("asm-window", lo.asmWinSize, 1, 1000000000) ||
      !cmd.Int("asm-step", lo.asmWinStep, 1, 1000000000) || !cmd.Double("split", lo.splitCoef))
    return kExitUsage;
  if (cmd.IsSet("avg-r2")) lo.pairs.averageR2 = true;
  if (cmd.IsSet("min-freq")) lo.pairs.minSNPfreq = lo.summary.minSNPfreq = minFreq;
  if (cmd.IsSet("no-zns")) lo.summary.kellyZnS = false;
  if (cmd.IsSet("no-wall")) lo.summary.wallBQ = false;
  // Setting the window or the step of the assembly test turns the test on.
  if (cmd.IsSet("asm-test") || cmd.IsSet("asm-window") || cmd.IsSet("asm-step"))
    lo.assemblyTest = true;
  // A split needs the assembly test, so --split turns it on too.
  if (cmd.IsSet("split")) lo.split = lo.assemblyTest = true;
  // As the dialog: a pairwise choice checks "File", and only with one is the average R^2 kept.
  lo.fileNotice = lo.mode != LDPairMode::None;
  if (!lo.fileNotice) lo.pairs.averageR2 = false;
  // Pair rows go into the tidy table only when pairs are written and a tidy table is named.
  lo.tidyPairs = lo.fileNotice && !fa.tidyTable.empty();

  CliServices cli;
  TDataProj project(cli.services);
  // The histogram and the scan files go beside the pairwise file: not beside standard output.
  if (lo.fileNotice && lo.pairFile == kStandardOutput && (lo.pairs.averageR2 || lo.assemblyTest))
    return cmd.UsageError("--avg-r2 and --asm-test write files beside --pair-file; name a file");
  // RouteOutput may replace lo.pairFile with its scratch name, so it must come before RunLD. When
  // no pairs are written, the file is not routed.
  if (lo.fileNotice && !RouteOutput(fa, lo.pairFile)) return kExitFailed;
  if (const int status = LoadAnalysisProject(fa, cli, project); status != 0) return status;
  return PrintAnalysisOutput(RunLD(project, fa.frame, lo, cli.services), fa);
}

namespace {
// The constant exists only so that RegisterCommand runs during static initialization.
const bool kRegistered = RegisterCommand(
    {"ld", "FILE...", "linkage disequilibrium report and pairwise values", RunLDCommand});
}  // namespace
