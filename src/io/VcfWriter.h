// SPDX-License-Identifier: GPL-3.0-or-later
// A dataset written as VCF (text, bgzip-compressed or BCF, from the file name) through htslib:
// one record per column where a sequence's base differs from the reference's.
#pragma once
#include <string>

#include "common/Services.h"

class TDataSeq;

enum class VcfExportReference { FirstSequence, Consensus };

// The output kind follows the name: ".bcf" is BCF, ".gz" bgzip-compressed VCF, anything else
// plain VCF. Samples are the project's individuals in the order of their first rows (their
// rows as one phased genotype: two rows are diploid) and the rows without an individual, each
// a haploid sample. Positions are the rows' site positions when every written column has one,
// else column numbers; CHROM is the dataset's name with the characters VCF forbids there
// replaced by '_'. A dataset read from a VCF region (comment "CHROM:START-END") that still
// spans it keeps its genome coordinates: CHROM and, for a column per position, START + column - 1.
// Gaps, N and ambiguity codes are missing alleles; columns where the reference has no base, or that
// differ from it only by gaps, are left out. Counts of what was left out or made missing go to one
// notice.
bool SaveVcf(const std::string& path, const TDataSeq& ds, VcfExportReference reference,
             Services& svc);
