// SPDX-License-Identifier: GPL-3.0-or-later
// The common options of the analysis commands, the project they read and their output.
#include "FrameArgs.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "InputFiles.h"
#include "common/OutputFolder.h"
#include "common/TidyTable.h"
#include "io/Dispatcher.h"
#include "io/FormatDetect.h"
#include "io/GroupsFile.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"

// The whole file is read as bytes and handed to ImportGroups. Names that match no sequence are
// only reported on stderr and still return true; only a file that cannot be opened gives false.
bool ReadGroupsFile(const std::string& path, TDataProj& project) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "nodrix3-cli: cannot read the groups file " << path << "\n";
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const GroupImport result = ImportGroups(project, text);
  if (!result.unmatched.empty())
    std::cerr << "nodrix3-cli: " << path << ": " << UnmatchedNames(result) << '\n';
  return true;
}

// The sliding-window options are added only when windows is true. --force is filed under the
// Output section, and the section is set back to Own afterwards, so options added later land
// there.
void AddFrameOptions(CliCommand& cmd, bool windows) {
  AddReadOptions(cmd);
  cmd.AddNote(InputFilesNote());
  cmd.Add("current", "Analyses the current (first) dataset only, not every dataset.");
  cmd.Add("groups",
          "Reads groups from FILE: lines \"sequence,group\" (or tab separated; \"#\" starts a "
          "comment line); group Outgroup or Outgroups (any case) marks outgroups.",
          "FILE");
  cmd.Add("sites",
          "Sites analysed: all, noncoding, or coding with codon positions (coding:13); default "
          "all.",
          "all|noncoding|coding[:123]");
  cmd.Add("mutations", "Mutations counted at coding sites (default all).", "all|silent|nonsilent");
  cmd.Add("gaps", "Alignment gaps: ignored (the default), polymorphisms in indels, or indels only.",
          "ignored|polym|indels-only");
  cmd.Add("ambiguity", "Sites with ambiguous letters: ignored (the default) or removed.",
          "ignored|removed");
  cmd.Add("ignore-cds", "Does not take coding regions into account.");
  cmd.Add("region", "Analyses alignment columns FROM to TO only (default: every column).",
          "FROM-TO");
  AddCodingOptions(cmd);
  cmd.Add("pad", "Pads sequences shorter than the alignment with N instead of refusing them.");
  cmd.Add("seed",
          "Seed of the random path between codons that differ at several positions, to repeat "
          "a run with coding regions.",
          "N", "the clock, printed on stderr");
  cmd.Add("text", "Also writes the report to FILE (- : stdout, in place of the report).", "FILE");
  cmd.Add("table",
          "Writes the statistics table to FILE: tab-separated, one row per dataset and group "
          "(- for stdout, in place of the report); a FILE.csv is the desktop program's "
          "comma-separated table.",
          "FILE");
  cmd.Add("pop-table", "Adds the table of every population to the table file.");
  AddOutDirOption(cmd);
  cmd.SetSection(OptionSection::Output);
  cmd.Add("force", "Replaces the files the options name when they exist (never FILE itself).");
  cmd.SetSection(OptionSection::Own);
  if (!windows) return;
  cmd.Add("window-size", "Sliding windows of N columns (default 100).", "N");
  cmd.Add("window-step", "Sliding windows moved by N columns (default 100).", "N");
  cmd.Add("windows",
          "Writes the sliding-window table to FILE: tab-separated, one row per window (- for "
          "stdout, the default with --window-size); a FILE.csv is the desktop program's file.",
          "FILE");
}

