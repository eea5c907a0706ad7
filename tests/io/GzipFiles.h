// SPDX-License-Identifier: GPL-3.0-or-later
// Compressed copies of test files, written through htslib's BGZF layer.
#pragma once
#include <gtest/gtest.h>
#include <htslib/bgzf.h>

#include <string>
#include <string_view>

// mode "wg": gzip; "w": bgzip; "wu": bgzip blocks stored without compression.
inline void WriteCompressed(const std::string& path, std::string_view text, const char* mode) {
  BGZF* f = bgzf_open(path.c_str(), mode);
  ASSERT_NE(f, nullptr) << path;
  EXPECT_EQ(bgzf_write(f, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(bgzf_close(f), 0);
}
