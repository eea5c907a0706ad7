// SPDX-License-Identifier: GPL-3.0-or-later
// The index of a base in the aligners' score tables and word codes.
#pragma once

// 0..3 for A, C, G, T/U of either case, -1 for anything else.
[[nodiscard]] constexpr int BaseIndex(char c) {
  switch (c) {
    case 'A':
    case 'a':
      return 0;
    case 'C':
    case 'c':
      return 1;
    case 'G':
    case 'g':
      return 2;
    case 'T':
    case 't':
    case 'U':
    case 'u':
      return 3;
    default:
      return -1;
  }
}
