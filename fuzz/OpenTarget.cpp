// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of one format code (NODRIX_FUZZ_CODE, set per target in CMakeLists.txt) through
// the open dispatcher, then the writer of what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "OpenFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reading must never write beside its input: a file there is a finding like a crash.
  if (!FuzzOpen(NODRIX_FUZZ_CODE, std::string_view(reinterpret_cast<const char*>(data), size)))
    std::abort();
  return 0;
}
