// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"

const char* TestDataDir() {
  return NODRIX_TEST_DATA_DIR;
}

const char* BinaryDir() {
  return NODRIX_BINARY_DIR_PATH;
}
