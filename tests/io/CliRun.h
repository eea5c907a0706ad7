// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built nodrix3-cli as a script would: exit status, stdout, stderr.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "IoTestFiles.h"
#include "support/TestPaths.h"
#include "support/TestText.h"

struct CliRun {
  int status = -1;
  std::string out, err;
};

// A shell command's standard output; status (when given) gets its exit status.
inline std::string ShellOutput(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int raw = ::pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// cwd: the folder the program runs in (empty: the test's own).
inline CliRun Cli(const std::string& args, const TestFolder& dir, const std::string& cwd = {}) {
  const std::string errFile = dir.File("stderr.txt");
  CliRun r;
  r.out = ShellOutput((cwd.empty() ? "" : "cd '" + cwd + "' && ") + std::string(NODRIX_BINARY_DIR) +
                          "/nodrix3-cli " + args + " 2>" + errFile,
                      &r.status);
  r.err = TestFolder::Read(errFile);
  return r;
}

// A command line and what it gives: its exit status and a part of each stream ("" matches any).
struct CliCase {
  std::string args;
  int status;
  std::string out = {}, err = {};
};

// Runs the cases in order, in dir.
inline void ExpectCli(const std::vector<CliCase>& cases, const TestFolder& dir) {
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun r = Cli(c.args, dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(Contains(r.out, c.out)) << r.out;
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
  }
}

// Runs args in dir, expects the status and every part on stdout; the run for further checks.
inline CliRun CliExpect(const std::string& args, const TestFolder& dir, int status = 0,
                        const std::vector<std::string>& outParts = {},
                        const std::string& cwd = {}) {
  SCOPED_TRACE(args);
  CliRun r = Cli(args, dir, cwd);
  EXPECT_EQ(r.status, status) << r.err;
  for (const std::string& part : outParts)
    EXPECT_TRUE(Contains(r.out, part)) << part << "\n" << r.out;
  return r;
}

// Tab-separated lines as their cells; skipComments leaves out empty lines and those starting
// with '#'.
inline std::vector<std::vector<std::string>> ReadTsv(const std::string& text,
                                                     bool skipComments = false) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!skipComments || (!line.empty() && line[0] != '#')) rows.push_back(SplitAt(line, '\t'));
  return rows;
}
