// SPDX-License-Identifier: GPL-3.0-or-later
// The letters a text reader may take into a sequence, and the one check every reader of
// reads, tables, assemblies and SNP files runs on the letters it takes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "common/Services.h"

// IUPAC nucleotide codes ACGTUNRYSWKMBDHV, either case.
[[nodiscard]] bool IsNucleotideCode(char c);
// A nucleotide code, the gap '-', or one of the marks for an unknown or padded place: '?',
// '.', '~', '*'.
[[nodiscard]] bool IsSequenceLetter(char c);
// Offset of the first byte of letters that is not a sequence letter; npos when none.
[[nodiscard]] std::size_t FindBadLetter(std::string_view letters);
// "'x'" for a printable character, "byte 0x01" for any other.
[[nodiscard]] std::string DescribeByte(char c);

// The letters one file gives. A reader that refuses a file over a bad letter asks Sound: the
// first bad letter is reported, "FILE, line N, column C: 'x' is not a sequence letter", as a
// refusal (IMessages::ReportRefused), so that the open dispatcher takes back all the file
// added; later checks of the same file stay silent and fail. A reader that by its definition
// keeps unknown letters calls Keep, which makes each bad letter 'N', and ReportReplaced once
// at the end.
class SequenceLetters {
 public:
  SequenceLetters(IMessages& messages, std::string file)
      : messages_(messages), file_(std::move(file)) {}

  // letters start in column `column` (1-based) of line `line`.
  [[nodiscard]] bool Sound(std::string_view letters, int line, std::size_t column);
  // letters is a piece of lineText: the column is where it lies in the line.
  [[nodiscard]] bool SoundIn(std::string_view letters, int line, std::string_view lineText) {
    return Sound(letters, line, static_cast<std::size_t>(letters.data() - lineText.data()) + 1);
  }
  // Where a file has no lines to speak of (an XML element's text): place names the element.
  [[nodiscard]] bool SoundAt(std::string_view letters, const std::string& place);

  void Keep(std::string& letters);
  // "FILE: n characters that are not sequence letters were read as N", when there were any.
  void ReportReplaced();

  [[nodiscard]] bool Refused() const { return refused_; }
  [[nodiscard]] long long Replaced() const { return replaced_; }

 private:
  bool Refuse(std::string_view letters, std::size_t bad, const std::string& place);
  IMessages& messages_;
  std::string file_;
  bool refused_ = false;
  long long replaced_ = 0;
};
