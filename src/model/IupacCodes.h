// SPDX-License-Identifier: GPL-3.0-or-later
// IUPAC nucleotide codes as sets of bases, one bit each: A 1, C 2, G 4, T (or U) 8.
#pragma once
#include <cstdint>

// The bases an upper-case IUPAC letter stands for; 0 for a gap or any other character.
std::uint8_t BaseMask(char c);
// The letter of a set of bases; 'N' for the empty set and for all four.
char IupacOfMask(std::uint8_t mask);
