// SPDX-License-Identifier: GPL-3.0-or-later
// Coding options and the input checks of the analysis commands.
#include "InputChecks.h"

#include <algorithm>
#include <iostream>

#include "CliCommand.h"
#include "CliServices.h"
#include "model/DataProjUnit.h"
#include "model/NcbiCodes.h"

namespace {

// Enough letters to tell text from sequence data; a bigger file is judged on its first ones.
constexpr std::int64_t kLettersJudged = 1000000;

// Joins every table id with ", ". No separator comes before the first id, because the list is
// still empty when that id is added.
std::string CodeNumbers() {
  std::string list;
  for (const NcbiCodeTable& t : NcbiCodeTables())
    list += (list.empty() ? "" : ", ") + std::to_string(t.id);
  return list;
}

}  // namespace

// The maximum of AlignmentLength(true) over all datasets; 0 when the project has no dataset.
int LongestAlignment(const TDataProj& project) {
  int longest = 0;
  for (int d = 0; d < project.DatasetCount(); ++d)
    longest = std::max(longest, project.DatasetAt(d)->AlignmentLength(true));
  return longest;
}

void AddCodingOptions(CliCommand& cmd) {
  cmd.Add("cds",
          "Coding region at alignment columns, replacing the file's: the reading frame starts at "
          "FROM; several ranges are exons spliced in order; a final c puts the region on the "
          "reverse strand (read from the last TO down).",
          "FROM-TO[,FROM-TO...][c]");
  cmd.Add("genetic-code",
          "The NCBI genetic code table N (default: the file's code, else 1, the standard "
          "code); 2 is the vertebrate, 5 the invertebrate mitochondrial code.",
          "N");
}

// Each option is looked at only when given, so an untouched CodingArgs keeps cds empty and
// geneticCode 0.
bool ReadCodingOptions(const CliCommand& cmd, CodingArgs& ca) {
  if (cmd.IsSet("cds")) {
    ca.cdsText = cmd.Value("cds");
    // An empty optional means the text was rejected. cdsText keeps the original text for later
    // messages.
    ca.cds = ParseCdsColumns(ca.cdsText);
    if (!ca.cds) {
      cmd.UsageError("bad value of --cds: '" + ca.cdsText +
                     "' (ascending ranges FROM-TO, comma-separated, c at the end for the "
                     "reverse strand)");
      return false;
    }
  }
  if (cmd.IsSet("genetic-code")) {
    const std::string v = cmd.Value("genetic-code");
    // The value must parse as an integer and name a table that NcbiCodeById knows.
    if (!ToInt(v, ca.geneticCode) || NcbiCodeById(ca.geneticCode) == nullptr) {
      cmd.UsageError("--genetic-code takes an NCBI table number (" + CodeNumbers() + "), not '" +
                     v + "'");
      return false;
    }
  }
  return true;
}

int ApplyCodingArgs(const CliCommand& cmd, const CodingArgs& ca, TDataProj& project,
                    CliServices& cli) {
  // After the file: a project file brings its own code, which the option overrides.
  if (ca.geneticCode != 0) {
    // A nonzero geneticCode is one that ReadCodingOptions accepted as a known id, so this lookup
    // finds a table.
    LoadNcbiCode(*NcbiCodeById(ca.geneticCode), cli.genCode);
    cli.settings.geneticCodeId = ca.geneticCode;
  }
  if (!ca.cds) return kExitOk;
  const int longest = LongestAlignment(project);
  // Only the end of the last exon is compared, which relies on the ranges being ascending. For
  // example, --cds 1-90,120-300 on a 250-column alignment is refused because 300 > 250.
  if (ca.cds->exons.back().second > longest)
    return cmd.UsageError("--cds " + ca.cdsText + " goes beyond the alignment (" +
                          std::to_string(longest) + " columns)");
  for (int d = 0; d < project.DatasetCount(); ++d)
    (void)AnnotateCds(*project.DatasetAt(d), *ca.cds);
  return kExitOk;
}

// Returns at the first dataset that has a region. The message is written only when no dataset has
// one.
bool SomeCodingRegion(const TDataProj& project, const std::string& needing) {
  for (int d = 0; d < project.DatasetCount(); ++d)
    if (HasCodingRegions(*project.DatasetAt(d))) return true;
  std::cerr << "nodrix3-cli: no coding regions: use --cds or annotate the dataset (" << needing
            << " need them)\n";
  return false;
}

bool LooksLikeSequenceData(const std::string& inputs, const TDataProj& project) {
  // Each dataset on its own: among several files, one of text is no less wrong.
  int refused = 0;
  for (int d = 0; d < project.DatasetCount(); ++d) {
    const TDataSeq& ds = *project.DatasetAt(d);
    const LetterTally t = TallyLetters(ds, kLettersJudged);
    // A dataset passes when bases are at least half of the letters tallied, at most kLettersJudged
    // of them. For example, 500 bases of 1000 letters passes, while 499 of 1000 is refused.
    if (t.bases * 2 >= t.letters) continue;
    // Only the first refused dataset gets the full text. Later ones are only counted and summed up
    // at the end of that same line.
    if (++refused > 1) continue;
    std::cerr << "nodrix3-cli: " << inputs;
    if (project.DatasetCount() > 1) std::cerr << ", dataset " << ds.dsName;
    std::cerr << ": does not look like nucleotide sequence data: " << t.letters - t.bases << " of "
              << t.letters << " letters are not A, C, G, T, U or N";
  }
  if (refused > 1) std::cerr << " (and " << refused - 1 << " more datasets)";
  // The line is ended only if something was written to it.
  if (refused > 0) std::cerr << '\n';
  return refused == 0;
}

bool CheckRowLengths(const std::string& inputs, TDataProj& project, bool pad) {
  int datasets = 0;
  for (int d = 0; d < project.DatasetCount(); ++d) {
    TDataSeq& ds = *project.DatasetAt(d);
    const int shorter = CountShortRows(ds);
    if (shorter == 0) continue;
    // One line for the first dataset, a count for the others.
    if (++datasets == 1) {
      std::cerr << "nodrix3-cli: " << inputs;
      if (project.DatasetCount() > 1) std::cerr << ", dataset " << ds.dsName;
      std::cerr << ": " << shorter << " of " << ds.Count()
                << " sequences are shorter than the alignment"
                << (pad ? "; padded with N to " + std::to_string(ds.AlignmentLength(true)) +
                              " columns"
                        : ": is the file aligned? (--pad pads them with N)");
    }
    // Padding applies to every dataset with short rows, not only the one named in the message.
    if (pad) ds.PadWithN();
  }
  if (datasets > 1) std::cerr << " (and in " << datasets - 1 << " more datasets)";
  if (datasets > 0) std::cerr << '\n';
  // With pad the result is true even though rows were short. For example, two datasets with short
  // rows and no --pad give one line ending "(and in 1 more datasets)" and the result false.
  return datasets == 0 || pad;
}
