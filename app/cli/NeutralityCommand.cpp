// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli neutrality: the neutrality tests of a file with the dialog's options; the report
// goes to stdout exactly as the report window shows it.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FrameArgs.h"
#include "analysis/NeutralityAnalysis.h"
#include "coalescent/NeutralityPValues.h"
#include "model/DataProjUnit.h"

namespace {

// Sets the chosen tests from a comma-separated list; false for an unknown name.
bool ParseTests(const std::string& list, NeutralityChoices& c) {
  // Starts from the defaults and clears tajimaD, so only the listed tests end up on. An empty item
  // in the list counts as unknown.
  c = NeutralityChoices{};
  c.tajimaD = false;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    if (name == "tajima")
      c.tajimaD = true;
    else if (name == "dstar")
      c.fuLiDstar = true;
    else if (name == "fstar")
      c.fuLiFstar = true;
    else if (name == "doutgroup")
      c.fuLiDoutgroup = true;
    else if (name == "wallb")
      c.wallB = true;
    else if (name == "wallq")
      c.wallQ = true;
    else if (name == "zns")
      c.kellyZnS = true;
    else if (name == "fs")
      c.fuFs = true;
    else if (name == "r2")
      c.r2 = true;
    else if (name == "h")
      c.fayWuH = true;
    else if (name == "e")
      c.zengE = true;
    else
      return false;
  }
  return true;
}

// Sets the window statistics from a comma-separated list; false for an unknown or no name.
bool ParseWindowStats(const std::string& list, NeutralityRunOptions& no) {
  std::stringstream in(list);
  bool any = false;
  for (std::string name; std::getline(in, name, ',');) {
    // Each name picks the flag it sets; any other name, an empty one included, gives nullptr and
    // ends parsing.
    bool* flag = name == "tajima" ? &no.swTajimaD
                 : name == "zns"  ? &no.swZnS
                 : name == "fs"   ? &no.swFuFs
                 : name == "r2"   ? &no.swR2
                 : name == "h"    ? &no.swFayWuH
                 : name == "e"    ? &no.swZengE
                                  : nullptr;
    if (flag == nullptr) return false;
    *flag = any = true;
  }
  // False for an empty list, since no name was read.
  return any;
}

// The simulation options of --pvalues; 0, or the exit status of a usage error.
int ReadPValueOptions(const CliCommand& cmd, SimulatedPValueOptions& pv) {
  // Without --pvalues, the first of --replicates, --condition and --rho that was given is reported
  // as a usage error.
  if (!pv.run) {
    for (const char* option : {"replicates", "condition", "rho"})
      if (cmd.IsSet(option)) return cmd.UsageError(std::string("--") + option + " needs --pvalues");
    return 0;
  }
  if (!cmd.Int("replicates", pv.replicates, 1, 10000000)) return kExitUsage;
  if (cmd.IsSet("condition")) {
    const std::string c = cmd.Value("condition");
    if (c != "S" && c != "theta") return cmd.UsageError("--condition takes S or theta, not " + c);
    pv.conditionOnTheta = c == "theta";
  }
  if (!cmd.Double("rho", pv.rho)) return kExitUsage;
  // Written as a negation so that a NaN also fails, because both comparisons are false for it.
  if (!(pv.rho >= 0 && pv.rho < 1e9)) return cmd.UsageError("--rho takes a number from 0 to 1e9");
  // Drawn here when not given, so that the run can be repeated from what it printed.
  const auto seed = cmd.SeedOrClock(0, 10000000);
  if (!seed) return kExitUsage;
  pv.seed = *seed;
  // The simulator is attached only when p-values are asked for.
  pv.simulate = CoalescentNeutralSimulator();
  return 0;
}

}  // namespace

