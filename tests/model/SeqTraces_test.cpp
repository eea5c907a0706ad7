// SPDX-License-Identifier: GPL-3.0-or-later
// Trace helpers, restriction site search and gap patterns of TSeq.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "common/EnzymeList.h"
#include "model/ModelChecks.h"
#include "model/tsequnit.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"
#include "support/TestText.h"

namespace {

using Channel = std::vector<std::uint16_t>;

TRenzyme Enzyme(std::string name, std::string site, int cut, bool on = true) {
  TRenzyme e;
  e.name = std::move(name);
  e.site = std::move(site);
  e.cutOffset = cut;
  e.enabled = on;
  return e;
}

}  // namespace

TEST(TSeqFindRestrictionSites, MarksEveryHitAPlainScanFindsAndClearsEarlierMarks) {
  TSeq s("s", "aGAATTCxxGAATTC");
  std::string report;
  s.FindRestrictionSites(
      {Enzyme("EcoRI", "GAATTC", 1), Enzyme("Off", "GAA", 0, false), Enzyme("XmnI", "GAAT", 2)},
      report);
  EXPECT_EQ(s.letters, "aGAATTCxxGAATTC");
  EXPECT_EQ(report, "\r\nEcoRI: 2; 10; \r\nXmnI: 3; 11; ");
  ASSERT_EQ(s.siteMarks.size(), 4u);
  // XmnI has the same start as an EcoRI hit and is still found.
  EXPECT_EQ(std::tuple(s.siteMarks[0].regType, s.siteMarks[0].regName, Span(s.siteMarks[0]),
                       s.siteMarks[0].codonPos, s.siteMarks[2].regName, s.siteMarks[2].regStart),
            std::tuple(kRegRestrSite, "EcoRI", std::pair(2, 7), 1, "XmnI", 2));
  EXPECT_TRUE(s.regions.empty());
  TSeq s2("s", "AAAAA");
  std::string report2;
  s2.FindRestrictionSites({Enzyme("Poly", "AAA", 0)}, report2);
  EXPECT_EQ(std::tuple(s2.siteMarks.size(), report2), std::tuple(3u, "\r\nPoly: 0; 1; 2; "));
  s2.FindRestrictionSites({Enzyme("Poly", "AAA", 0, false)}, report2);
  EXPECT_TRUE(s2.siteMarks.empty());
  // Letters of either case with N and gaps between them; sites of 3 to 7 letters, some with N.
  std::uint32_t state = 11;
  const auto next = [&state] { return (state = state * 134775813u + 1u) >> 16; };
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "ACGTacgtACGTNn-"[next() % 15];
  std::vector<TRenzyme> enzymes;
  for (int e = 0; e < 40; ++e) {
    std::string site;
    for (std::uint32_t k = 0, n = 3 + next() % 5; k < n; ++k) site += "ACGTACGTACGTN"[next() % 13];
    enzymes.push_back(Enzyme("E" + std::to_string(e), site, 1));
  }
  enzymes.push_back(Enzyme("Long", "AAAAAA", 1));
  text += "aaaaaaaa";  // overlapping hits of a site the prefixes index
  TSeq r3("s", text);
  std::string report3;
  r3.FindRestrictionSites(enzymes, report3);
  std::vector<std::pair<std::string, int>> expected, found;
  for (const TRenzyme& e : enzymes)
    for (std::size_t p = 0; p + e.site.size() <= text.size(); ++p) {
      bool same = true;
      for (std::size_t k = 0; k < e.site.size() && same; ++k) {
        // A site's N takes any base, N included; its A, C, G, T only that base.
        const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(text[p + k])));
        same = e.site[k] == 'N' ? std::string_view("ACGTN").find(t) != std::string_view::npos
                                : t == e.site[k];
      }
      if (same) expected.emplace_back(e.name, static_cast<int>(p) + 1);
    }
  for (const TRegion& m : r3.siteMarks) found.emplace_back(m.regName, m.regStart);
  EXPECT_EQ(found, expected);
  EXPECT_GT(found.size(), 100u);
  EXPECT_EQ(std::count(found.begin(), found.end(), std::make_pair(std::string("Long"), 3001)), 1);
}

