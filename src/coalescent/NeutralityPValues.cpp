// SPDX-License-Identifier: GPL-3.0-or-later
// Neutral replicates for the simulated P-values of the neutrality report.
#include "coalescent/NeutralityPValues.h"

#include <algorithm>
#include <random>

#include "analysis/FrequencyTests.h"
#include "analysis/Neutrality.h"
#include "coalescent/CoalSim.h"
#include "coalescent/SimulationRun.h"
#include "common/Services.h"
#include "common/StepTicker.h"

namespace {

// Keeps the engine's first complaint: it is why the sample could not be simulated.
class FirstError final : public IMessages {
 public:
  void ReportError(const std::string& text) override {
    if (first.empty()) first = text;
  }
  bool AskYesNo(const std::string&) override { return false; }
  void Notify(const std::string& text) override { ReportError(text); }
  std::string first;
};

class ReplicateValues {
 public:
  ReplicateValues(const NeutralSimRequest& q, NeutralSimValues& out)
      : q_(q), out_(out), pick_(q.seed) {
    for (int s = 0; s < kSimStatCount; ++s)
      if (Wanted(static_cast<SimStat>(s)))
        out_.values[static_cast<std::size_t>(s)].reserve(static_cast<std::size_t>(q.replicates));
  }

  void Add(const tmutholder& t, const samptype& mask) {
    if (Wanted(SimStat::TajimaD))
      Keep(SimStat::TajimaD, tajimaD(t, 0, 0, mask, kSiteAll, kMutAll), kNeutralityError);
    if (Wanted(SimStat::FuLiDstar))
      Keep(SimStat::FuLiDstar, fuLiDstar(t, 0, 0, mask, kSiteAll, kMutAll), kNeutralityError);
    if (Wanted(SimStat::FuLiFstar))
      Keep(SimStat::FuLiFstar, fuLiFstar(t, 0, 0, mask, kSiteAll, kMutAll), kNeutralityError);
    if (Wanted(SimStat::FuFs)) Keep(SimStat::FuFs, fuFs(t, 0, 0, mask, kSiteAll, kMutAll));
    if (Wanted(SimStat::R2)) Keep(SimStat::R2, ramosOnsinsR2(t, 0, 0, mask, kSiteAll, kMutAll));
    if (Wanted(SimStat::FayWuH) || Wanted(SimStat::ZengE)) {
      // Every simulated mutation is oriented: its carriers hold the derived state.
      classes_.clear();
      for (const tmutation& m : t.mutations) {
        const int k = m.CountAnd(mask);
        if (k > 0 && k < q_.n) classes_.push_back(k);
      }
      std::size_t kept = classes_.size();
      if (q_.oriented >= 0 && static_cast<std::size_t>(q_.oriented) < kept) {
        // A random subset of the sample's size: the first `oriented` of a partial shuffle.
        kept = static_cast<std::size_t>(q_.oriented);
        for (std::size_t i = 0; i < kept; ++i)
          std::swap(classes_[i], classes_[i + pick_() % (classes_.size() - i)]);
      }
      derived_.assign(static_cast<std::size_t>(q_.n) + 1, 0);
      for (std::size_t i = 0; i < kept; ++i) ++derived_[static_cast<std::size_t>(classes_[i])];
      if (Wanted(SimStat::FayWuH)) Keep(SimStat::FayWuH, FayWuHFromSpectrum(q_.n, derived_));
      if (Wanted(SimStat::ZengE)) Keep(SimStat::ZengE, ZengEFromSpectrum(q_.n, derived_));
    }
    if (Wanted(SimStat::ZnS)) Keep(SimStat::ZnS, kellyZnS(t, 0, 0, mask), kZnSError);
  }

 private:
  [[nodiscard]] bool Wanted(SimStat s) const { return q_.wanted[static_cast<std::size_t>(s)]; }
  void Keep(SimStat s, std::optional<double> value) {
    const auto i = static_cast<std::size_t>(s);
    if (value)
      out_.values[i].push_back(*value);
    else
      ++out_.undefined[i];
  }
  void Keep(SimStat s, double value, double error) {
    Keep(s, value <= error ? std::nullopt : std::optional<double>(value));
  }
  const NeutralSimRequest& q_;
  NeutralSimValues& out_;
  std::vector<int> derived_, classes_;
  std::mt19937_64 pick_;  // the replicates come in order, so a seed repeats the subsets too
};

}  // namespace

NeutralSimValues SimulateNeutralSample(const NeutralSimRequest& q, IProgress& progress) {
  NeutralSimValues out;
  if (q.n < 2 || q.replicates < 1) {
    out.error = "a sample of fewer than two sequences";
    return out;
  }
  FirstError messages;
  cTree tree(messages);
  CoalescentInputs& in = tree.inputs;
  in.sampleSize = q.n;
  // Infinite sites: a grid so fine that two of the sample's mutations hardly ever meet at one
  // site (about S / 2000 such meetings per replicate), with the region's rho spread over it.
  const long long grid = std::clamp(1000LL * std::max(q.segregating, 100), 100000LL, 1LL << 27);
  in.seqLength = static_cast<int>(grid);
  in.recRatePerSite = static_cast<float>(q.rho / static_cast<double>(grid - 1));
  in.conditionalOnTheta = q.conditionOnTheta;
  if (q.conditionOnTheta)
    in.theta = q.segregating / tmutholder::a(q.n) / static_cast<double>(grid);
  else
    in.targetCount = q.segregating;
  if (!tree.InitSimulation(q.seed)) {
    out.error = messages.first.empty() ? "the model was refused" : messages.first;
    return out;
  }
  ReplicateValues values(q, out);
  StepTicker ticker(&progress, "Simulating " + q.label, q.replicates);
  int done = 0;
  SimStatChoice none;
  none.segSites = none.pi = none.tajimaD = false;
  RunCallbacks callbacks;
  callbacks.starting = [&](int r) { tree.SeedReplicate(ReplicateSeed(q.seed, r)); };
  callbacks.cancelled = [&] { return ticker.Tick(done); };
  callbacks.progress = [&](int completed) { done = completed; };
  callbacks.sink = [&](const ReplicateView& v) { values.Add(v.table, tree.WholeSample()); };
  const RunOutcome run = RunReplicates(tree, q.replicates, none, false, callbacks);
  out.completed = run.completed;
  out.cancelled = run.cancelled;
  return out;
}

NeutralSimulator CoalescentNeutralSimulator() {
  return &SimulateNeutralSample;
}
