// SPDX-License-Identifier: GPL-3.0-or-later
// What the grid shows: colours, region display list, dotted view, labels and hint text.
#include "editor/GridPaintRules.h"

#include <gtest/gtest.h>

#include <tuple>

#include "model/ModelChecks.h"
#include "support/RecordingServices.h"

TEST(GridRegionDisplay, DefaultListSlotsAndBandHeights) {
  const auto display = DefaultRegionDisplay();
  ASSERT_EQ(display.size(), 24u);
  EXPECT_TRUE(display[0].shown);  // then the kinds by file code
  EXPECT_EQ(Ints({display[0].kind, display[1].kind, display[11].kind, display[23].kind}),
            (Ints{kRegSequence, kRegCds, kRegPrimer, kRegRRna}));
  const auto shown = ShownKinds(display);
  for (int k : {kRegCds, kRegNoncoding, kRegIntron, kRegExon, kRegOrf, kRegSnp, kRegHetSnp,
                kRegGene, kRegTRna, kRegRRna, kRegSequence})
    EXPECT_TRUE(shown[static_cast<std::size_t>(k)]) << k;
  for (int k : {kRegPrimer, kRegPromotor, kRegRepeat, kRegMisc, kRegIndel, kRegStartCodon})
    EXPECT_FALSE(shown[static_cast<std::size_t>(k)]) << k;
  const auto all = ShownKinds(AllShownRegionDisplay());
  EXPECT_TRUE(all[kRegPrimer]);
  EXPECT_FALSE(all[kRegStartCodon]);  // file code 24 is not in the list
  const std::tuple<int, char, bool, int> cases[] = {
      {kSeqDna, 'a', true, kLetterAColor},     {kSeqDna, 'C', true, kLetterCColor},
      {kSeqRna, 'g', true, kLetterGColor},     {kSeqRna, 'U', true, kLetterTColor},
      {kSeqSnp, 't', true, kLetterTColor},     {kSeqDna, 'N', true, kOtherLetterColor},
      {kSeqDna, '-', true, kOtherLetterColor}, {kSeqProtein1, 'A', true, -1},
      {kSeqDna, 'A', false, kDisabledSeqColor}};
  for (auto [type, letter, enabled, slot] : cases)
    EXPECT_EQ(LetterColorSlot(type, letter, enabled), slot) << type << letter << enabled;
  const ColorScheme scheme = DefaultColorScheme();
  const std::pair<int, int> slots[] = {
      {kRegCds, kCodingColor},       {kRegOrf, kCodingColor},     {kRegNoncoding, kNoncodingColor},
      {kRegIntron, kIntronColor},    {kRegExon, kExonColor},      {kRegPrimer, kPrimerColor},
      {kRegSequence, kSeqLineColor}, {kRegGene, kMiscRegionColor}};
  for (auto [kind, slot] : slots) EXPECT_EQ(RegionColorSlot(kind), slot) << kind;
  const std::pair<int, int> heights[] = {
      {kRegCds, 7}, {kRegExon, 7}, {kRegIntron, 5}, {kRegPrimer, 5}, {kRegSnp, 5}};
  for (auto [kind, height] : heights) EXPECT_EQ(RegionBandHeight(kind, scheme), height) << kind;
}

TEST(GridRegionLabel, LabelsDotsHintsAndOverviewLetters) {
  TRegion r = MakeRegion(1, 10, kRegExon);
  EXPECT_EQ(RegionLabel(r), "Exon");
  r.regName = " exon ";
  EXPECT_EQ(RegionLabel(r), "Exon");
  r.regName = "exon 2";
  EXPECT_EQ(RegionLabel(r), "Exon: exon 2");
  EXPECT_EQ(
      Ints({RegionLabelIndent(kRegExon), RegionLabelIndent(kRegGene), RegionLabelIndent(kRegCds)}),
      (Ints{18, 40, 1}));
  EXPECT_TRUE(IsDottedLetter(2, 'a', 'A'));
  EXPECT_FALSE(IsDottedLetter(2, 'a', 'G'));
  EXPECT_FALSE(IsDottedLetter(1, 'a', 'A'));  // the first row itself
  EXPECT_FALSE(IsDottedLetter(3, 'a', 0));    // first row has no letter in that column
  RecordingServices svc;
  TDataSeq ds{svc};
  TSeq& s = AddRow(ds, "s1", "ACGTACGTAC");
  TRegion cds = MakeRegion(2, 9, kRegCds, 1);
  s.AddRegion(cds);
  TRegion snp = MakeRegion(4, 4, kRegSnp);
  snp.regName = "rs12";
  snp.regComment = "A/G";
  s.AddRegion(snp);
  const ColorScheme scheme = DefaultColorScheme();
  // Row 23 high: a CDS band of 7 spans y 8..14, an SNP band of 5 spans y 9..13.
  EXPECT_EQ(GridHintText(&ds, 1, 4, 11, 23, scheme), "SNP[4:4] \"rs12\", A/G");
  EXPECT_EQ(GridHintText(&ds, 1, 4, 8, 23, scheme), "CDS[2:9]");
  EXPECT_EQ(GridHintText(&ds, 1, 4, 2, 23, scheme), "\"T\", pos=4");
  EXPECT_EQ(GridHintText(&ds, 1, 10, 11, 23, scheme), "\"C\", pos=10");
  EXPECT_EQ(GridHintText(&ds, 1, 11, 11, 23, scheme), "DataSet window");
  s.quality = std::vector<std::uint8_t>(10, 30);
  EXPECT_EQ(GridHintText(&ds, 1, 1, 2, 23, scheme), "\"A\", pos=1 Quality = 30");
  EXPECT_EQ(GridHintText(nullptr, 1, 1, 2, 23, scheme),
            "To add sequences to this window right-click on it and use menu Open");
  TSeq reference("r", "ACGTACGT");
  TSeq row("s", "ACGTAGGT");  // differs at column 6
  // Many columns per pixel: a letter that differs from the first row wins, so a variable column
  // shows however far the view is zoomed out; shifts and gaps are honoured.
  TSeq shifted("t", "--tTACG");
  shifted.columnShift = 2;  // letters from column 3; columns 3..4 are gaps
  const TSeq lower("u", "acgt");
  // The reference row itself; before the shifted row starts; column 5 of it: t against A;
  // column 6: T against C.
  const std::tuple<const TSeq*, const TSeq*, int, int, char> cases[] = {
      {&row, &reference, 1, 4, 'A'},       {&row, &reference, 5, 8, 'G'},
      {&row, &reference, 6, 6, 'G'},       {&row, nullptr, 5, 8, 'A'},
      {&reference, &reference, 5, 8, 'A'}, {&shifted, &reference, 1, 2, 0},
      {&shifted, &reference, 3, 4, '-'},   {&shifted, &reference, 3, 6, 't'},
      {&shifted, &reference, 6, 6, 'T'},   {&lower, &reference, 1, 4, 'a'}};
  for (auto [seq, ref, from, to, want] : cases)
    EXPECT_EQ(OverviewLetter(*seq, ref, from, to), want)
        << seq->seqName << " " << from << ".." << to;
}
