// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli scan: statistics in windows along the chromosomes of a VCF/BCF, read record by
// record so that memory holds only the windows over the current position; one TSV row per
// window.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "io/VcfScan.h"

// Runs the scan command. It turns the options into a VcfScanRequest, opens the output table or
// uses stdout, and lets RunVcfScan stream the TSV rows into that stream. The window and step are
// settled here. The statistic list, reference, groups, region and BED paths are passed on as given
// for RunVcfScan to check. A failed scan deletes the file it was writing, and a BadRequest status
// is reported as a usage error rather than a failure.
int RunScan(const std::vector<std::string>& args) {
  CliCommand cmd("scan", "VCF",
                 "Statistics in windows along the chromosomes of a VCF, VCF.gz or BCF file, "
                 "as a table with one row per window.");
  cmd.Add("reference",
          "FASTA reference (faidx-indexed, plain or bgzip): its A, C, G and T "
          "without a record count as called invariant sites.",
          "REF");
  cmd.Add("all-sites", "The VCF holds a record at every called position, variant or not.");
  cmd.Add("pops", "Groups: lines \"sample population\"; samples not named are left out.", "FILE");
  cmd.Add("window", "Window length in bp (default 10000).", "W");
  cmd.Add("step", "Distance between window starts (default: the window length).", "S");
  cmd.Add("region", "Only this region (needs an index).", "chr:start-end");
  cmd.Add("bed",
          "Only the regions of a BED file, each scanned from its start (needs an "
          "index).",
          "FILE");
  cmd.Add("stats",
          "Statistics (default pi,theta,D; Fst, FstWC, Dxy and Da need --pops with two "
          "populations).",
          "pi,theta,D,Hd,Fst,FstWC,Dxy,Da");
  cmd.Add("keep-filtered", "Records whose FILTER is not PASS are used too.");
  cmd.Add("out", "Output table (default, or \"-\": standard output).", "FILE.tsv");
  cmd.Add("force", "Overwrites an existing output table.");
  cmd.AddNote(
      "Columns: chrom, start, end (1-based, inclusive), sites (positions where two haplotypes "
      "are called), segregating, then each statistic per population (pi_POP, ...) and per pair "
      "of populations (Fst_POP1_POP2, ...); an empty cell is a value that cannot be computed.\n"
      "pi, Dxy and Da are per site, with missing data counted as pixy does (Korunes and Samuk "
      "2021): the window's differences over its pairwise comparisons, site by site. theta is "
      "Watterson's per site (each segregating site weighted by its own number of called "
      "haplotypes); D is Tajima's (1989), with k the sum of the sites' mean differences and n "
      "the population's haplotypes; Hd is Nei's (1987) haplotype diversity "
      "over the segregating sites called in every haplotype; Fst is Hudson, Slatkin and "
      "Maddison's (1992) 1 - Hw/Hb; FstWC is Weir and Cockerham's (1984) from the samples' "
      "genotypes, the window's sum of a over its sum of a + b + c (vcftools' weighted Fst); Dxy "
      "and Da are Nei's (1987). Without --reference or "
      "--all-sites invariant positions are unknown and every per-site value is per variant "
      "site. Indels and records that are not SNPs are left out, and so are their positions.\n");
  if (const auto status = cmd.Parse(args, 1, 1)) return *status;

  VcfScanRequest request;
  request.vcf = cmd.Positionals()[0];
  // step 0 stands for "not given". For example, --window 5000 alone gives step 5000, so windows
  // follow each other without overlap; --step 1000 with it makes each window overlap the next by
  // 4000 bp.
  int window = 10000, step = 0;
  if (!cmd.Int("window", window, 1, 1000000000) || !cmd.Int("step", step, 1, 1000000000))
    return kExitUsage;
  request.stats.window = window;
  request.stats.step = step > 0 ? step : window;
  // Without --stats the request keeps its own default statistics; with it, any unknown name
  // rejects the whole command.
  if (cmd.IsSet("stats") && !ScanStatsFromList(cmd.Value("stats"), request.stats))
    return cmd.UsageError("unknown statistic in --stats " + cmd.Value("stats"));
  request.reference = cmd.Value("reference");
  request.pops = cmd.Value("pops");
  request.region = cmd.Value("region");
  request.bed = cmd.Value("bed");
  request.allSites = cmd.IsSet("all-sites");
  request.keepFiltered = cmd.IsSet("keep-filtered");

  // An absent --out and "-" both mean standard output, so --force and the existence check apply
  // only to named files.
  const std::string outPath = cmd.IsSet("out") ? cmd.Value("out") : "-";
  const bool toStdout = outPath == "-";
  // The existing table is refused before the scan starts, so no scanning time is spent on a run
  // that could not write.
  if (!toStdout && !cmd.IsSet("force") && std::ifstream(outPath).good()) {
    std::cerr << "nodrix3-cli: " << outPath << " exists; --force overwrites it\n";
    return kExitFailed;
  }
  std::ofstream file;
  if (!toStdout) {
    // trunc empties a file being replaced, and binary leaves the rows' bytes untranslated.
    file.open(outPath, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "nodrix3-cli: cannot write " << outPath << "\n";
      return kExitFailed;
    }
  }
  std::string error;
  TextProgress progress;  // drawn only when stderr is a terminal
  // The same call serves both destinations; only the stream passed in differs.
  const VcfScanStatus status = RunVcfScan(request, toStdout ? std::cout : file, error, &progress);
  if (status == VcfScanStatus::Ok) return kExitOk;
  // Only a named file can be withdrawn; rows already sent to stdout remain there.
  if (!toStdout) {
    file.close();
    std::remove(outPath.c_str());  // never a partial table
  }
  // BadRequest means the request itself was wrong (for example a region without an index), so the
  // usage text accompanies the error; any other status is a failure of the run.
  if (status == VcfScanStatus::BadRequest) return cmd.UsageError(error);
  std::cerr << "nodrix3-cli: " << error << "\n";
  return kExitFailed;
}

namespace {
const bool kRegistered =
    RegisterCommand({"scan", "VCF", "statistics in windows along a VCF's chromosomes", RunScan});
}  // namespace
