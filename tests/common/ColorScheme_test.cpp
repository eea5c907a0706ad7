// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ColorScheme.h"

#include <gtest/gtest.h>

#include <set>

TEST(DefaultColorScheme, DefaultsAndTheMainMenuOffersSixteenColourSlots) {
  const ColorScheme s = DefaultColorScheme();
  // A green, T red, G black, C blue, other letters maroon, exons purple, SNPs yellow.
  EXPECT_EQ(std::vector<int>({s[kLetterAColor], s[kLetterTColor], s[kLetterGColor],
                              s[kLetterCColor], s[kOtherLetterColor], s[kBackgroundColor],
                              s[kExonColor], s[kSnpColor], s[kIndelColor]}),
            (std::vector<int>{0x008000, 0xFF0000, 0x000000, 0x0000FF, 0x800000, 0xFFFFFF, 0x800080,
                              0xFFFF00, 0x808080}));
  EXPECT_EQ(std::vector<int>(&s[kFirstMetricSlot], &s[kFirstMetricSlot] + 8),
            (std::vector<int>{5, 5, 7, 7, 5, 5, 5, 3}));
  const int c = RgbColor(12, 34, 56);
  EXPECT_EQ(std::vector<int>({RedOf(c), GreenOf(c), BlueOf(c)}), (std::vector<int>{12, 34, 56}));
  std::set<int> slots;
  for (const auto& item : MainColorMenuItems()) {
    EXPECT_LT(item.slot, kFirstMetricSlot) << item.caption;
    slots.insert(item.slot);
  }
  EXPECT_EQ(slots.size(), 16u);
  EXPECT_EQ(slots.count(kSelectedSeqColor), 0u);  // only the editor window offers it
}
