// SPDX-License-Identifier: GPL-3.0-or-later
// VCF/BCF into a project: a region, each record of a BED file, or each chromosome becomes a
// dataset whose rows are the samples' haplotypes and whose columns are reference positions.
#pragma once
#include <string>

#include "common/Services.h"

class TDataProj;

struct VcfReadOptions {
  std::string region;            // "chr:start-end" (1-based, inclusive); one dataset
  std::string bedPath;           // one dataset per record (0-based, half-open); before region
  std::string referencePath;     // FASTA (plain or bgzip), faidx-indexed: every position a column
  std::string popsPath;          // "sample population" per line: the groups
  std::string outgroupPop;       // the population whose rows go to the outgroup group
  bool refuseUnphased = false;   // unphased heterozygotes refuse the file (else IUPAC codes)
  bool includeFiltered = false;  // records whose FILTER is not PASS are read too
};

// Without region and BED file, each chromosome of the file is a dataset. Rows, chosen per sample
// over the whole file so that they are the same in every dataset: a diploid sample gives NAME_1
// and NAME_2 of one individual (N in NAME_2 where a call is haploid), a haploid one NAME; a
// sample with an unphased heterozygote anywhere one row with ambiguity codes (or the file is
// refused). Missing alleles
// are 'N'. Without a reference the columns are the variant records (SNP rows with their
// positions), and a notice says the sequence length is unknown. Indels, other variants and
// filtered records are left out and counted in one notice. A damaged file is refused (nothing
// is read); a file that ends early is reported cut short with the datasets read whole before.
// True when a dataset was added.
bool ReadVcf(const std::string& path, const VcfReadOptions& options, TDataProj& project,
             Services& services);

// The IUPAC code of two bases (either order; equal bases give the base); 'N' when either is
// not A, C, G or T.
[[nodiscard]] char IupacPair(char a, char b);
