// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli convert from ms output into the population-genetics formats.
#include <gtest/gtest.h>

#include <string>

#include "CliRun.h"
#include "support/TestPaths.h"

TEST(Nodrix3Cli, ConvertReadsScrmOutputAndWritesPopGenFormats) {
  TestFolder dir("cli_popgen");
  const std::string ms = std::string(NODRIX_TEST_DATA) + "/ms/scrm_I2.ms";
  // Detected without --from; the first run is the current dataset.
  CliRun r = Cli("convert --ms-header " + ms + " " + dir.File("o.ms"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = TestFolder::Read(dir.File("o.ms"));
  EXPECT_TRUE(out.starts_with("ms 5 1 -t ")) << out;
  EXPECT_TRUE(Contains(out, "\r\nsegsites: 18\r\n"));
  // Positions stay in (0, 1); each row carries 1 for the minority letter.
  EXPECT_TRUE(Contains(out, "\r\npositions: 0.10951095 "));
  EXPECT_TRUE(
      Contains(out, "\r\n000000000000000001\r\n000000000000000001\r\n010000000000000000\r\n"));

  r = Cli("convert --from ms --format bayescan " + ms + " " + dir.File("b.txt"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      TestFolder::Read(dir.File("b.txt")).starts_with("[loci]=2\r\n\r\n[populations]=2\r\n"));

  r = Cli("convert --format hka --tajima-d " + ms + " " + dir.File("h.hka"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      Contains(TestFolder::Read(dir.File("h.hka")), "\r\n2\r\nGroup_1 Group_2\r\nRun_1 1 "));
  // scrm_I2.ms without the last line of its second run: one run is whole, the other is cut.
  TestFolder dir2("cli_cut");
  std::string text = TestFolder::Read(std::string(NODRIX_TEST_DATA) + "/ms/scrm_I2.ms");
  text.erase(text.rfind('\n', text.size() - 2) + 1);
  const std::string path = dir2.Write("cut.ms", text);
  CliRun r2 = Cli("info " + path, dir2);
  EXPECT_EQ(r2.status, 1);
  EXPECT_TRUE(Contains(r2.err, path + " is cut short at line ")) << r2.err;
  EXPECT_TRUE(Contains(r2.err, "--keep-partial")) << r2.err;
  r2 = Cli("info --keep-partial " + path, dir2);
  EXPECT_EQ(r2.status, 0) << r2.err;
  EXPECT_TRUE(Contains(r2.err, path + " is cut short at line ")) << r2.err;
  EXPECT_TRUE(Contains(r2.out, "Run_1")) << r2.out;
  EXPECT_FALSE(Contains(r2.out, "Run_2")) << r2.out;
}
