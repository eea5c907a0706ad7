// SPDX-License-Identifier: GPL-3.0-or-later
// Coding regions and the genetic code given on the command line, and the checks an analysis
// makes of the file it read before it runs, so that a wrong input is an error, not a result.
#pragma once
#include <optional>
#include <string>

#include "analysis/AnalysisInput.h"

class CliCommand;
struct CliServices;
class TDataProj;

struct CodingArgs {
  std::optional<CdsColumns> cds;
  std::string cdsText;  // as given, for messages
  int geneticCode = 0;  // NCBI table number; 0 keeps the file's code (or the standard one)
};

// --cds and --genetic-code.
void AddCodingOptions(CliCommand& cmd);
// False after a usage error.
bool ReadCodingOptions(const CliCommand& cmd, CodingArgs& ca);
// Loads the code and annotates every dataset once the file is read; kExitOk, or the usage
// error's status when --cds reaches beyond the longest alignment.
int ApplyCodingArgs(const CliCommand& cmd, const CodingArgs& ca, TDataProj& project,
                    CliServices& cli);

// Whether some dataset of project has a coding region; if none has, "no coding regions: use
// --cds or annotate the dataset (<needing> need them)" on stderr.
bool SomeCodingRegion(const TDataProj& project, const std::string& needing);

// Columns of the project's longest dataset.
int LongestAlignment(const TDataProj& project);

// A dataset whose letters are mostly not bases is text, not sequence data: false, with the
// reason on stderr. `inputs` names the files read.
bool LooksLikeSequenceData(const std::string& inputs, const TDataProj& project);

// Rows shorter than their alignment: false with the reason on stderr unless pad, which pads
// them with N (and says so on stderr).
bool CheckRowLengths(const std::string& inputs, TDataProj& project, bool pad);
