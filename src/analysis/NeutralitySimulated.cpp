// SPDX-License-Identifier: GPL-3.0-or-later
// The neutrality report's P-values from coalescent simulations of each group's own sample.
#include "analysis/FrequencyTests.h"
#include "analysis/Neutrality.h"
#include "analysis/NeutralityAnalysis.h"
#include "common/PlatformRandom.h"
#include "common/Services.h"
#include "model/Datasequnit.h"

namespace {

// Seeds a user can type back in (the command line and the dialog take 0..10^7).
constexpr int kSeedRange = 10000001;

std::optional<double> Defined(double value, double error) {
  return value <= error ? std::nullopt : std::optional<double>(value);
}

}  // namespace

void NeutralityAnalysis::SimulatedPValues(TDataSeq& ds, const std::string& groupName,
                                          const tmutholder& t, const tmutholder* divergence,
                                          const samptype& sample) {
  if (CancelRequested()) return;
  if (!simulationSeed_)
    simulationSeed_ = no.pvalues.seed.value_or(
        static_cast<std::uint64_t>(PlatformRandom::FromClock().NextInt(kSeedRange)));
  const int sf = opt.siteFlags, mf = opt.mutationFlags;
  const NeutralityChoices& c = no.tests;
  ObservedStats observed{};
  auto set = [&](SimStat s, std::optional<double> v) { observed[static_cast<std::size_t>(s)] = v; };
  if (c.tajimaD) set(SimStat::TajimaD, Defined(tajimaD(t, 0, 0, sample, sf, mf), kNeutralityError));
  if (c.fuLiDstar)
    set(SimStat::FuLiDstar, Defined(fuLiDstar(t, 0, 0, sample, sf, mf), kNeutralityError));
  if (c.fuLiFstar)
    set(SimStat::FuLiFstar, Defined(fuLiFstar(t, 0, 0, sample, sf, mf), kNeutralityError));
  if (c.fuFs) set(SimStat::FuFs, fuFs(t, 0, 0, sample, sf, mf));
  if (c.r2) set(SimStat::R2, ramosOnsinsR2(t, 0, 0, sample, sf, mf));
  // Without an outgroup H and E are chosen but undefined: their columns stay empty.
  if (c.fayWuH)
    set(SimStat::FayWuH,
        divergence != nullptr ? fayWuH(*divergence, 0, 0, sample, sf, mf) : std::nullopt);
  if (c.zengE)
    set(SimStat::ZengE,
        divergence != nullptr ? zengE(*divergence, 0, 0, sample, sf, mf) : std::nullopt);
  if (c.kellyZnS) set(SimStat::ZnS, Defined(kellyZnS(t, 0, 0, sample), kZnSError));

  NeutralSimRequest request;
  request.n = sample.Count();
  request.segregating = t.countSegregatingSites(0, 0, sample, sf, mf);
  if ((c.fayWuH || c.zengE) && divergence != nullptr) {
    const OrientedSpectrum o = OrientedSpectrumOf(*divergence, 0, 0, sample, sf, mf);
    request.oriented = 0;
    for (const int count : o.derivedCounts) request.oriented += count;
  }
  request.conditionOnTheta = no.pvalues.conditionOnTheta;
  request.rho = no.pvalues.rho;
  request.replicates = no.pvalues.replicates;
  request.seed = *simulationSeed_;
  request.label = ds.dsName + (groupName.empty() ? "" : " " + groupName);
  const SimulatedBlock b = SimulatedPValueBlock(request, observed, no.pvalues, svc->progress);
  Append(b.text);
  const int row = StatRow(groupName);
  if (row >= 0)
    for (const auto& [column, value] : b.stats) AddRealStat(ds, row, column, column, value);
}
