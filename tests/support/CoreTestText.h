// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of report texts for the core tests: several parts at once, each missing one named.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/TestText.h"

inline void ExpectHasAll(const std::string& text, std::initializer_list<std::string> parts) {
  for (const std::string& part : parts) EXPECT_TRUE(Has(text, part)) << part << "\nin\n" << text;
}
