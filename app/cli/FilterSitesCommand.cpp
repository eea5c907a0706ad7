// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli filter-sites: copies of the datasets keeping the columns of chosen site classes,
// written to OUT; the caption the desktop window would carry goes to stderr.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "InputChecks.h"
#include "analysis/BaseDbox1.h"
#include "analysis/FilterSitesUnit.h"
#include "model/DataProjUnit.h"

namespace {

// "noncoding,pos1,pos2,pos3" and the like into the dialog's boxes; false for an unknown item
// or codon positions mixed with degeneracy classes.
bool ReadSiteList(const std::string& list, FilterSitesOptions& o) {
  // Only the four boxes are cleared, so only the classes listed are kept. deg1..deg4 are not reset
  // here: they keep the values FilterSitesOptions starts with.
  o.noncoding = o.pos1 = o.pos2 = o.pos3 = false;
  bool positions = false, degenerate = false;
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    // "none" sets nothing, so "--sites none" leaves all four boxes cleared with codon positions in
    // use.
    if (item == "none") continue;
    if (item == "noncoding") {
      o.noncoding = true;
    } else if (item.size() == 4 && item.starts_with("pos") && item[3] >= '1' && item[3] <= '3') {
      positions = true;
      (item[3] == '1' ? o.pos1 : item[3] == '2' ? o.pos2 : o.pos3) = true;
    } else if (item.size() == 4 && item.starts_with("deg") && item[3] >= '1' && item[3] <= '4') {
      degenerate = true;
      (item[3] == '1' ? o.deg1 : item[3] == '2' ? o.deg2 : item[3] == '3' ? o.deg3 : o.deg4) = true;
    } else {
      return false;
    }
  }
  // For example, "deg2,deg4" leaves codonPositions false, while "pos1,deg2" is refused on the next
  // line even though both boxes are already set.
  o.codonPositions = !degenerate;
  return !(positions && degenerate);
}

// Every option is checked before IN is read, except the upper bound of --region, which needs the
// alignment length. The filtered copy, not the project read, is what gets written.
int RunFilterSitesCommand(const std::vector<std::string>& args) {
  CliCommand cmd("filter-sites", "IN OUT",
                 "Copies every dataset of IN keeping only the alignment columns of the chosen "
                 "site classes within a region, and writes the copies to OUT.");
  AddReadOptions(cmd);
  AddWriteOptions(cmd);
  AddForceOption(cmd);
  cmd.Add("sites",
          "Site classes kept, comma-separated: noncoding, pos1, pos2, pos3 (codon positions) or "
          "deg1..deg4 (degeneracy classes); none keeps all sites. Default "
          "noncoding,pos1,pos2,pos3.",
          "LIST");
  cmd.Add("region", "Only alignment columns FROM to TO.", "FROM-TO");
  AddCodingOptions(cmd);
  cmd.Add("include-indels", "Keeps gapped columns (default: removed).");
  cmd.Add("ignore-ambiguous", "Keeps columns with ambiguous letters (default: removed).");
  cmd.AddFullNote(ReadFormatsNote() + WriteFormatsNote());
  if (const auto status = cmd.Parse(args, 2, 2)) return *status;

  FilterSitesOptions o;
  // Without --sites, the options keep their initial values.
  if (cmd.IsSet("sites") && !ReadSiteList(cmd.Value("sites"), o))
    return cmd.UsageError("bad value of --sites: '" + cmd.Value("sites") + "'");
  // A region holding ':' is a VCF region (reader options), not columns.
  if (cmd.IsSet("region") && cmd.Value("region").find(':') == std::string::npos) {
    const std::string v = cmd.Value("region");
    const auto dash = v.find('-');
    // For example, "10-50" gives columns 10 to 50. "50" (no dash), "0-5" and "a-9" are usage
    // errors.
    if (dash == std::string::npos || !ToInt(v.substr(0, dash), o.regFrom) ||
        !ToInt(v.substr(dash + 1), o.regTo) || o.regFrom < 1 || o.regTo < 1)
      return cmd.UsageError("bad value of --region: '" + v + "'");
    // "50-10" parses but is refused as reversed.
    if (o.regFrom > o.regTo)
      return cmd.UsageError("--region " + v + " is reversed: FROM must not exceed TO");
    o.onlyRegion = true;
  }
  CodingArgs coding;
  if (!ReadCodingOptions(cmd, coding)) return kExitUsage;
  // Gapped and ambiguous columns are removed unless one of these flags keeps them.
  o.removeIndels = !cmd.IsSet("include-indels");
  o.removeAmbiguous = !cmd.IsSet("ignore-ambiguous");

  CliServices cli;
  TDataProj project(cli.services);
  const WriteFormat* format = nullptr;
  // ReadInForOut both picks OUT's format into `format` and reads IN. Any status other than
  // kExitOk, usage error or failed read alike, is returned as it stands.
  if (const int read = ReadInForOut(cmd, project, cli, format); read != kExitOk) return read;
  if (const int status = ApplyCodingArgs(cmd, coding, project, cli); status != kExitOk)
    return status;
  // For example, --region 1-500 on a 300-column alignment is a usage error that names the 300
  // columns.
  if (o.onlyRegion && o.regTo > LongestAlignment(project))
    return cmd.UsageError("--region " + cmd.Value("region") + " goes beyond the alignment (" +
                          std::to_string(LongestAlignment(project)) + " columns)");
  InitAnalysisSelection(project);
  FilterSitesResult result = RunFilterSites(project, o, cli.services);
  // A null project means the filter produced no dataset at all.
  if (result.project == nullptr) {
    std::cerr << "nodrix3-cli: no dataset was produced\n";
    return kExitFailed;
  }
  // The caption goes to stderr, so stdout stays free for an OUT given as "-".
  std::cerr << "nodrix3-cli: " << result.caption << "\n";
  // An empty or one-column copy is no alignment to analyse: most often the wrong classes, or
  // a file that is not aligned.
  const TDataProj& kept = *result.project;
  for (int d = 0; d < kept.DatasetCount(); ++d) {
    const TDataSeq& ds = *kept.DatasetAt(d);
    const int columns = ds.AlignmentLength(true);
    if (columns > 1) continue;
    std::cerr << "nodrix3-cli: warning: dataset " << ds.dsName << " keeps " << columns
              << (columns == 1 ? " column" : " columns");
    // The original length is added only when both projects hold the same number of datasets, since
    // only then does index d name the same dataset in each.
    if (kept.DatasetCount() == project.DatasetCount())
      std::cerr << " of " << project.DatasetAt(d)->AlignmentLength(true);
    std::cerr << "\n";
  }
  // The filtered copy is written, with IN passed so that it is never overwritten.
  return WriteOutput(*result.project, *format, cmd.Positionals()[1], cli, cmd.Positionals()[0],
                     cmd.IsSet("force"));
}

const bool kRegistered = RegisterCommand(
    {"filter-sites", "IN OUT", "keeps the columns of chosen site classes", RunFilterSitesCommand});

}  // namespace
