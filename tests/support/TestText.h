// SPDX-License-Identifier: GPL-3.0-or-later
// Text helpers shared by the tests: a whole file as bytes, a part of a text, its pieces.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The file's bytes; empty when it cannot be read.
inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The parts of text between the separators.
inline std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t from = 0;; from = text.find(separator, from) + 1) {
    parts.emplace_back(text.substr(from, text.find(separator, from) - from));
    if (text.find(separator, from) == std::string_view::npos) return parts;
  }
}
