// SPDX-License-Identifier: GPL-3.0-or-later
// `nodrix3-cli scan` (pi, theta and Tajima's D in 10 kb windows) beside vcftools'
// --window-pi and --TajimaD on the same VCF: 1,000 haplotypes (500 phased diploid samples)
// along 1 Mb, made here with a fixed seed. Each program runs as a child process; its figures
// are its own CPU time (user + system) and peak resident memory, from wait4, and its wall time
// (wall_ms): the scan parses a text VCF on several threads where there are cores to spare.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 500;  // diploid: 1,000 haplotypes
constexpr double kSitesPerBase = 0.01;

std::string Folder() {
  return (std::filesystem::temp_directory_path() / "nodrix_scan_bench").string();
}

// A reference of random bases and a VCF of biallelic SNPs on it, one in 100 bases, whose
// derived-allele counts follow the neutral spectrum (count i with weight 1 / i).
void MakeInput(long long length, const std::string& vcf, const std::string& fasta) {
  std::mt19937_64 rng(7);
  std::string ref(static_cast<std::size_t>(length), 'A');
  const char bases[] = "ACGT";
  for (char& c : ref) c = bases[rng() % 4];
  {
    std::ofstream fa(fasta, std::ios::binary);
    fa << ">chr1\n";
    for (std::size_t i = 0; i < ref.size(); i += 60) fa << ref.substr(i, 60) << '\n';
  }
  const int n = 2 * kSamples;
  std::vector<double> weights(static_cast<std::size_t>(n));
  for (int i = 1; i < n; ++i) weights[static_cast<std::size_t>(i)] = 1.0 / i;
  std::discrete_distribution<int> derived(weights.begin(), weights.end());
  std::bernoulli_distribution isSite(kSitesPerBase);
  std::ofstream out(vcf, std::ios::binary);
  out << "##fileformat=VCFv4.2\n##contig=<ID=chr1,length=" << length
      << ">\n##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
         "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int s = 0; s < kSamples; ++s) out << "\ts" << s;
  out << '\n';
  std::vector<char> hap(static_cast<std::size_t>(n));
  std::string line;
  for (long long pos = 1; pos <= length; ++pos) {
    if (!isSite(rng)) continue;
    const int k = derived(rng);
    std::fill(hap.begin(), hap.end(), '0');
    for (int i = 0; i < k; ++i) hap[static_cast<std::size_t>(i)] = '1';
    std::shuffle(hap.begin(), hap.end(), rng);
    const char r = ref[static_cast<std::size_t>(pos - 1)];
    line = "chr1\t" + std::to_string(pos) + "\t.\t" + r + '\t' + (r == 'A' ? 'G' : 'A') +
           "\t.\tPASS\t.\tGT";
    for (int s = 0; s < kSamples; ++s) {
      line += '\t';
      line += hap[static_cast<std::size_t>(2 * s)];
      line += '|';
      line += hap[static_cast<std::size_t>(2 * s + 1)];
    }
    line += '\n';
    out << line;
  }
}

struct ChildUse {
  double cpu = 0, wall = 0, peakMB = 0;
};

// Runs args with standard output and error to /dev/null; false when it fails.
bool RunChild(const std::vector<std::string>& args, ChildUse& use) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return false;
  use.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  use.cpu = seconds(ru.ru_utime) + seconds(ru.ru_stime);
  use.peakMB = static_cast<double>(ru.ru_maxrss) / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The input of `megabases` Mb, made once per length, as VCF text and (by bcftools) as BCF.
std::string Input(int megabases) {
  const std::string dir = Folder();
  std::filesystem::create_directories(dir);
  const std::string stem = dir + "/chr" + std::to_string(megabases);
  if (!std::filesystem::exists(stem + ".vcf"))
    MakeInput(megabases * 1000000LL, stem + ".vcf", stem + ".fa");
  ChildUse use;
  if (!std::filesystem::exists(stem + ".bcf"))
    RunChild({"bcftools", "view", "-Ob", "-o", stem + ".bcf", stem + ".vcf"}, use);
  return stem;
}

const char* const kFormats[] = {".vcf", ".bcf"};

// nodrix3-cli scan of the whole chromosome (ranges: Mb; 0 VCF, 1 BCF; 1 with the reference, so
// that every base is a called site as vcftools assumes, 0 without), the table to /dev/null.
void BM_CliScan(benchmark::State& state) {
  const std::string stem = Input(static_cast<int>(state.range(0)));
  std::vector<std::string> args = {NODRIX_CLI,  "scan",  stem + kFormats[state.range(1)],
                                   "--window",  "10000", "--stats",
                                   "pi,theta,D"};
  if (state.range(2) != 0) args.insert(args.end(), {"--reference", stem + ".fa"});
  ChildUse use;
  double peak = 0, wall = 0;
  for (auto _ : state) {
    if (!RunChild(args, use)) {
      state.SkipWithError("nodrix3-cli scan failed");
      break;
    }
    state.SetIterationTime(use.cpu);
    peak = std::max(peak, use.peakMB);
    wall += use.wall;
  }
  state.counters["peak_MB"] = peak;
  state.counters["wall_ms"] = 1000 * wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CliScan)
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({4, 1, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// vcftools --window-pi 10000, then --TajimaD 10000, on the same 1 Mb file (range: 0 VCF,
// 1 BCF): the sum of both runs' CPU times; peak_MB is the larger of the two.
void BM_Vcftools(benchmark::State& state) {
  const std::string stem = Input(1);
  const std::string in = stem + kFormats[state.range(0)];
  const std::string how = state.range(0) == 0 ? "--vcf" : "--bcf";
  const std::string out = Folder() + "/vcftools";
  ChildUse pi, taj;
  double wall = 0;
  for (auto _ : state) {
    if (!RunChild({"vcftools", how, in, "--window-pi", "10000", "--out", out}, pi) ||
        !RunChild({"vcftools", how, in, "--TajimaD", "10000", "--out", out}, taj)) {
      state.SkipWithError("vcftools not found or failed (Debian package vcftools)");
      break;
    }
    state.SetIterationTime(pi.cpu + taj.cpu);
    wall += pi.wall + taj.wall;
  }
  state.counters["wall_ms"] = 1000 * wall / static_cast<double>(state.iterations());
  state.counters["window_pi_s"] = pi.cpu;
  state.counters["TajimaD_s"] = taj.cpu;
  state.counters["peak_MB"] = std::max(pi.peakMB, taj.peakMB);
}
BENCHMARK(BM_Vcftools)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
