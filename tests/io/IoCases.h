// SPDX-License-Identifier: GPL-3.0-or-later
// Table rows of the reader tests: a text, the rows read and the messages it gives; regions
// compared as one value each.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "io/TextFormatSupport.h"

// Rows as a list of pairs or as ParseRows takes them ("" for none), so that a table row can
// be written on one line.
struct RowList : Rows {
  using Rows::Rows;
  RowList(const Rows& rows) : Rows(rows) {}
  RowList(const char* text) : Rows(ParseRows(text)) {}
};

// Messages: a list, or a single one as a plain string.
struct MessageList : std::vector<std::string> {
  using std::vector<std::string>::vector;
  MessageList(std::string one) : std::vector<std::string>{std::move(one)} {}
  MessageList(const char* one) : MessageList(std::string(one)) {}
};
inline const MessageList kNoMessages;

// A text and what its reader makes of it; cut-short errors are counted as such.
struct TextCase {
  const char* what;
  std::string text;
  RowList rows;
  bool ok = true;
  MessageList errors = {}, notices = {};
};

// Reads text into rows; returns the reader's answer.
using RowsReader = std::function<bool(const std::string& text, RecordingServices& svc, Rows& rows)>;

template <typename Reader>
RowsReader DatasetRows(const char* fileName, Reader reader) {
  return [=](const std::string& text, RecordingServices& svc, Rows& rows) {
    TDataSeq ds(svc);
    ReadContext ctx(svc, fileName);
    const bool ok = reader(MemorySource(text), ctx, ds);
    rows = RowsOf(ds);
    return ok;
  };
}

inline void ExpectCases(const RowsReader& read, const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingServices svc;
    Rows rows;
    EXPECT_EQ(read(c.text, svc, rows), c.ok);
    EXPECT_EQ(rows, static_cast<const Rows&>(c.rows));
    EXPECT_EQ(svc.messages.errors, static_cast<const std::vector<std::string>&>(c.errors));
    EXPECT_EQ(svc.messages.notices, static_cast<const std::vector<std::string>&>(c.notices));
    int cut = 0;
    for (const std::string& e : c.errors) cut += e.find(" is cut short at line ") != e.npos;
    EXPECT_EQ(svc.messages.CutShortCount(), cut);
  }
}

// A region as the tests compare it.
struct Reg {
  int start, end, kind, codonPos;
  bool reverse;
  bool operator==(const Reg&) const = default;
  friend void PrintTo(const Reg& r, std::ostream* os) {
    *os << r.start << ".." << r.end << " kind " << r.kind << " codon " << r.codonPos
        << (r.reverse ? " reverse" : "");
  }
};

// In stored order.
inline std::vector<Reg> RegsOf(const TSeq& s) {
  std::vector<Reg> out;
  for (const TRegion& r : s.regions)
    out.push_back({r.regStart, r.regEnd, r.regType, r.codonPos, r.regReverse});
  return out;
}
