// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz targets' path, replayed on every file of tests/data and on cut and spoiled copies:
// each reader, opened through the dispatcher as the program opens files, and the writer of what
// it read. A crash, a leak or a sanitizer report fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace

TEST(OpenEveryReader, SamplesAndTheirDamagedCopiesReadWithoutAFault) {
  const std::vector<std::string> files = SampleFiles();
  ASSERT_GT(files.size(), 30u);
  for (int code = kCodeProjectFile; code <= kLastFormatCode; ++code) {
    if (!HasReader(code)) continue;
    SCOPED_TRACE(code);
    for (const std::string& file : files)
      for (const std::string& bytes : Variants(file)) FuzzOpen(code, bytes);
  }
}