// The shipped list's sites in IUPAC letters (N any base, R A or G, Y C or T, W A or T, M A or
// C, K G or T), as REBASE and Biopython's Bio.Restriction read them. Each piece below starts
// with the sites listed beside it and holds no other site of these enzymes; pieces are joined
// by "--", and a gap matches no site letter. The plain pieces' hits agree with Biopython 1.80
// (Enzyme.search, linear). A sequence's own ambiguity letter matches only a site letter that
// covers every base it may stand for: N fits N, R fits N but not W, Y fits Y but not M.
TEST(TSeqFindRestrictionSites, ShippedIupacSitesMatchAnyBaseTheirLettersAllow) {
  RecordingServices svc;
  std::vector<TRenzyme> enzymes;
  for (const renzyme& e : LoadEnzymeList(NODRIX_BINARY_DIR, svc.messages))
    enzymes.push_back(Enzyme(e.name, e.site, e.cutOffset));
  // Each piece, then the enzymes that cut it.
  const char* pieces[] = {
      "GACTC HinfI",   "CTGAG DdeI",  "CCCGAG AvaI",  "GGTCC AvaII Sau96I", "GTCAAC HincII",
      "GTAGAC AccI",   "GTCTAC AccI", "GGGCC Sau96I", "GGCCATGCAGGCC SfiI", "gactc HinfI",
      "GANTC HinfI",   "GNATC",       "GGRCC Sau96I", "GGWCC AvaII Sau96I", "CYCGRG AvaI",
      "GTYRAC HincII", "GA-TC",       "GAATTS",       "GAATTC EcoRI"};
  const std::set<std::string> watched{"HinfI", "DdeI",   "AvaI", "AvaII", "HincII",
                                      "AccI",  "Sau96I", "SfiI", "EcoRI"};
  std::string text;
  std::multimap<std::string, int> expected;
  for (const char* p : pieces) {
    if (!text.empty()) text += "--";
    const std::vector<std::string> words = SplitAt(p, ' ');
    for (std::size_t k = 1; k < words.size(); ++k)
      expected.emplace(words[k], static_cast<int>(text.size()) + 1);
    text += words[0];
  }
  TSeq s("s", text);
  std::string report;
  s.FindRestrictionSites(enzymes, report);
  std::multimap<std::string, int> found;
  for (const TRegion& m : s.siteMarks)
    if (watched.count(m.regName) != 0) found.emplace(m.regName, m.regStart);
  EXPECT_EQ(found, expected);
  // The report gives the first base after the cut (GGCCNNNN'NGGCC): piece 9 starts at 61.
  EXPECT_NE(report.find("\r\nSfiI: 69; "), std::string::npos) << report;
}