// Options are read and checked first. Then the project is loaded, the checks that need its
// contents are made, and RunNeutrality's output is printed.
int RunNeutralityCommand(const std::vector<std::string>& args) {
  CliCommand cmd("neutrality", kInputFilesSynopsis,
                 "Neutrality tests report of every dataset and group on stdout.");
  AddFrameOptions(cmd, true);
  cmd.Add("tests", "The tests reported (default tajima).",
          "tajima,dstar,fstar,doutgroup,wallb,wallq,zns,fs,r2,h,e");
  cmd.Add("window-stats", "Statistics of the sliding windows.", "tajima,zns,fs,r2,h,e", "tajima");
  cmd.Add("sfs",
          "Site frequency spectra of every dataset tested against their sum, the summed and "
          "two-dimensional spectra; written to SFS_folded.out and SFS_unfolded.out.");
  cmd.Add("mlhka",
          "The ML-HKA test through the outside MLHKA program (its folder, then PATH); results "
          "written to mlHKAresults1.txt and mlHKAresults2.txt.");
  cmd.Add("reference-datasets",
          "ML-HKA reference datasets (at most 99; default the first 10 with an outgroup).", "A,B");
  cmd.Add("chain", "ML-HKA chain length (default 1000).", "N");
  cmd.Add("seed",
          "Random seed of ML-HKA (default 100) and of the --pvalues simulations (default from "
          "the clock).",
          "N");
  cmd.Add("each-selected", "ML-HKA on each analysed dataset in turn, not the current one.");
  cmd.Add("mlhka-program", "The ML-HKA program to run instead of MLHKA.", "PROGRAM");
  cmd.Add("mk",
          "McDonald-Kreitman test at coding sites of each dataset: every pair of groups, and the "
          "ingroup against the outgroup.");
  cmd.Add("hka", "HKA test over the datasets analysed that have an outgroup (at least two).");
  cmd.Add("pvalues",
          "P-values and central 95% intervals of the tests from coalescent simulations of each "
          "dataset's and group's own sample.");
  cmd.Add("replicates", "Simulated replicates for --pvalues (default 10000).", "N");
  cmd.Add("condition",
          "What the simulations hold at the sample's value: S, the segregating sites (default), "
          "or theta, Watterson's estimate.",
          "S|theta");
  cmd.Add("rho", "Recombination 4Nr over the whole region for --pvalues (default 0).", "X");
  if (const auto status = cmd.Parse(args, 1, kMaxInputFiles)) return *status;

  FrameArgs fa;
  if (!ReadFrameOptions(cmd, fa, true)) return kExitUsage;
  NeutralityRunOptions no;
  if (cmd.IsSet("tests") && !ParseTests(cmd.Value("tests"), no.tests))
    return cmd.UsageError("unknown test in --tests " + cmd.Value("tests"));
  if (cmd.IsSet("window-stats")) {
    const std::string v = cmd.Value("window-stats");
    if (!ParseWindowStats(v, no)) return cmd.UsageError("unknown --window-stats " + v);
    // --window-stats also turns the sliding windows on.
    fa.frame.doSW = true;
  } else if (fa.frame.doSW) {
    // Windows turned on by the frame options without --window-stats report Tajima's D.
    no.swTajimaD = true;  // as polymorphism's windows default to pi
  }
  no.sfs = cmd.IsSet("sfs");
  no.mkTest = cmd.IsSet("mk");
  // --mk needs a coding region somewhere; a dataset without one is said so in the MK section,
  // as the dialog does, and its other tests are still computed.
  fa.needsCoding = no.mkTest;
  no.hkaTest = cmd.IsSet("hka");
  no.atLabel = "At: " + fa.file;
  MLHKAOptions& hka = no.mlhka;
  hka.run = cmd.IsSet("mlhka");
  // Set before reading --chain, so that the option overrides 1000.
  hka.chain = 1000;
  if (!cmd.Int("chain", hka.chain, 0, 100000000) || !cmd.Int("seed", hka.seed, 0, 10000000))
    return kExitUsage;
  hka.currentOnly = !cmd.IsSet("each-selected");
  if (cmd.IsSet("mlhka-program")) hka.program = cmd.Value("mlhka-program");
  const bool listed = cmd.IsSet("reference-datasets");
  if (listed) {
    std::stringstream in(cmd.Value("reference-datasets"));
    // Empty names are skipped, so "A,,B" lists two datasets.
    for (std::string name; std::getline(in, name, ',');)
      if (!name.empty()) hka.references.push_back(name);
    if (static_cast<int>(hka.references.size()) > kMaxHKAReferences)
      return cmd.UsageError("Max number of checked datasets = 99");
  }
  SimulatedPValueOptions& pv = no.pvalues;
  pv.run = cmd.IsSet("pvalues");
  // Any option that only ML-HKA uses is refused without --mlhka. --seed is not among them because
  // the simulations use it too.
  if (!hka.run &&
      (listed || cmd.IsSet("chain") || cmd.IsSet("each-selected") || cmd.IsSet("mlhka-program")))
    return cmd.UsageError("the ML-HKA options need --mlhka");
  if (const int status = ReadPValueOptions(cmd, pv); status != 0) return status;
  // The scans are given the simulations' seed, so the one printed seed repeats the whole run.
  if (pv.run) fa.seed = pv.seed;

  CliServices cli;
  TDataProj project(cli.services);
  if (const int status = LoadAnalysisProject(fa, cli, project); status != 0) return status;
  // This is checked only after loading, because whether the scans draw random numbers depends on
  // the project's coding regions.
  if (cmd.IsSet("seed") && !pv.run && !hka.run && !ScansDrawRandomNumbers(fa.frame, project))
    return cmd.UsageError(
        "--seed needs --pvalues, --mlhka or coding regions: nothing else is "
        "drawn at random");
  // Without a list, the first 10 candidates are taken, after the project is loaded.
  if (hka.run && !listed) {
    // As the dialog: the first 10 datasets with an outgroup.
    hka.references = HKAReferenceCandidates(project);
    if (hka.references.size() > 10) hka.references.resize(10);
  }
  return PrintAnalysisOutput(RunNeutrality(project, fa.frame, no, cli.services), fa);
}

namespace {
const bool kRegistered =
    RegisterCommand({"neutrality", "FILE...", "neutrality tests report", RunNeutralityCommand});
}  // namespace
