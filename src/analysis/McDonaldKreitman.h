// SPDX-License-Identifier: GPL-3.0-or-later
// The McDonald-Kreitman test (McDonald and Kreitman 1991, Nature 351:652): fixed differences
// and polymorphisms at replacement and synonymous changes, Fisher's exact test of their 2 x 2
// table, the neutrality index and the proportion of adaptive substitutions.
#pragma once
#include "analysis/MutHold.h"

struct MKCounts {
  int dn = 0, ds = 0;  // fixed differences: nonsynonymous, synonymous
  int pn = 0, ps = 0;  // polymorphisms
};

// Undefined values (a zero denominator, a row or column of the table without counts) are NaN.
struct MKResult {
  MKCounts counts;
  double fisherP = 0;  // two-sided
  double g = 0;        // G-test of independence with Williams' correction, 1 degree of freedom
  double gP = 0;       // its P, as the paper gave it
  double ni = 0;       // neutrality index (Pn/Ps)/(Dn/Ds) (Rand and Kann 1996)
  double alpha = 0;    // 1 - (Ds Pn)/(Dn Ps) (Smith and Eyre-Walker 2002)
};

// Two-sided P of Fisher's exact test of the table [a b; c d]: the sum of the probabilities of
// the tables with the same margins that are no more probable than the observed one (relative
// tolerance 1e-7, so that ties are summed). NaN for a negative count, 1 for an empty table.
double FisherExactTwoSided(int a, int b, int c, int d);

MKResult McDonaldKreitmanTest(const MKCounts& counts);

// The sites of a mutation table that tell x and y apart or vary within them (a sequence in both
// counts in x only). Only the changes the codon classification gave at coding sites count
// (replacement or synonymous; changes of noncoding or unclassified sites do not). A sequence
// carrying none of a column's changes holds the column's ancestral letter.
// - A column is polymorphic when its letters vary within x or within y.
// - A column is fixed when every sequence of x differs from every sequence of y there (the
//   two sides share no letter).
// A column can be both (one side varies and shares no letter with the other); it then counts
// once as each. It is nonsynonymous when one of its changes is a replacement, else
// synonymous. from..to (0, 0: the whole table) limits the positions.
MKCounts CountMKSites(const tmutholder& table, int from, int to, const samptype& x,
                      const samptype& y);