// Fills fa from the parsed options. Each check stops with false after a usage error on stderr, and
// the last step makes the output folder absolute through OutDirOf. fa keeps a pointer to cmd, so
// cmd must outlive any later use of fa.
bool ReadFrameOptions(const CliCommand& cmd, FrameArgs& fa, bool windows) {
  FrameOptions& fo = fa.frame;
  auto bad = [&](const std::string& option) {
    cmd.UsageError("bad value of --" + option + ": '" + cmd.Value(option) + "'");
    return false;
  };
  if (!ReadReadOptions(cmd, fa.read)) return false;
  if (cmd.IsSet("current")) fo.useAllDatasets = false;
  if (cmd.IsSet("groups")) fa.groupsFile = cmd.Value("groups");
  if (cmd.IsSet("sites")) {
    const std::string v = cmd.Value("sites");
    // Exactly one of the three is true for an accepted value. Any value beginning with "coding"
    // counts as coding.
    fo.allSites = v == "all";
    fo.noncodingSites = v == "noncoding";
    fo.codingSites = v.starts_with("coding");
    if (!fo.allSites && !fo.noncodingSites && !fo.codingSites) return bad("sites");
    // Positions are whatever follows "coding:". "coding:13" sets pos1 and pos3; "coding" and
    // "coding:" (7 characters or fewer) mean "123". For all and noncoding, the next lines clear
    // every position.
    const std::string pos = v.size() > 7 ? v.substr(7) : "123";
    fo.pos1 = fo.codingSites && pos.find('1') != std::string::npos;
    fo.pos2 = fo.codingSites && pos.find('2') != std::string::npos;
    fo.pos3 = fo.codingSites && pos.find('3') != std::string::npos;
  }
  if (cmd.IsSet("mutations")) {
    const std::string v = cmd.Value("mutations");
    fo.mutAll = v == "all";
    fo.mutSilent = v == "silent";
    fo.mutRepl = v == "nonsilent";
    if (!fo.mutAll && !fo.mutSilent && !fo.mutRepl) return bad("mutations");
  }
  if (cmd.IsSet("gaps")) {
    const std::string v = cmd.Value("gaps");
    if (v == "ignored")
      fo.indels = IndelChoice::Ignored;
    else if (v == "polym")
      fo.indels = IndelChoice::PolymInIndels;
    else if (v == "indels-only")
      fo.indels = IndelChoice::IndelsOnly;
    else
      return bad("gaps");
  }
  if (cmd.IsSet("ambiguity")) {
    const std::string v = cmd.Value("ambiguity");
    if (v != "ignored" && v != "removed") return bad("ambiguity");
    fo.ambiguityRemoved = v == "removed";
  }
  if (cmd.IsSet("ignore-cds")) fo.ignoreCDS = true;
  // A region holding ':' is a VCF region (reader options), not columns.
  if (cmd.IsSet("region") && cmd.Value("region").find(':') == std::string::npos) {
    const std::string v = cmd.Value("region");
    const auto dash = v.find('-');
    int from = 0, to = 0;
    if (dash == std::string::npos || !ToInt(v.substr(0, dash), from) ||
        !ToInt(v.substr(dash + 1), to) || from < 1 || to < 1)
      return bad("region");
    if (from > to) {
      cmd.UsageError("--region " + v + " is reversed: FROM must not exceed TO");
      return false;
    }
    fo.onlyRegion = true;
    fo.regFrom = from;
    fo.regTo = to;
  }
  if (cmd.IsSet("text")) {
    fo.fileOutput = true;
    fo.outFname = cmd.Value("text");
  }
  if (cmd.IsSet("pop-table")) fo.popOut = true;
  // A name ending in .csv becomes the desktop program's table file. Any other name, "-" included,
  // becomes the tidy table, which turns on the population rows.
  if (cmd.IsSet("table") && IsCsvName(cmd.Value("table"))) {
    fo.tableToFile = true;
    fo.tableFileName = cmd.Value("table");
  } else if (cmd.IsSet("table")) {
    fa.tidyTable = cmd.Value("table");
    fo.popOut = true;  // the tidy table has a row for every group
  }
  if (windows) {
    if (!cmd.Int("window-size", fo.swSize, 1, 1000000000) ||
        !cmd.Int("window-step", fo.swStep, 1, 1000000000))
      return false;
    // Any window option turns the windows on. Without --windows, the tidy window table goes to
    // stdout ("-").
    if (cmd.IsSet("window-size") || cmd.IsSet("window-step")) fo.doSW = true;
    if (cmd.IsSet("windows") && IsCsvName(cmd.Value("windows"))) {
      fo.doSW = true;
      fo.sw2file = true;
      fo.swfile = cmd.Value("windows");
    } else if (cmd.IsSet("windows")) {
      fo.doSW = true;
      fa.tidyWindows = cmd.Value("windows");
    } else if (fo.doSW) {
      fa.tidyWindows = "-";
    }
    // Mirrors whether a tidy window table was asked for, so the analysis knows to build one.
    fo.tidyWindows = !fa.tidyWindows.empty();
  }
  if (!ReadCodingOptions(cmd, fa.coding)) return false;
  if (fa.coding.cds && fo.ignoreCDS) {
    cmd.UsageError("--cds and --ignore-cds exclude each other");
    return false;
  }
  fa.pad = cmd.IsSet("pad");
  fa.command = &cmd;
  fa.files = cmd.Positionals();
  // The first positional names the input in later messages; fa.files keeps all of them.
  if (!fa.files.empty()) fa.file = fa.files.front();
  fa.force = cmd.IsSet("force");
  return OutDirOf(cmd, fo.outputFolder);
}

