// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz targets' path, replayed on every file of tests/data and on cut and spoiled copies:
// each reader, opened through the dispatcher as the program opens files, and the writer of what
// it read (and reading writes nothing beside its input); then a short run of random mutations of
// the small files, as the fuzz targets make them. A crash, a leak or a sanitizer report fails the
// test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/OpenFuzz.h"
#include "support/TestPaths.h"

namespace {

std::vector<std::string> SampleFiles() {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(NODRIX_TEST_DATA)) {
    if (!e.is_regular_file() || e.file_size() > 300000) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out.push_back(bytes.str());
  }
  return out;
}

// The whole file, cut in its middle, and spoiled there by a NUL byte and by a byte above 127.
std::vector<std::string> Variants(const std::string& file) {
  const std::size_t mid = file.size() / 2;
  std::vector<std::string> out{file, file.substr(0, mid)};
  if (!file.empty()) {
    for (const char bad : {'\0', '\xff'}) {
      std::string spoiled = file;
      spoiled[mid] = bad;
      out.push_back(spoiled);
    }
  }
  return out;
}

// One random change of the kinds that find faults in readers: a byte changed, inserted or
// removed, a stretch removed or repeated, a number replaced by an extreme one, a cut.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const char* const kNumbers[] = {
      "0", "-1", "2147483647", "-2147483648", "4294967296", "1999999999", "99999999999999999999"};
  static const std::string kBytes = std::string("\n\r\t =>@+-*/;,:#\"'<\0\x7f\xff", 20) + "ACGTN09";
  const auto at = [&](std::size_t n) { return n == 0 ? 0 : std::size_t(rng() % n); };
  const std::size_t pos = at(s.size() + 1);
  switch (rng() % 6) {
    case 0:
      if (!s.empty()) s[at(s.size())] = kBytes[at(kBytes.size())];
      break;
    case 1:
      s.insert(pos, 1, kBytes[at(kBytes.size())]);
      break;
    case 2:
      s.erase(pos, 1 + at(64));
      break;
    case 3:
      s.insert(pos, s.substr(at(s.size() + 1), 1 + at(256)));
      break;
    case 4: {
      const std::size_t digit = s.find_first_of("0123456789", pos);
      if (digit == std::string::npos) break;
      const std::size_t end = std::min(s.find_first_not_of("0123456789", digit), s.size());
      s.replace(digit, end - digit, kNumbers[at(std::size(kNumbers))]);
      break;
    }
    default:
      s.resize(pos);
  }
  return s;
}

}  // namespace

TEST(OpenEveryReader, SamplesAndTheirDamagedCopiesReadWithoutAFault) {
  const std::vector<std::string> files = SampleFiles();
  ASSERT_GT(files.size(), 30u);
  for (int code = kCodeProjectFile; code <= kLastReaderCode; ++code) {
    if (!HasReader(code)) continue;
    SCOPED_TRACE(code);
    for (const std::string& file : files)
      for (const std::string& bytes : Variants(file))
        EXPECT_TRUE(FuzzOpen(code, bytes)) << "reading wrote a file beside its input";
  }
}

TEST(OpenEveryReader, RandomMutationsOfTheSmallSamplesReadWithoutAFault) {
  std::vector<std::string> seeds;
  for (const std::string& file : SampleFiles())
    if (file.size() <= 8192) seeds.push_back(file);
  ASSERT_GT(seeds.size(), 10u);
  std::mt19937 rng(46);  // fixed: a failure comes back on every run
  for (int code = kCodeProjectFile; code <= kLastReaderCode; ++code) {
    if (!HasReader(code)) continue;
    SCOPED_TRACE(code);
    for (int run = 0; run < 150; ++run) {
      std::string bytes = seeds[rng() % seeds.size()];
      for (int n = 1 + rng() % 4; n > 0; --n) bytes = Mutate(std::move(bytes), rng);
      EXPECT_TRUE(FuzzOpen(code, bytes)) << "reading wrote a file beside its input";
    }
  }
}
