// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the trace format tests: writing files by path, program lookup.
#pragma once
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "IoTestFiles.h"

inline void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline bool HaveProgram(const char* name) {
  return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}