// Rewrites name into the output folder (unless it is "-") and starts a RoutedOutput that refuses
// to overwrite any input or the groups file. A file landing directly in the output folder is
// redirected into the staging folder, so it appears in its real place only on Commit. For example,
// with folder /w, "report.txt" becomes /w/report.txt and then the staging folder's report.txt.
bool RouteOutput(FrameArgs& fa, std::string& name) {
  if (name != kStandardOutput) name = OutputPath(fa.frame.outputFolder, name);
  OutputRule rule{fa.force, {}};
  for (const std::string& in : fa.files)
    if (in != kStandardOutput) rule.inputs.push_back(in);
  if (!fa.groupsFile.empty()) rule.inputs.push_back(fa.groupsFile);
  RoutedOutput route;
  if (!route.Begin(name, rule)) return false;
  name = route.Path();
  fa.routed.push_back(std::move(route));
  const std::filesystem::path path(name);
  // Standard output, and files in another folder, are written where they are named.
  if (fa.routed.back().ToStandardOutput() || path.parent_path() != fa.frame.outputFolder)
    return true;
  if (!fa.staged.Begin(fa.frame.outputFolder)) return false;
  name = fa.staged.Folder() + "/" + path.filename().string();
  return true;
}

// Order matters here. All outputs are routed and checked before any input is read, so a refused
// output costs no reading. Then the output folder is swapped for the staging folder, and the
// inputs, the groups file, the input checks and the seed follow.
int LoadAnalysisProject(FrameArgs& fa, CliServices& cli, TDataProj& project) {
  FrameOptions& fo = fa.frame;
  // A window statistic asked for without --window-size or --windows: windows of the default
  // size, to standard output as with --window-size alone, not computed and dropped.
  if (fo.doSW && !fo.sw2file && fa.tidyWindows.empty()) {
    fa.tidyWindows = kStandardOutput;
    fo.tidyWindows = true;
  }
  if (fo.popOut && fo.tableToFile && fo.tableFileName == kStandardOutput) {
    std::cerr << "nodrix3-cli: --pop-table writes a second table; give --table a file name\n";
    return kExitUsage;
  }
  // The population table, which takes its name from the table file, is only checked against the
  // overwrite rule, not routed.
  if ((fo.fileOutput && !RouteOutput(fa, fo.outFname)) ||
      (fo.tableToFile && !RouteOutput(fa, fo.tableFileName)) ||
      (fo.tableToFile && fo.popOut &&
       !MayWriteOutput(GroupsTableFileName(fo.tableFileName), OutputRule{fa.force, fa.files})) ||
      (fo.doSW && fo.sw2file && !RouteOutput(fa, fo.swfile)))
    return kExitFailed;
  // The tidy tables are written by the tool itself once the analysis is done: the rule is
  // checked now, so that a refusal costs nothing. Table and windows may share stdout.
  OutputRule rule{fa.force, fa.files};
  if (!fa.groupsFile.empty()) rule.inputs.push_back(fa.groupsFile);
  for (std::string* tidy : {&fa.tidyTable, &fa.tidyWindows}) {
    if (tidy->empty() || *tidy == kStandardOutput) continue;
    *tidy = OutputPath(fo.outputFolder, *tidy);
    if (!MayWriteOutput(*tidy, rule)) return kExitFailed;
  }
  // The two tidy tables count once together, since they may share stdout. "--table - --text -"
  // counts 2 and is refused.
  int toStdout = fa.tidyTable == kStandardOutput || fa.tidyWindows == kStandardOutput ? 1 : 0;
  for (const RoutedOutput& r : fa.routed) toStdout += r.ToStandardOutput() ? 1 : 0;
  if (toStdout > 1) {
    std::cerr << "nodrix3-cli: only one output file can be standard output (-)\n";
    return kExitUsage;
  }
  if (!fa.staged.Begin(fo.outputFolder)) return kExitFailed;
  fa.outFolder = fo.outputFolder;
  // The analysis writes its files under the staging folder. messages.renamed maps that folder back
  // to the real one in the messages shown.
  fo.outputFolder = fa.staged.Folder();
  cli.messages.renamed = {fa.staged.Folder() + "/", fa.outFolder + "/"};
  ApplyReadArgs(fa.read, cli);
  if (!ReadInputFiles(fa.files, project, cli, fa.read)) return kExitFailed;
  // The groups file is read after the inputs, because its names are matched against the sequences
  // read.
  if (!fa.groupsFile.empty() && !ReadGroupsFile(fa.groupsFile, project)) return 1;
  if (const int status = CheckAnalysisInput(fa, cli, project); status != 0) return status;
  // A seed is drawn only when none is set yet, a command is known, and either the scans will draw
  // random numbers or --seed was given. An unusable --seed gives kExitUsage.
  if (!fa.seed && fa.command != nullptr &&
      (ScansDrawRandomNumbers(fo, project) || fa.command->IsSet("seed"))) {
    // The narrowest range of the commands' own seeds, so that the seed printed is taken back.
    const auto seed = fa.command->SeedOrClock(0, 10000000);
    if (!seed) return kExitUsage;
    fa.seed = *seed;
  }
  // The seed is narrowed to 32 bits for the analysis.
  if (fa.seed) fo.seed = static_cast<std::uint32_t>(*fa.seed);
  InitAnalysisSelection(project);
  return 0;
}

