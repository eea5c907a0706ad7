// SPDX-License-Identifier: GPL-3.0-or-later
// Fu's Fs, Ramos-Onsins and Rozas' R2, Fay and Wu's H (normalized) and Zeng's E: each from the
// summary counts it is defined on, so that simulated replicates and real data share one
// formula, and on a mutation table. A value that is not defined is std::nullopt, never a
// sentinel number.
#pragma once
#include <optional>
#include <vector>

#include "analysis/MutHold.h"

// Fu (1997): Fs = ln(S' / (1 - S')), S' = P(K >= haplotypes | theta = pi) under the Ewens
// sampling formula for n sequences. Undefined for n < 2, haplotypes outside 1..n or pi <= 0.
std::optional<double> FuFsFromCounts(int n, int haplotypes, double pi);

// Ramos-Onsins and Rozas (2002): R2 = sqrt(sum_i (U_i - k/2)^2 / n) / S, U_i the singletons of
// sequence i, k the mean pairwise differences, S the segregating sites. Undefined for S = 0 or
// fewer than two sequences.
std::optional<double> R2FromCounts(const std::vector<int>& singletonsPerSequence, double k, int S);

// Fay and Wu's H normalized as Zeng, Fu, Shi and Wu (2006) give it, and Zeng's E, from the
// unfolded spectrum: derivedCounts[i] is the number of segregating sites whose derived state
// i sequences of the n carry (index 0 and n unused). Undefined for n < 4 or S = 0.
std::optional<double> FayWuHFromSpectrum(int n, const std::vector<int>& derivedCounts);
std::optional<double> ZengEFromSpectrum(int n, const std::vector<int>& derivedCounts);

// The same on a mutation table, over the span from..to (0, 0: the whole table), the sample
// mask (outgroups removed) and both filters. H and E take the divergence table (mutations
// oriented by the outgroup); mutations the outgroup cannot orient are left out.
std::optional<double> fuFs(const tmutholder& t, int from, int to, const samptype& mask,
                           int siteFlags, int mutationFlags);
std::optional<double> ramosOnsinsR2(const tmutholder& t, int from, int to, const samptype& mask,
                                    int siteFlags, int mutationFlags);
std::optional<double> fayWuH(const tmutholder& divergence, int from, int to, const samptype& mask,
                             int siteFlags, int mutationFlags);
std::optional<double> zengE(const tmutholder& divergence, int from, int to, const samptype& mask,
                            int siteFlags, int mutationFlags);

// Each sequence's singletons over the sample (in mask order): the mutations countSingletons
// counts, given to the one sequence that holds the rare letter.
std::vector<int> SingletonsPerSequence(const tmutholder& t, int from, int to, const samptype& mask,
                                       int siteFlags, int mutationFlags);

struct OrientedSpectrum {
  std::vector<int> derivedCounts;  // as FayWuHFromSpectrum takes it; empty for a bad mask
  int ambiguousOutgroup = 0;       // segregating mutations the outgroup cannot orient
};
// The unfolded spectrum of a divergence table; fixed differences are not counted.
OrientedSpectrum OrientedSpectrumOf(const tmutholder& divergence, int from, int to,
                                    const samptype& mask, int siteFlags, int mutationFlags);
