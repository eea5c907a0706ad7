// SPDX-License-Identifier: GPL-3.0-or-later
// Translation of datasets: frames, output spacing, ORF report and the file output. Proteins
// worked out by hand from the standard code.
#include "editor/Translation.h"

#include <gtest/gtest.h>

#include <tuple>

#include "../io/IoTestFiles.h"
#include "../model/DatasetBuilders.h"
#include "../support/RecordingServices.h"
#include "model/ModelChecks.h"

namespace {

const std::string kCrLf = "\r\n";
const std::string kDashes(35, '-');

struct Fixture {
  RecordingServices svc;
  TDataSeq ds{svc.services};
  Fixture() { AddRow(ds, "S", "atggcctaaggg"); }
  TranslateOutput Run(TranslateOptions opt) {
    opt.allSeqs = true;
    return TranslateDataset(ds, svc.genCode, opt, svc.services);
  }
};

TEST(TranslateDataset, OneThreeOrSixFramesSpacedUnderTheirCodonsWithOrfsAlsoIntoAFile) {
  Fixture f;
  TranslateOptions opt;
  opt.findOrfs = true;
  opt.minOrf = 1;
  // The stretch MA is an ORF; G (length 1) is not longer than the minimum.
  const std::string orf =
      "ORF(aa pos): 1 - 2; length = 2; ORF(nucl pos): 1 - 6; length = 6" + kCrLf;
  const std::string report = "Reports ORFs longer than 1 amino acids" + kCrLf + kDashes + kCrLf +
                             "Sequence: S" + kCrLf + kCrLf + "Forward: " + kCrLf + "Frame 1" +
                             kCrLf + orf;
  TranslateOutput one = f.Run(opt);
  ASSERT_EQ(one.dataset->Count(), 1);
  EXPECT_EQ(one.dataset->NameAt(1), "pS");
  EXPECT_EQ(one.dataset->SeqAt(1)->letters, "MA*G");
  EXPECT_EQ(one.dataset->SeqAt(1)->seqType, kSeqProtein1);
  EXPECT_EQ(one.report, report);
  opt.threeLetter = true;
  TranslateOutput three = f.Run(opt);
  EXPECT_EQ(three.dataset->SeqAt(1)->letters, "MetAla***Gly");
  EXPECT_EQ(three.dataset->SeqAt(1)->seqType, kSeqProtein3);
  EXPECT_EQ(three.report, report);
  EXPECT_EQ(f.ds.SeqAt(1)->letters, "atggcctaaggg");  // the source is never changed
  Fixture g;
  TestFolder dir("translate");
  TranslateOptions gopt;
  gopt.frames = 3;
  gopt.toFile = true;
  gopt.outFile = dir.File("translation.txt");
  gopt.findOrfs = true;
  gopt.minOrf = 1;
  gopt.addOrfs = true;
  TranslateOutput gout = g.Run(gopt);
  EXPECT_EQ(std::tuple(gout.ok, gout.dataset->Count()), std::tuple(true, 0));
  EXPECT_EQ(
      TestFolder::Read(gopt.outFile),
      ">ORFs_in_S\r\natggcctaaggg\r\n>pSfr1\r\nMA*G\r\n>pSfr2\r\n-WPK\r\n>pSfr3\r\n--GLR\r\n");
  gopt.toFile = false;
  gout = g.Run(gopt);
  ASSERT_EQ(gout.dataset->NameAt(1), "ORFs_in_S");
  EXPECT_FALSE(gout.dataset->SeqAt(1)->regions.empty());
  Fixture t;
  t.ds.SeqAt(1)->columnShift = 4;
  TranslateOptions topt;
  topt.frames = 3;
  topt.showCDna = true;
  TranslateOutput tout = t.Run(topt);
  // tgg cct aag (two letters left over) and ggc cta agg.
  EXPECT_EQ(RowNames(*tout.dataset), (Names{"S", "pSfr1", "pSfr2", "pSfr3"}));
  EXPECT_EQ(RowLetters(*tout.dataset),
            (Names{"atggcctaaggg", "M--A--*--G--", "-W--P--K--", "--G--L--R--"}));
  EXPECT_EQ(tout.dataset->SeqAt(3)->columnShift, 4);
  Fixture tg;
  TranslateOptions tgopt;
  tgopt.frames = 6;
  TranslateOutput tgout = tg.Run(tgopt);
  ASSERT_EQ(tgout.dataset->Count(), 6);
  // Reverse complement cccttaggccat: ccc tta ggc cat, cct tag gcc, ctt agg cca.
  EXPECT_EQ(tgout.dataset->NameAt(4), "pSfr4");
  EXPECT_EQ(RowLetters(*tgout.dataset), (Names{"MA*G", "WPK", "GLR", "PLGH", "P*A", "LRP"}));
  const auto reverse = tgout.report.find("Reverse: ");
  ASSERT_NE(reverse, std::string::npos);
  EXPECT_LT(tgout.report.find("Frame 3"), reverse);
  EXPECT_GT(tgout.report.find("Frame 4"), reverse);
  RecordingServices svc;
  TDataSeq ds(svc.services);
  AddRow(ds, "T", "a");
  TranslateOptions sopt;
  sopt.allSeqs = true;
  sopt.frames = 3;
  TranslateOutput out = TranslateDataset(ds, svc.genCode, sopt, svc.services);
  EXPECT_EQ(RowLetters(*out.dataset), (Names{"", "", ""}));
  // A full dataset refuses the rest, told once.
  svc.settings.maxSeqPerDataset = 2;
  out = TranslateDataset(ds, svc.genCode, sopt, svc.services);
  EXPECT_EQ(out.dataset->Count(), 2);
  EXPECT_EQ(svc.messages.errors,
            Lines("Exceeded maxSeqNum (2): 1 sequences have not been added to dataset Dataset"));
  // Three-letter stops end stretches; "???" does not.
  const std::vector<OrfHit> orfs = FindOrfs("***Met???Ala***", true, 1, 2);
  ASSERT_EQ(orfs.size(), 1u);
  EXPECT_EQ(OrfLine(orfs[0]),
            "ORF(aa pos): 2 - 4; length = 3; ORF(nucl pos): 6 - 14; length = 9" + kCrLf);
  // Frame 5 of atggcctaaggg reads cct in cccttaggccat at 2..4: forward letters 9..11 (agg).
  const TRegion r = OrfRegion(FindOrfs("P*A", false, 0, 1)[0], 5, 12);
  EXPECT_EQ(std::tuple(r.regStart, r.regEnd), std::tuple(9, 11));
  EXPECT_TRUE(r.regReverse);
  EXPECT_EQ(r.regType, kRegOrf);
  EXPECT_EQ(std::tuple(MinOrfFromText("12"), MinOrfFromText("12a")), std::tuple(12, 100));
  Fixture cf;
  AddRow(cf.ds, "U", "tttaaa");
  cf.ds.currentRow = 2;
  TranslateOptions copt2;  // "Selected"
  TranslateOutput cur = TranslateDataset(cf.ds, cf.svc.genCode, copt2, cf.svc.services);
  EXPECT_EQ(std::tuple(cur.translated, RowNames(*cur.dataset)), std::tuple(1, Names{"pU"}));
  EXPECT_EQ(cur.dataset->SeqAt(1)->letters, "FK");
  Fixture cc;
  TSeq& cs = *cc.ds.SeqAt(1);
  cs.AddRegion(MakeRegion(2, 6, kRegCds, 3));    // tggcc: first whole codon at ggc
  cs.AddRegion(MakeRegion(10, 12, kRegCds, 1));  // ggg
  TranslateOptions ccopt;
  ccopt.regions = TranslateRegions::Coding;
  // tggcc + ggg, cut by one letter: ggc cgg g.
  EXPECT_EQ(cc.Run(ccopt).dataset->SeqAt(1)->letters, "GR");
  cs.selStart = 4;
  cs.selLength = 6;  // gcctaa
  ccopt.regions = TranslateRegions::Selected;
  EXPECT_EQ(cc.Run(ccopt).dataset->SeqAt(1)->letters, "A*");
  ccopt.regions = TranslateRegions::Unselected;  // atg ggg
  EXPECT_EQ(cc.Run(ccopt).dataset->SeqAt(1)->letters, "MG");
}

}  // namespace
