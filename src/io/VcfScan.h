// SPDX-License-Identifier: GPL-3.0-or-later
// A window scan of a VCF/BCF file: records read one at a time through VcfSource into a
// WindowScanner, one tab-separated row per window. Shared by nodrix3-cli scan and the desktop
// program's dialog.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/WindowScan.h"
#include "common/Services.h"

struct VcfScanRequest {
  std::string vcf;
  std::string reference;  // FASTA whose A, C, G, T without a record are called invariant sites
  std::string pops;       // lines "sample population"; empty: all samples, one unnamed group
  std::string region;     // "chr", "chr:start-end" (1-based, inclusive); needs an index
  std::string bed;        // BED file of regions; needs an index
  bool allSites = false;  // the VCF has a record at every called position
  bool keepFiltered = false;
  WindowScanOptions stats;
};

// Sets the statistics named in a comma-separated list (pi, theta, D, Hd, Fst, FstWC, Dxy,
// Da); false for an unknown name.
bool ScanStatsFromList(const std::string& list, WindowScanOptions& stats);

enum class VcfScanStatus { Ok, BadRequest, Failed, Cancelled };

// Writes the table to out: a comment line first when invariant sites are unknown, then the
// header and the rows. BadRequest (nothing written) for a request that cannot work as given;
// Failed when a file cannot be read and Cancelled when the user stops the scan through
// progress, after either of which what was written is not a whole table. error receives the
// reason. progress shows how far the records have got (nullptr: nothing shown, never
// cancelled).
VcfScanStatus RunVcfScan(const VcfScanRequest& request, std::ostream& out, std::string& error,
                         IProgress* progress = nullptr);
