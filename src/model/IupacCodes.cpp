// SPDX-License-Identifier: GPL-3.0-or-later
// IUPAC nucleotide codes as sets of bases.
#include "model/IupacCodes.h"

// The bases an upper-case IUPAC letter stands for, one bit each (A 1, C 2, G 4, T or U 8);
// 0 for a gap or any other character, which no site letter matches.
std::uint8_t BaseMask(char c) {
  switch (c) {
    case 'A':
      return 1;
    case 'C':
      return 2;
    case 'G':
      return 4;
    case 'T':
    case 'U':
      return 8;
    case 'R':
      return 1 | 4;
    case 'Y':
      return 2 | 8;
    case 'S':
      return 2 | 4;
    case 'W':
      return 1 | 8;
    case 'K':
      return 4 | 8;
    case 'M':
      return 1 | 2;
    case 'B':
      return 2 | 4 | 8;
    case 'D':
      return 1 | 4 | 8;
    case 'H':
      return 1 | 2 | 8;
    case 'V':
      return 1 | 2 | 4;
    case 'N':
      return 15;
    default:
      return 0;
  }
}

char IupacOfMask(std::uint8_t mask) {
  static constexpr char kCode[16] = {'N', 'A', 'C', 'M', 'G', 'R', 'S', 'V',
                                     'T', 'W', 'Y', 'H', 'K', 'D', 'B', 'N'};
  return kCode[mask & 15];
}
