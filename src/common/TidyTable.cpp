// SPDX-License-Identifier: GPL-3.0-or-later
// Tidy tables: snake_case names, significant digits, tab-separated text.
#include "common/TidyTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

std::string SnakeCaseName(std::string_view name) {
  auto isUpper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
  auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
  auto isAlnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  std::string out;
  auto separate = [&] {
    if (!out.empty() && out.back() != '_') out += '_';
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (isAlnum(c)) {
      // A capital starts a word after a small letter ("SeqNumber") or before one when it ends
      // a run of capitals ("OGrp"), so runs like "SFS" stay one word.
      if (isUpper(c) && i > 0 &&
          (isLower(name[i - 1]) ||
           (isUpper(name[i - 1]) && i + 1 < name.size() && isLower(name[i + 1]))))
        separate();
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      continue;
    }
    const char* word = c == '*'   ? "star"
                       : c == '@' ? "at"
                       : c == '&' ? "and"
                       : c == '%' ? "pct"
                                  : "";
    separate();
    if (*word != '\0') {
      out += word;
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "value" : out;
}

std::string TableToTsv(const TableCells& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out += '\t';
      for (char ch : row[c]) out += ch == '\t' || ch == '\n' || ch == '\r' ? ' ' : ch;
    }
    out += '\n';
  }
  return out;
}

TidyTableBuilder::TidyTableBuilder(std::vector<std::string> keyColumns)
    : keyColumns_(std::move(keyColumns)) {}

void TidyTableBuilder::StartRow(std::vector<std::string> keys) {
  if (keys.size() < keyColumns_.size()) keys.resize(keyColumns_.size(), "all");
  const auto [it, added] = rowByKeys_.emplace(keys, rows_.size());
  if (added) rows_.push_back(Row{keys, {}, {}});
  current_ = &rows_[it->second];
  current_->seen.clear();
}

void TidyTableBuilder::SetText(const std::string& name, const std::string& text) {
  if (current_ == nullptr) return;
  const int occurrence = ++current_->seen[name];
  const std::pair<std::string, int> column{name, occurrence};
  auto it = std::find(columns_.begin(), columns_.end(), column);
  if (it == columns_.end()) it = columns_.insert(columns_.end(), column);
  current_->cells[static_cast<int>(it - columns_.begin())] = text;
}

void TidyTableBuilder::Set(const std::string& name, double value, bool isInt, bool defined) {
  std::string text;
  if (defined && !std::isnan(value))
    text = isInt ? std::to_string(std::llround(value)) : FormatSignificant(value);
  SetText(name, text);
}

TableCells TidyTableBuilder::Build() const {
  TableCells table;
  std::vector<std::string> header;
  std::set<std::string> used;
  auto unique = [&](const std::string& name) {
    std::string candidate = name;
    for (int k = 2; used.contains(candidate); ++k) candidate = name + "_" + std::to_string(k);
    used.insert(candidate);
    return candidate;
  };
  for (const std::string& k : keyColumns_) header.push_back(unique(SnakeCaseName(k)));
  for (const auto& [name, occurrence] : columns_) header.push_back(unique(SnakeCaseName(name)));
  table.push_back(std::move(header));
  for (const Row& r : rows_) {
    std::vector<std::string> cells = r.keys;
    cells.resize(keyColumns_.size() + columns_.size());
    for (const auto& [c, text] : r.cells)
      cells[keyColumns_.size() + static_cast<std::size_t>(c)] = text;
    table.push_back(std::move(cells));
  }
  return table;
}
