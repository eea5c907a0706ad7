// SPDX-License-Identifier: GPL-3.0-or-later
// Where the tests find their input files (tests/data) and the programs built beside them. The
// folders are compiled into one file only, so every other test compiles alike in any clone of
// the project and a compiler cache made by one clone serves the others.
#pragma once

[[nodiscard]] const char* TestDataDir();
[[nodiscard]] const char* BinaryDir();

#define NODRIX_TEST_DATA (TestDataDir())
#define NODRIX_BINARY_DIR (BinaryDir())
