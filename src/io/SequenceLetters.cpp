// SPDX-License-Identifier: GPL-3.0-or-later
// Sequence letters of the text readers.
#include "io/SequenceLetters.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<bool, 256> LetterTable(bool withMarks) {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("ACGTUNRYSWKMBDHV")) {
    table[static_cast<unsigned char>(c)] = true;
    table[static_cast<unsigned char>(c - 'A' + 'a')] = true;
  }
  if (withMarks)
    for (const char c : std::string_view("-?.~*")) table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr std::array<bool, 256> kNucleotides = LetterTable(false);
constexpr std::array<bool, 256> kLetters = LetterTable(true);

}  // namespace

bool IsNucleotideCode(char c) {
  return kNucleotides[static_cast<unsigned char>(c)];
}

bool IsSequenceLetter(char c) {
  return kLetters[static_cast<unsigned char>(c)];
}

std::size_t FindBadLetter(std::string_view letters) {
  for (std::size_t i = 0; i < letters.size(); ++i)
    if (!IsSequenceLetter(letters[i])) return i;
  return std::string_view::npos;
}

std::string DescribeByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u > 32 && u < 127) return std::string("'") + c + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", u);
  return std::string("byte ") + hex;
}

bool SequenceLetters::Sound(std::string_view letters, int line, std::size_t column) {
  if (refused_) return false;
  const std::size_t bad = FindBadLetter(letters);
  if (bad == std::string_view::npos) return true;
  return Refuse(letters, bad,
                "line " + std::to_string(line) + ", column " + std::to_string(column + bad));
}

bool SequenceLetters::SoundAt(std::string_view letters, const std::string& place) {
  if (refused_) return false;
  const std::size_t bad = FindBadLetter(letters);
  if (bad == std::string_view::npos) return true;
  return Refuse(letters, bad, place + ", letter " + std::to_string(bad + 1));
}

bool SequenceLetters::Refuse(std::string_view letters, std::size_t bad, const std::string& place) {
  refused_ = true;
  messages_.ReportRefused(file_ + ", " + place + ": " + DescribeByte(letters[bad]) +
                          " is not a sequence letter");
  return false;
}

void SequenceLetters::Keep(std::string& letters) {
  for (char& c : letters)
    if (!IsSequenceLetter(c)) {
      c = 'N';
      ++replaced_;
    }
}

void SequenceLetters::ReportReplaced() {
  if (replaced_ == 0) return;
  messages_.ReportError(file_ + ": " + std::to_string(replaced_) +
                        (replaced_ == 1 ? " character that is not a sequence letter was"
                                        : " characters that are not sequence letters were") +
                        " read as N");
  replaced_ = 0;
}
