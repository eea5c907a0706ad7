// SPDX-License-Identifier: GPL-3.0-or-later
// The aligners of the Align menu side by side on sequences simulated along a random tree with
// their true alignment known: the sum-of-pairs score (share of truly aligned letter pairs put
// in one column) and the time of each. The outside aligners run through the program's own path
// (MuscleAlign, ClustalAlign) and are skipped when not installed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <string>

#include "BenchServices.h"
#include "alignment/ClustalAlign.h"
#include "alignment/MuscleAlign.h"
#include "alignment/TreeAlign.h"
#include "model/Datasequnit.h"
#include "support/SimulatedAlignment.h"

namespace {

struct Setting {
  const char* name;
  SimulationRates rates;
};
// Per site and branch: substitutions, indel events (mean length 2).
const std::array<Setting, 3> kSettings{{{"1% / 0.1%", {0.01, 0.001, 2}},
                                        {"2% / 0.2%", {0.02, 0.002, 2}},
                                        {"3% / 0.3%", {0.03, 0.003, 2}}}};

enum Method { kOwn, kMuscle, kMafft, kKalign, kClustal };
const std::array<const char*, 5> kMethodNames{"own", "MUSCLE", "MAFFT", "Kalign", "Clustal W"};

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The rows as they stand in their columns, '-' for the shift and up to the longest row's end.
std::vector<std::string> AlignedRows(const TDataSeq& ds) {
  std::vector<std::string> rows;
  std::size_t width = 0;
  for (int r = 1; r <= ds.Count(); ++r) {
    const TSeq& s = *ds.SeqAt(r);
    rows.push_back(std::string(static_cast<std::size_t>(std::max(0, s.columnShift)), '-') +
                   s.letters);
    width = std::max(width, rows.back().size());
  }
  for (std::string& row : rows) row.resize(width, '-');
  return rows;
}

// Args: method, setting. 50 sequences of about 1 kb; the setting's seed is fixed.
void BM_Aligners(benchmark::State& state) {
  const auto method = static_cast<Method>(state.range(0));
  const Setting& setting = kSettings[static_cast<std::size_t>(state.range(1))];
  BenchServices bench;
  Services& svc = bench.services;
  OutsideAligner outside;
  std::string clustal;
  if (method == kClustal) {
    clustal = FindClustal(svc);
    if (clustal.empty()) return state.SkipWithError("clustalw is not installed");
  } else if (method != kOwn) {
    const AlignerKind kind = method == kMuscle  ? AlignerKind::Muscle
                             : method == kMafft ? AlignerKind::Mafft
                                                : AlignerKind::Kalign;
    outside = FindAligner(svc, {}, kind);
    if (outside.program.empty()) return state.SkipWithError("aligner not installed");
  }
  const SimulatedAlignment truth =
      Simulate(52 + static_cast<unsigned>(state.range(1)), 50, 1000, setting.rates);
  double sp = 0, childCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TDataSeq ds(svc);
    ds.dsName = "simulated";
    for (std::size_t k = 0; k < truth.letters.size(); ++k) {
      auto s = std::make_unique<TSeq>("s" + std::to_string(k), truth.letters[k]);
      (void)ds.AddSeq(s, false);
    }
    const double cpuBefore = ChildCpuSeconds();
    state.ResumeTiming();
    int result = 0;
    if (method == kOwn) {
      result = TreeGuidedAlign(ds, svc, false);
    } else if (method == kClustal) {
      result = ClustalAlign(ds, svc, clustal);
    } else {
      MuscleRun run;
      run.aligner = outside;
      run.showProgress = false;
      result = MuscleAlign(ds, svc, run);
    }
    state.PauseTiming();
    if (result != 0) return state.SkipWithError("the alignment failed");
    childCpu += ChildCpuSeconds() - cpuBefore;
    sp = SumOfPairsScore(truth, AlignedRows(ds));
    state.ResumeTiming();
  }
  state.counters["SP"] = sp;
  // The outside aligner's own processes: not in the benchmark's CPU time.
  state.counters["child_cpu_s"] = childCpu / static_cast<double>(state.iterations());
  state.SetLabel(std::string(kMethodNames[static_cast<std::size_t>(method)]) + ", " + setting.name);
}
BENCHMARK(BM_Aligners)
    ->ArgsProduct({{kOwn, kMuscle, kMafft, kKalign, kClustal}, {0, 1, 2}})
    ->ArgNames({"method", "setting"})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
