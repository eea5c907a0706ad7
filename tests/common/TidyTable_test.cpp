// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TidyTable.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SnakeCaseName, ColumnNamesOfTheAnalysesBecomeSnakeCase) {
  struct Case {
    const char* name;
    const char* snake;
  };
  for (const Case& c :
       {Case{"SeqNumber", "seq_number"}, Case{"Hapl.num", "hapl_num"}, Case{"SD(Hd)", "sd_hd"},
        Case{"P(MWU_4_SFS):", "p_mwu_4_sfs"},
        Case{"Theta_per_seq. @  1st codon positions", "theta_per_seq_at_1st_codon_positions"},
        Case{"StDev(Pi_per_nucl. )all mutations", "st_dev_pi_per_nucl_all_mutations"},
        Case{"Kst* over all groups", "kst_star_over_all_groups"},
        Case{"K(JC)frmOGrp@1&2CdnPos", "k_jc_frm_o_grp_at_1_and_2cdn_pos"},
        Case{"Dxy for groups a & b", "dxy_for_groups_a_and_b"}, Case{"()", "value"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SnakeCaseName(c.name), c.snake);
  }
}

TEST(TidyTableBuilder, RowsMergeByKeyNamesStayUniqueAndUndefinedCellsStayEmpty) {
  TidyTableBuilder b({"dataset", "group"});
  b.StartRow({"d1", "all"});
  b.Set("Theta @ coding", 1.5, false);
  b.Set("Theta @ coding", 2, false);  // the same name twice: a column of its own
  b.Set("theta_at_coding_2", 7, true);
  b.Set("Tajima_D", -100, false, false);
  b.StartRow({"d1", "g1"});
  b.Set("SegrS", 3, true);
  b.StartRow({"d1", "all"});  // a second pass over the first row
  b.Set("SegrS", 4, true);
  b.Set("Pi", std::nan(""), false);
  b.Set("Pi", 1.0 / 3, false);
  const TableCells t = b.Build();
  EXPECT_EQ(t, (TableCells{{"dataset", "group", "theta_at_coding", "theta_at_coding_2",
                            "theta_at_coding_2_2", "tajima_d", "segr_s", "pi", "pi_2"},
                           {"d1", "all", "1.5", "2", "7", "", "4", "", "0.333333"},
                           {"d1", "g1", "", "", "", "", "3", "", ""}}));
  EXPECT_EQ(TableToTsv({{"a b", "c\td"}, {"1"}}), "a b\tc d\n1\n");
}

TEST(FormatSignificant, SixSignificantDigitsWithoutTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{0.107325632730505, "0.107326"}, Case{2, "2"}, Case{-0.0, "0"},
                        Case{1234567, "1.23457e+06"}, Case{1.5e-7, "1.5e-07"}, Case{0.5, "0.5"},
                        Case{INFINITY, "inf"}, Case{std::nan(""), ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatSignificant(c.value), c.text);
  }
}
