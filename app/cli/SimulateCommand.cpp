// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli simulate: coalescent simulations with the options of the dialog "Coalescent
// simulations", the same files and the same report on stdout. nodrix3-cli merge-stats: the
// statistics files of slices of one study joined into the summary of the whole study.
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "OutputFile.h"
#include "coalescent/CoalSim.h"
#include "common/OutputFolder.h"
#include "io/IOUnit.h"

namespace {

// Provides the simulate and merge-stats commands. RunSimulate turns options into CoalSimOptions,
// has CheckCoalSimOptions validate them, and settles the sampling grid from the checked deme
// count. It then claims every output file through RoutedOutput before RunCoalSim starts, and
// commits the files with Finish afterwards. RunMergeStats has MergeStatsFiles join the slices'
// statistics files and prints the summary. With --stats it also writes the joined file and
// per-deme files, checking each path before any is written. ToSeed and ReadStatistics parse the
// seed or replicate number and the statistics list.
bool ToSeed(const std::string& text, std::uint64_t& value) {
  // Only decimal digits up to 20 characters pass this test. strtoull then sets ERANGE past 2^64 -
  // 1, so "18446744073709551615" is accepted and "18446744073709551616" fails.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 20)
    return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

// "S,pi,D": the statistics columns; false for an unknown name.
bool ReadStatistics(const std::string& list, SimStatChoice& c) {
  // After the reset the three default columns are cleared, so only the listed ones are set: "pi"
  // alone gives just the pi column.
  c = SimStatChoice();
  c.segSites = c.pi = c.tajimaD = false;
  std::stringstream in(list);
  // An empty entry, as in "S,,pi", matches no name and fails the list.
  for (std::string name; std::getline(in, name, ',');) {
    if (name == "S")
      c.segSites = true;
    else if (name == "singletons")
      c.singletons = true;
    else if (name == "theta")
      c.theta = true;
    else if (name == "pi")
      c.pi = true;
    else if (name == "D")
      c.tajimaD = true;
    else if (name == "fuli")
      c.fuLi = true;
    else if (name == "zns")
      c.zns = true;
    else if (name == "wall")
      c.wallBQ = true;
    else if (name == "fst")
      c.fst = true;
    else if (name == "dst")
      c.dst = true;
    else if (name == "kst")
      c.kst = true;
    else if (name == "nm")
      c.nm = true;
    else if (name == "dxy")
      c.dxy = true;
    else if (name == "shared")
      c.shared = true;
    else
      return false;
  }
  return true;
}

// Options are read in three stages: plain numbers by range, then the text values left for
// CheckCoalSimOptions, then the files. No simulation starts until every output path has passed the
// rule.
int RunSimulate(const std::vector<std::string>& args) {
  CliCommand cmd("simulate", "",
                 "Coalescent simulations: the replicates' statistics written to the statistics "
                 "file (one line per replicate) and to one file per deme, the summary of means "
                 "and percentiles on stdout.");
  cmd.Add("runs", "Number of replicates, 1..1000000 (default 100).", "N");
  cmd.Add("length", "Sequence length L, 10..1000000000 (default 100).", "L");
  cmd.Add("number", "Number of sequences n, 2..100000 (default 12).", "N");
  cmd.Add("segsites", "Conditional on this number of segregating sites (the default, 10).", "N");
  cmd.Add("mutations", "Conditional on this number of mutations.", "N");
  cmd.Add("theta",
          "Conditional on theta per site of one deme, 4 Ne mu, 0..1 (ms -t theta L; with demes, "
          "each deme has this theta).",
          "X");
  cmd.Add("rec-rate",
          "Recombination rate per nucleotide, C = 4 Ne c, 0..1 (default 0; ms -r C(L-1) L).", "C");
  cmd.Add("growth",
          "Exponential growth at rate alpha per generation, 0..1: N(t) = Ne exp(-alpha t) for t "
          "generations back below --since, constant further back (ms -G 4Ne*alpha -eG "
          "T/(4Ne) 0).",
          "ALPHA");
  cmd.Add("ne",
          "Effective (diploid) size Ne of one deme at present (default 1000000); a pair of "
          "lineages coalesces in 2Ne generations on average.",
          "N");
  cmd.Add("since", "Growth began this many generations ago (default 10000).", "T");
  cmd.Add("demes", "Subdivided population of D demes of size Ne each, 1..1000.", "D", "1");
  cmd.Add("migration",
          "Island model: Nm migrants into each deme per generation, from the other demes "
          "equally (default 0; ms -I D n1 .. nD 4Nm).",
          "NM");
  cmd.Add("mig-start",
          "Migration started T generations ago: it acts from the present back to T, the demes "
          "are isolated further back (default: migration at all times).",
          "T");
  cmd.Add("split", "The demes join into one population T generations ago (ms -ej T/(4Ne)).", "T");
  cmd.Add("sampling",
          "Sample sizes of the demes: \"one\" (all from the first, the default), \"equal\", or "
          "the sizes, comma-separated (the last deme takes what is left).",
          "MODE");
  cmd.Add("statistics",
          "Comma-separated columns among S, singletons, theta, pi, D, fuli, zns, wall, fst, dst, "
          "kst, nm, dxy, shared (default S,pi,D).",
          "LIST");
  cmd.Add("p-value", "P-value of the percentiles, 0..1 (default 0.05).", "P");
  cmd.Add("stats", "Name of the statistics file (default statout.txt).", "FILE");
  cmd.Add("no-stats", "Writes no statistics file and no per-deme files.");
  cmd.Add("force", "Replaces the statistics, per-deme and sequence files when they exist.");
  cmd.Add("sequences", "Writes the simulated sequences to FILE.", "FILE");
  cmd.Add("seed", "Seed of the study, printed on the report's first line; 0: from the clock.", "N",
          "the clock");
  cmd.Add("first",
          "Number of the first replicate (default 0): with --seed, the slice of a larger study "
          "that starts there, so that slices run apart join with merge-stats.",
          "K");
  AddOutDirOption(cmd);
  if (const auto status = cmd.Parse(args, 0, 0)) return *status;

  CoalSimOptions o;
  // Each count is bounded as its help text says; a value out of range is a usage error.
  if (!cmd.Int("runs", o.runs, 1, 1000000) || !cmd.Int("length", o.seqLength, 10, 1000000000) ||
      !cmd.Int("number", o.sampleSize, 2, 100000))
    return kExitUsage;
  // The flags add up as 0 or 1 each, so giving two of the three targets is refused.
  const int targets = cmd.IsSet("segsites") + cmd.IsSet("mutations") + cmd.IsSet("theta");
  if (targets > 1) return cmd.UsageError("give one of --segsites, --mutations and --theta");
  if (cmd.IsSet("mutations")) {
    o.target = CoalTarget::Mutations;
    if (!cmd.Int("mutations", o.targetCount, 0, 100000000)) return kExitUsage;
  } else if (cmd.IsSet("theta")) {
    o.target = CoalTarget::Theta;
    // The theta text is kept as given and checked by CheckCoalSimOptions along with the other text
    // options.
    o.theta = cmd.Value("theta");
  } else if (!cmd.Int("segsites", o.targetCount, 0, 100000000)) {
    return kExitUsage;
  }
  if (cmd.IsSet("rec-rate")) o.recRate = cmd.Value("rec-rate");
  if (cmd.IsSet("growth")) {
    o.growth = true;
    o.growthRate = cmd.Value("growth");
  }
  if (cmd.IsSet("ne")) o.ne = cmd.Value("ne");
  if (cmd.IsSet("since")) o.sizeChangeTime = cmd.Value("since");
  if (cmd.IsSet("demes")) {
    o.subdivided = true;
    o.demeNumber = cmd.Value("demes");
  }
  if (cmd.IsSet("migration")) o.migrationRate = cmd.Value("migration");
  if (cmd.IsSet("mig-start")) o.migrationStart = cmd.Value("mig-start");
  if (cmd.IsSet("split")) {
    o.split = true;
    o.splitTime = cmd.Value("split");
  }
  if (cmd.IsSet("statistics") && !ReadStatistics(cmd.Value("statistics"), o.stats))
    return cmd.UsageError("unknown statistic in --statistics " + cmd.Value("statistics"));
  if (cmd.IsSet("p-value")) o.pValue = cmd.Value("p-value");
  if (cmd.IsSet("stats")) o.statsFile = cmd.Value("stats");
  o.saveStats = !cmd.IsSet("no-stats");
  if (cmd.IsSet("sequences")) {
    o.saveSequences = true;
    o.sequenceFile = cmd.Value("sequences");
  }
  if (cmd.IsSet("seed") && !ToSeed(cmd.Value("seed"), o.seed))
    return cmd.UsageError("--seed takes a whole number from 0 to 2^64 - 1");
  // Drawn here when not given (0 draws too), so that the seed is printed even when the report
  // makes way for "--stats -".
  if (o.seed == 0) o.seed = ClockSeed(1, UINT64_MAX);
  if (cmd.IsSet("first")) {
    std::uint64_t first = 0;
    // The 2^62 bound keeps the cast to int64 in range.
    if (!ToSeed(cmd.Value("first"), first) || first > (1ULL << 62))
      return cmd.UsageError("--first takes a replicate number from 0");
    o.firstRun = static_cast<std::int64_t>(first);
  }
  // The grid as the dialog fills it, once the number of demes is known to be sound.
  CoalSimSettings checked;
  if (const auto error = CheckCoalSimOptions(o, checked)) {
    std::cerr << "nodrix3-cli: " << OneLine(error->message) << "\n";
    return kExitUsage;
  }
  const std::string sampling = cmd.IsSet("sampling") ? cmd.Value("sampling") : "one";
  // The deme count comes from the checked settings, not the raw --demes text, so the grid is built
  // only from a validated count.
  const int demes = checked.inputs.demeCount;
  if (sampling == "one" || sampling == "equal") {
    o.sampleCells = FillSamplingGrid(
        demes, o.sampleSize, sampling == "one" ? CoalSampling::OneDeme : CoalSampling::Equal);
  } else {
    std::stringstream in(sampling);
    // Explicit sizes are kept as text cells, e.g. "5,4,3" for three demes; the help text says the
    // last deme takes what is left.
    for (std::string cell; std::getline(in, cell, ',');) o.sampleCells.push_back(cell);
  }
  std::string folder;
  if (!OutDirOf(cmd, folder)) return kExitUsage;

  // The files are checked before the simulation runs; "-" goes to stdout in place of the report.
  if (!OneStandardOutput(cmd, {"stats", "sequences"})) return kExitUsage;
  // Per-deme file names derive from the statistics file's name, which "-" cannot supply when there
  // are several demes.
  if (o.saveStats && o.statsFile == kStandardOutput && demes > 1)
    return cmd.UsageError("--stats - cannot carry the per-deme files; give a file name");
  const OutputRule rule = OutputRuleOf(cmd, {});
  std::vector<RoutedOutput> routed;
  // route places a name in the output folder unless it is "-" and claims it under the rule. It
  // replaces the name with the path RoutedOutput settled on and keeps the RoutedOutput so that it
  // can be finished after the run.
  const auto route = [&](std::string& name) {
    if (name != kStandardOutput) name = OutputPath(folder, name);
    RoutedOutput r;
    if (!r.Begin(name, rule)) return false;
    name = r.Path();
    routed.push_back(std::move(r));
    return true;
  };
  if (o.saveStats) {
    if (!route(o.statsFile)) return kExitFailed;
    // routed.back() is the statistics entry pushed just before; its per-deme paths are checked
    // only when it goes to a file.
    for (int d = 0; d < demes && !routed.back().ToStandardOutput(); ++d)
      if (!MayWriteOutput(DemeStatsPath(o.statsFile, d), rule)) return kExitFailed;
  }
  if (o.saveSequences && !route(o.sequenceFile)) return kExitFailed;
  bool reportOut = true;
  // Any output sent to stdout takes the report's place there, so the summary is printed only when
  // none is.
  for (const RoutedOutput& r : routed) reportOut = reportOut && !r.ToStandardOutput();

  CliServices cli;
  for (const RoutedOutput& r : routed)
    if (r.ToStandardOutput()) cli.messages.scratchFiles.push_back(r.Path());
  CoalSimIO io{cli.messages, cli.progress, folder, {}};
  const CoalSimOutcome out = RunCoalSim(o, io);
  if (!out.started) return kExitFailed;
  // A cancelled run exits with kExitUndefined, distinct from a failure to start.
  if (out.cancelled) return kExitUndefined;
  if (reportOut) {
    std::fwrite(out.report.data(), 1, out.report.size(), stdout);
    std::fputs("\r\n", stdout);
  }
  std::fflush(stdout);
  bool finished = true;
  // Finish is on the left of && so that it runs for every output even after one has failed.
  for (RoutedOutput& r : routed) finished = r.Finish() && finished;
  // A write failure during the run or in any Finish makes the whole command fail.
  return out.writeFailed || !finished ? kExitFailed : kExitOk;
}

int RunMergeStats(const std::vector<std::string>& args) {
  CliCommand cmd("merge-stats", "FILE...",
                 "Joins the statistics files of slices of one simulation study (simulate --seed "
                 "N --first K --runs R) and prints the summary of all their replicates, the same "
                 "as one run with those replicates gives.");
  cmd.Add("stats",
          "Also writes the joined statistics file (lines in replicate order) and, joined from "
          "the per-deme files beside the slices, one file per deme named as simulate names "
          "them (m.txt: m~0.txt, m~1.txt, ...).",
          "FILE");
  cmd.Add("force", "Overwrites an existing --stats file.");
  AddOutDirOption(cmd);
  // Between 1 and 100000 statistics files may be joined.
  if (const auto status = cmd.Parse(args, 1, 100000)) return *status;
  const MergedStats m = MergeStatsFiles(cmd.Positionals());
  if (!m.ok) {
    std::cerr << "nodrix3-cli: " << m.error << "\n";
    return kExitFailed;
  }
  std::string report = m.report;
  // The joined file in place of the summary; per-deme files cannot go beside standard output.
  if (cmd.IsSet("stats") && cmd.Value("stats") == kStandardOutput) {
    if (m.demeTexts.size() > 1)
      return cmd.UsageError("--stats - cannot carry the per-deme files; give a file name");
    // The joined statistics text goes to stdout in place of the summary, which is then not
    // printed.
    return WriteOutputFile("-", m.statsText, {}) ? kExitOk : kExitFailed;
  }
  if (cmd.IsSet("stats")) {
    std::string folder;
    if (!OutDirOf(cmd, folder)) return kExitUsage;
    const std::string path = OutputPath(folder, cmd.Value("stats"));
    // The slices are given to the rule as the inputs, as report gives its FILE.
    const OutputRule rule = OutputRuleOf(cmd, cmd.Positionals());
    if (!MayWriteOutput(path, rule)) return kExitFailed;
    // Every path is checked before the first one is written, so a refused per-deme file leaves
    // nothing half written.
    for (std::size_t d = 0; d < m.demeTexts.size(); ++d)
      if (!MayWriteOutput(DemeStatsPath(path, static_cast<int>(d)), rule)) return kExitFailed;
    // Through a temporary file renamed over it: a failed write keeps the file that was there.
    CliServices cli;
    if (!SaveTextFile(path, m.statsText, cli.services)) return kExitFailed;
    for (std::size_t d = 0; d < m.demeTexts.size(); ++d)
      if (!SaveTextFile(DemeStatsPath(path, static_cast<int>(d)), m.demeTexts[d], cli.services))
        return kExitFailed;
    // The summary ends by naming the joined file.
    report += "\r\nSee detailed output in the file " + path;
  }
  std::fwrite(report.data(), 1, report.size(), stdout);
  std::fputs("\r\n", stdout);
  std::fflush(stdout);
  return kExitOk;
}

const bool kSimulate = RegisterCommand(
    {"simulate", "", "coalescent simulations: statistics files and summary", RunSimulate});
const bool kMerge =
    RegisterCommand({"merge-stats", "FILE...", "joins simulation statistics files into one summary",
                     RunMergeStats});

}  // namespace
