// SPDX-License-Identifier: GPL-3.0-or-later
// Tidy tables for scripts and spreadsheets: one header row of unique snake_case names, one row
// per record, an empty cell for an undefined value, written tab-separated with LF line ends.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/NumberFormat.h"
#include "common/ReportText.h"

// "Pi_per_nucl. all mutations" -> "pi_per_nucl_all_mutations", "SeqNumber" -> "seq_number",
// "Kst* over all groups" -> "kst_star_over_all_groups", "Theta @ coding" -> "theta_at_coding".
std::string SnakeCaseName(std::string_view name);

// Cells joined by tabs, rows ended by LF; a tab or line break inside a cell becomes a blank.
std::string TableToTsv(const TableCells& rows);

// Builds a tidy table from rows that name their own columns. A row is found again by its key
// cells, so values of one record may come in several passes. A column is known by its name and
// by which occurrence of that name in the row it is (a name given twice makes two columns).
class TidyTableBuilder {
 public:
  explicit TidyTableBuilder(std::vector<std::string> keyColumns);
  // The row with these key cells (made at the end when new); then Set its values in order. The
  // key columns left out are "all" (a group's totals beside the rows of its sequences).
  void StartRow(std::vector<std::string> keys);
  void Set(const std::string& name, double value, bool isInt, bool defined = true);
  void SetText(const std::string& name, const std::string& text);
  [[nodiscard]] bool Empty() const { return rows_.empty(); }
  // Key columns first, then the value columns in the order they first came; names snake_case,
  // made unique with "_2", "_3" ...
  [[nodiscard]] TableCells Build() const;

 private:
  struct Row {
    std::vector<std::string> keys;
    std::map<int, std::string> cells;  // by column index
    std::map<std::string, int> seen;   // occurrences of each name so far in this row
  };
  std::vector<std::string> keyColumns_;
  std::vector<std::pair<std::string, int>> columns_;  // name, occurrence
  std::vector<Row> rows_;
  std::map<std::vector<std::string>, std::size_t> rowByKeys_;
  Row* current_ = nullptr;
};
