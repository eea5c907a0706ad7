// SPDX-License-Identifier: GPL-3.0-or-later
// The HKA test (Hudson, Kreitman and Aguade 1987, Genetics 116:153) over loci sampled in one
// species with a sequence of an outgroup species: the estimates of theta per locus and of the
// divergence time T, the chi-square of the observed segregating sites and divergence against
// their expectations, its degrees of freedom and P.
#pragma once
#include <string>
#include <vector>

#include "analysis/MutHold.h"

struct HKALocus {
  std::string name;
  int n = 0;               // ingroup sequences
  double segregating = 0;  // S: segregating sites of the ingroup sample
  double divergence = 0;   // D: mean differences between an ingroup sequence and the outgroup
};

// Values that could not be computed are NaN; whyNot then says why.
struct HKAResult {
  std::string whyNot;                               // empty when the test was computed
  double T = 0;                                     // divergence time in units of 2N generations
  std::vector<double> theta, expectedS, expectedD;  // per locus, in the order given
  double chiSquare = 0;
  int df = 0;  // loci - 1
  double p = 0;
};

// With one species sampled, the paper's equations with the outgroup species as large as the
// ingroup one (f = 1): for every locus S_i + D_i = theta_i (C(n_i) + T + 1), and over all
// loci sum D_i = (T + 1) sum theta_i, where C(n) = sum_{j<n} 1/j. E(S_i) = theta_i C(n_i),
// Var(S_i) = E(S_i) + theta_i^2 C2(n_i) with C2(n) = sum_{j<n} 1/j^2, E(D_i) = theta_i (T + 1),
// Var(D_i) = E(D_i) + theta_i^2; X^2 = sum of (obs - E)^2 / Var over S and D of every locus.
// Needs at least two loci, each of at least two sequences, with some segregating site and
// some divergence over all loci.
HKAResult HKATest(const std::vector<HKALocus>& loci);

// S and D of the ingroup sample of a dataset: segregating sites of the ingroup table (the
// table without the outgroup's letters) and the mean over the ingroup sequences of the
// columns at which each differs from the outgroup row (0-based) in the divergence table.
HKALocus HKALocusOf(const std::string& name, const tmutholder& ingroupTable,
                    const tmutholder& divergenceTable, const samptype& ingroup, int outgroupRow,
                    int siteFlags, int mutationFlags);