TEST(TSeqApplyGapPattern, GapPatternsTraceLevelsTrimsAndQualityEstimates) {
  TSeq s("s", "A-CGT");
  const TSeq aligned("a", "AC--GT");
  ASSERT_TRUE(s.ApplyGapPattern(aligned, '-'));
  EXPECT_EQ(s.letters, "AC--GT");
  EXPECT_EQ(std::make_pair(s.lettersLength, s.columnShift), std::make_pair(6, 0));
  TSeq t("s", "A-CGT");
  t.columnShift = 7;
  ASSERT_TRUE(t.ApplyGapPattern(TSeq("a", "--AC-GT"), '-'));
  EXPECT_EQ(std::tuple(t.letters, t.columnShift), std::tuple("AC-GT", 2));
  TSeq r("s", "ACGT");
  EXPECT_FALSE(r.ApplyGapPattern(TSeq("a", "AC-G"), '-'));
  EXPECT_EQ(r.letters, "ACGT");
  TSeq off("a", "AC-GT");
  off.enabled = false;
  EXPECT_FALSE(r.ApplyGapPattern(off, '-'));
  r.enabled = false;
  EXPECT_FALSE(r.ApplyGapPattern(TSeq("a", "AC-GT"), '-'));
  EXPECT_EQ(r.letters, "ACGT");
  TSeq b("s", "ACGT");
  b.selStart = b.selLength = 2;
  ASSERT_TRUE(b.ApplyGapPattern(TSeq("a", "AC-GT"), '-'));
  EXPECT_EQ(b.letters, "ACG-T");
  TSeq x("s", "ACGT");
  ASSERT_TRUE(x.ApplyGapPatternAt(TSeq("a", "AC-GT--"), '-', false, true, true, 0));
  EXPECT_EQ(x.letters, "AC-GT");
  TSeq y("s", "ACGT");
  ASSERT_TRUE(y.ApplyGapPatternAt(TSeq("a", "-ACGT"), '-', true, false, true, 0));
  EXPECT_EQ(std::tuple(y.letters, y.columnShift), std::tuple("-ACGT", 0));
  TSeq z("s", "ACGT");
  z.columnShift = 4;
  ASSERT_TRUE(z.ApplyGapPatternAt(TSeq("a", "AC-GT"), '-', true, true, false, 1));
  EXPECT_EQ(std::tuple(z.letters, z.columnShift), std::tuple("ACG-T", 4));
  TSeq ns("s", "AC");
  ns.traceA = {10, 30};  // mean 20
  ns.traceT = {20, 20};  // 20
  ns.traceC = {40, 40};  // 40
  ns.traceG = {0, 40};   // 20; overall 25, over target 6.25 = 4
  ns.NormaliseTraces(6.25);
  // 2.5 -> 2, 7.5 -> 8
  EXPECT_EQ(ns.traceA, (Channel{2, 8}));
  EXPECT_EQ(ns.traceT, (Channel{5, 5}));
  EXPECT_EQ(ns.traceC, (Channel{10, 10}));
  EXPECT_EQ(ns.traceG, (Channel{0, 10}));
  EXPECT_FLOAT_EQ(ns.traceScale, 4.0f);
  // A flat trace is left alone.
  TSeq flat("s", "AC");
  flat.traceA = {0, 0};
  flat.NormaliseTraces(100);
  EXPECT_EQ(flat.traceA, (Channel{0, 0}));
  EXPECT_FLOAT_EQ(flat.traceScale, 1.0f);
  TSeq nt("s", "AC");
  for (auto* ch : {&nt.traceA, &nt.traceT, &nt.traceG, &nt.traceC}) {
    ch->resize(50);
    for (std::size_t i = 0; i < 50; ++i) (*ch)[i] = static_cast<std::uint16_t>(i);
  }
  nt.peakPos = {25, 40};
  nt.TrimTraceStart();
  EXPECT_EQ(nt.peakPos, (Peaks{10, 25}));
  EXPECT_EQ(nt.traceA.size(), 35u);
  EXPECT_EQ(nt.traceC.front(), 15);
  nt.TrimTraceStart();  // already ten before: nothing to drop
  EXPECT_EQ(nt.peakPos, (Peaks{10, 25}));
  EXPECT_EQ(nt.traceA.size(), 35u);
  TSeq q("s", "ACG");
  for (auto* ch : {&q.traceA, &q.traceT, &q.traceG, &q.traceC}) ch->assign(16, 0);
  q.peakPos = {4, 8, 12};
  // Letter A: peak 4, next 8 -> half 2, flank points 3 and 5.
  q.traceA[4] = 100;
  q.traceA[3] = 50;
  q.traceC[3] = 50;
  q.traceA[5] = 20;
  q.traceG[5] = 80;
  // P = 1, Wl = 0.5, Wr = 0.2, Tl = 0.5, Tr = 0.8, S = 0.7
  // q = 0.1 + 0.025 + 0.04 + 0.014 + 0.025 + 0.01 = 0.214 -> 21
  // Letter C: no C signal at its peak -> only 0.02 x S (= 1) -> 2.
  q.traceT[8] = 10;
  q.quality = {0, 0, 77};
  EXPECT_DOUBLE_EQ(q.EstimateQuality(), 8.0);  // round((21 + 2) / 3)
  EXPECT_EQ(q.quality, (std::vector<std::uint8_t>{21, 2, 77}));
  TSeq q2("s", "ACG");
  for (auto* ch : {&q2.traceA, &q2.traceT, &q2.traceG, &q2.traceC}) ch->assign(3, 1);
  EXPECT_DOUBLE_EQ(q2.EstimateQuality(), -1);  // no peaks
  q2.peakPos = {0, 1};
  EXPECT_DOUBLE_EQ(q2.EstimateQuality(), -1);  // two peaks for three letters
  q2.peakPos = {0, 1, 2};
  EXPECT_DOUBLE_EQ(q2.EstimateQuality(), -1);  // three letters, three samples
  q2.traceG.push_back(1);
  EXPECT_DOUBLE_EQ(q2.EstimateQuality(), -1);  // the shortest channel decides
  EXPECT_TRUE(q2.quality.empty());
}