// Inputs are named in messages by file name, or as "3 inputs" when there are several. Without a
// command, only the sequence-data and row-length checks run.
int CheckAnalysisInput(const FrameArgs& fa, CliServices& cli, TDataProj& project) {
  const std::string inputs =
      fa.files.size() > 1 ? std::to_string(fa.files.size()) + " inputs" : fa.file;
  if (!LooksLikeSequenceData(inputs, project)) return kExitFailed;
  if (!CheckRowLengths(inputs, project, fa.pad)) return kExitFailed;
  if (fa.command == nullptr) return kExitOk;
  const CliCommand& cmd = *fa.command;
  if (const int status = ApplyCodingArgs(cmd, fa.coding, project, cli); status != kExitOk)
    return status;
  const FrameOptions& fo = fa.frame;
  if (fo.onlyRegion) {
    const int longest = LongestAlignment(project);
    if (fo.regTo > longest)
      return cmd.UsageError("--region " + std::to_string(fo.regFrom) + "-" +
                            std::to_string(fo.regTo) + " goes beyond the alignment (" +
                            std::to_string(longest) + " columns)");
  }
  // Silent and nonsilent mutations need coding regions, except when gaps are counted as indels
  // only.
  const bool codingAsked = fa.needsCoding || fo.codingSites ||
                           (fo.indels != IndelChoice::IndelsOnly && (fo.mutSilent || fo.mutRepl));
  if (codingAsked &&
      !SomeCodingRegion(project, "coding sites, silent or nonsilent mutations and the MK test"))
    return kExitFailed;
  return kExitOk;
}

