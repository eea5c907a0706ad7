// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of tests/data/damaged through nodrix3-cli info, as a user would meet it: the exit
// status and the message that names the file, as tests/data/damaged/expected.tsv gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "CliRun.h"
#include "support/TestPaths.h"

namespace {

struct Expected {
  std::string options;
  int status = 0;
  std::string message;
};

// file (relative to the folder) -> what info gives for it.
std::map<std::string, Expected> ReadExpected(const std::string& folder) {
  std::map<std::string, Expected> out;
  std::ifstream in(folder + "/expected.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    std::size_t t[3];
    t[0] = line.find('\t');
    t[1] = line.find('\t', t[0] + 1);
    t[2] = line.find('\t', t[1] + 1);
    Expected e;
    e.options = line.substr(t[0] + 1, t[1] - t[0] - 1);
    e.status = std::stoi(line.substr(t[1] + 1, t[2] - t[1] - 1));
    e.message = line.substr(t[2] + 1);
    out[line.substr(0, t[0])] = e;
  }
  return out;
}

}  // namespace

TEST(DamagedFiles, InfoRefusesOrReportsEachAsItsTableSays) {
  namespace fs = std::filesystem;
  const std::string folder = std::string(NODRIX_TEST_DATA) + "/damaged";
  const std::map<std::string, Expected> expected = ReadExpected(folder);
  ASSERT_GT(expected.size(), 10u);
  TestFolder dir("damaged_files");
  std::size_t seen = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (!e.is_regular_file() || name == "expected.tsv" || name == "README.md" ||
        name == "make_damaged.py")
      continue;
    SCOPED_TRACE(name);
    const auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << "no line in expected.tsv";
    ++seen;
    const CliRun r = Cli("info " + it->second.options + " '" + e.path().string() + "'", dir);
    EXPECT_EQ(r.status, it->second.status) << r.err;
    EXPECT_NE(r.err.find(e.path().string() + it->second.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(seen, expected.size()) << "expected.tsv names files that are not there";
}
