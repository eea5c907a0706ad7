// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a 150 MB FASTA file compressed with gzip (and bgzip) into a project, next to reading
// it uncompressed and to `gzip -dc file > /dev/null`, measured in the same run.
#include <benchmark/benchmark.h>
#include <htslib/bgzf.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/Services.h"
#include "io/IOUnit.h"
#include "model/DataProjUnit.h"
#include "model/Datasequnit.h"
#include "model/GenCodUnit.h"

namespace {

struct QuietServices {
  QuietMessages messages;
  NullProgress progress;
  AppSettings settings;
  TGenCode genCode{"Universal"};
  Services services{messages, progress, settings, genCode};
};

// 30,000 rows of 5,000 letters wrapped at 60, each 1% away from one random reference, every
// tenth with a gap run: an alignment as users compress it. A fixed linear congruential
// generator keeps the file the same each run.
std::string SyntheticFasta(int rows, int columns, std::uint32_t seed) {
  std::string text;
  text.reserve(static_cast<std::size_t>(rows) * (static_cast<std::size_t>(columns) * 61 / 60 + 32));
  const char bases[4] = {'A', 'C', 'G', 'T'};
  std::string reference(static_cast<std::size_t>(columns), 'A');
  for (char& c : reference) {
    seed = seed * 134775813u + 1u;
    c = bases[seed >> 30];
  }
  for (int r = 0; r < rows; ++r) {
    text += ">sample_" + std::to_string(r + 1) + " locus A\n";
    std::string row = reference;
    for (int k = 0; k < columns / 100; ++k) {
      seed = seed * 134775813u + 1u;
      row[seed % static_cast<std::uint32_t>(columns)] = bases[(seed >> 8) & 3];
    }
    if (r % 10 == 0) row.replace(100, 12, 12, '-');
    for (int at = 0; at < columns; at += 60) {
      text.append(row, static_cast<std::size_t>(at), 60);
      text += '\n';
    }
  }
  return text;
}

// The file uncompressed, gzip'ed by gzip itself (what users download) and bgzip'ed by htslib.
struct BenchFiles {
  QTemporaryDir dir;
  std::string plain, gzip, bgzip;
  std::int64_t bytes = 0;
  bool ok = false;
  BenchFiles() {
    const std::string text = SyntheticFasta(30000, 5000, 7);
    bytes = static_cast<std::int64_t>(text.size());
    const std::string base = dir.path().toStdString() + "/bench";
    plain = base + ".fasta";
    gzip = base + ".fasta.gz";
    bgzip = base + ".bgz.fasta.gz";
    std::ofstream(plain, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    BGZF* out = bgzf_open(bgzip.c_str(), "w");
    ok = out != nullptr && bgzf_write(out, text.data(), text.size()) == bytes &&
         bgzf_close(out) == 0;
    const std::string command = "gzip -c '" + plain + "' > '" + gzip + "'";
    ok = ok && std::system(command.c_str()) == 0;
  }
};

BenchFiles& Files() {
  static BenchFiles files;  // built once for every benchmark of the run
  return files;
}

// What opening the file does: the whole file through OpenFastaFile into a dataset.
void ReadFasta(benchmark::State& state, const std::string& path) {
  BenchFiles& files = Files();
  if (!files.ok) state.SkipWithError("the bench files could not be written (gzip missing?)");
  for (auto _ : state) {
    QuietServices svc;
    TDataProj proj(svc.services);
    proj.NewDataset();
    ReadContext ctx(svc.services, path);
    if (!OpenFastaFile(ctx, *proj.CurrentDataset()) || proj.CurrentDataset()->Count() != 30000)
      state.SkipWithError("the file was not read whole");
  }
  state.SetBytesProcessed(state.iterations() * files.bytes);
}

void BM_ReadFasta(benchmark::State& state) {
  ReadFasta(state, Files().plain);
}
BENCHMARK(BM_ReadFasta)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFastaGzip(benchmark::State& state) {
  ReadFasta(state, Files().gzip);
}
BENCHMARK(BM_ReadFastaGzip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFastaBgzip(benchmark::State& state) {
  ReadFasta(state, Files().bgzip);
}
BENCHMARK(BM_ReadFastaBgzip)->Unit(benchmark::kMillisecond)->UseRealTime();

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// `gzip -dc file > /dev/null` on the gzip file: its processor time (user + system, from the
// child's resource usage) is the "gzip_cpu_ms" counter; the CPU column only shows the waiting
// parent.
void BM_GzipDc(benchmark::State& state) {
  BenchFiles& files = Files();
  const std::string command = "gzip -dc '" + files.gzip + "' > /dev/null";
  const double before = ChildCpuSeconds();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("gzip failed or is missing");
  state.counters["gzip_cpu_ms"] =
      (ChildCpuSeconds() - before) * 1000.0 / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * files.bytes);
}
BENCHMARK(BM_GzipDc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
