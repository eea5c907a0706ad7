// SPDX-License-Identifier: GPL-3.0-or-later
// The neutrality analysis's simulator: replicates of the standard neutral model for a sample's
// own n, S (or theta) and L, with the statistics asked for computed on each.
#pragma once
#include "analysis/SimulatedPValues.h"

// Replicate r runs from ReplicateSeed(request.seed, r), so a sample's values depend only on
// the seed and its own n, S, L, rho and replicates, not on the other samples of the run. On
// the replicates the derived state is known: the carriers of each mutation hold it.
NeutralSimValues SimulateNeutralSample(const NeutralSimRequest& request, IProgress& progress);

// The simulator as the neutrality run options take it.
NeutralSimulator CoalescentNeutralSimulator();
