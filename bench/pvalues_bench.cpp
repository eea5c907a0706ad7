// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated P-values of the neutrality report for one sample: 10,000 replicates of n = 50
// with every statistic the report can test computed on each, as the report asks for them.
#include <benchmark/benchmark.h>

#include "coalescent/NeutralityPValues.h"
#include "common/Services.h"

namespace {

struct Sample {
  int n, segregating;
  bool conditionOnTheta;
  double rho;
};

const Sample kSamples[] = {
    {50, 40, false, 0},   // S held at 40 (theta_W about 9)
    {50, 40, true, 0},    // theta = theta_W of S = 40
    {50, 40, false, 10},  // with recombination
};

void BM_SimulatedPValues(benchmark::State& state) {
  const Sample& s = kSamples[state.range(0)];
  NeutralSimRequest q;
  q.n = s.n;
  q.segregating = s.segregating;
  q.conditionOnTheta = s.conditionOnTheta;
  q.rho = s.rho;
  q.replicates = 10000;
  q.seed = 7;
  q.wanted.fill(true);
  NullProgress progress;
  long long values = 0;
  for (auto _ : state) {
    const NeutralSimValues v = SimulateNeutralSample(q, progress);
    if (v.completed != q.replicates) state.SkipWithError("replicates missing");
    for (const auto& column : v.values) values += static_cast<long long>(column.size());
  }
  state.counters["replicates/s"] = benchmark::Counter(
      static_cast<double>(q.replicates) * state.iterations(), benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(values);
}
BENCHMARK(BM_SimulatedPValues)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