// True only when the scan uses regions and at least one dataset has coding regions.
bool ScansDrawRandomNumbers(const FrameOptions& fo, const TDataProj& project) {
  if (!ScanOptionsOf(fo).useRegions) return false;
  for (int d = 0; d < project.DatasetCount(); ++d)
    if (HasCodingRegions(*project.DatasetAt(d))) return true;
  return false;
}

bool WriteTidy(const TableCells& table, const std::string& path) {
  OutputFile file;
  // The overwrite rule was checked before the analysis ran (LoadAnalysisProject).
  if (!file.Open(path, OutputRule{true, {}})) return false;
  file.Write(TableToTsv(table));
  if (!file.Close()) return false;
  if (!file.IsStandardOutput() && !Quiet())
    std::cerr << "Tabular output was saved to file " << path << "\n";
  return true;
}

// Compares the last four characters regardless of case: "A.CSV" matches, while "csv" (three
// characters) does not.
bool IsCsvName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".csv";
}

// Staged files move to the real folder only when the analysis reported no error. The report goes
// to stdout only when no output claimed stdout. Notices have the staging folder replaced by the
// real one, and moved files that no notice named are listed afterwards. The tidy tables are
// written last.
int PrintAnalysisOutput(const AnalysisOutput& out, FrameArgs& fa) {
  std::vector<std::string> moved;
  if (out.error.empty() && !fa.outFolder.empty()) {
    OutputRule rule{fa.force, fa.files};
    if (!fa.groupsFile.empty()) rule.inputs.push_back(fa.groupsFile);
    if (!fa.staged.Commit(fa.outFolder, rule, moved)) return kExitFailed;
  }
  bool reportOut = fa.tidyTable != kStandardOutput && fa.tidyWindows != kStandardOutput;
  for (const RoutedOutput& r : fa.routed) reportOut = reportOut && !r.ToStandardOutput();
  if (reportOut) std::fwrite(out.report.data(), 1, out.report.size(), stdout);
  std::fflush(stdout);
  bool finished = true;
  // Finish runs on every route even after an earlier one failed, because the call comes before the
  // &&.
  for (RoutedOutput& r : fa.routed) finished = r.Finish() && finished;
  for (const std::string& n : out.notices) {
    // "saved to file" of a scratch file would name a file that is gone.
    bool scratch = false;
    for (const RoutedOutput& r : fa.routed)
      scratch = scratch || (r.ToStandardOutput() && n.find(r.Path()) != std::string::npos);
    const std::string notice =
        fa.staged.Active() ? ReplaceFolder(n, fa.staged.Folder() + "/", fa.outFolder + "/") : n;
    if (!scratch && !Quiet()) std::cerr << notice << "\n";
    // Moved files named in a notice are dropped from the list, so each file is reported only once.
    std::erase_if(moved, [&](const std::string& m) { return notice.find(m) != std::string::npos; });
  }
  // The files of fixed names no notice named.
  if (!Quiet())
    for (const std::string& m : moved) std::cerr << "nodrix3-cli: wrote " << m << "\n";
  if (!finished) return kExitFailed;
  if (!out.error.empty()) {
    std::cerr << "nodrix3-cli: " << out.error << "\n";
    return 1;
  }
  bool ok = true;
  if (!fa.tidyTable.empty()) ok = WriteTidy(out.tidyTable, fa.tidyTable);
  if (!fa.tidyWindows.empty()) {
    // Both tables on stdout: an empty line between them, as between two tables of a report.
    if (fa.tidyTable == kStandardOutput && fa.tidyWindows == kStandardOutput)
      std::fputs("\n", stdout);
    if (out.tidyWindows.empty())
      std::cerr << "nodrix3-cli: no sliding windows to write (is a window statistic chosen?)\n";
    else
      ok = WriteTidy(out.tidyWindows, fa.tidyWindows) && ok;
  }
  // The tidy tables' result is 0 or 1; the earlier failures return kExitFailed.
  return ok ? 0 : 1;
}
