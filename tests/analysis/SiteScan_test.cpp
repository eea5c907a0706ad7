// SPDX-License-Identifier: GPL-3.0-or-later
// The scan of single sites: gaps under each indel mode, missing and ambiguous letters, ragged
// ends, disabled rows, outgroup orientation, groups and the mutation limit. Every count below
// is read off the alignment by hand.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ScanFixture.h"
#include "analysis/SiteColumns.h"
#include "model/ModelChecks.h"

namespace {

// Columns: 1 A/G tie, 2 monomorphic, 3 G with N and R, 4 monomorphic, 5 A,A,C,gap,
// 6 s1 ends early (ragged), others A.
const std::vector<std::string> kRows = {"ACGTA", "ACGTAA", "GCNTCA", "GcRt-a"};

using Mutations = std::vector<std::string>;

TEST(UpdateMutsSingleSites, GapsMissingAndAmbiguousLettersUnderEachMode) {
  struct ModeCase {
    int indel, ambiguity, analysed;
    Mutations mutations;
  };
  // Column 1: A and G twice each; A appears first so G is derived, carried by s3 and s4.
  const ModeCase cases[] = {
      {0, 0, 4, {"1 A>G 3,4"}},             // gap columns 5 and 6 skipped
      {1, 0, 6, {"1 A>G 3,4", "5 A>C 3"}},  // gaps dropped: the gap row s4 does not carry C
      {2, 0, 6, {"1 A>G 3,4", "5 A>C 3", "5 A>- 4", "6 A>- 1"}},  // a gap is a variant; ragged s1
      {0, 1, 3, {"1 A>G 3,4"}},                                   // column 3 holds N and R: skipped
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE("indel " + std::to_string(c.indel) + " ambiguity " + std::to_string(c.ambiguity));
    ScanFixture f(kRows);
    ASSERT_TRUE(f.Scan(Options(c.indel, c.ambiguity)));
    ASSERT_EQ(f.ds->mutHolders.size(), 1u);
    EXPECT_TRUE(f.ds->groupMutHolders.empty());
    const tmutholder& t = f.Table();
    EXPECT_EQ(std::tuple(t.positionsAnalysed(), t.noncodingPositions),
              std::tuple(c.analysed, c.analysed));
    ASSERT_EQ(Briefs(t), c.mutations);
    EXPECT_EQ(std::tuple(t.mutations[0].isTransition, t.mutations[0].mutationClass,
                         t.mutations[0].siteClass),
              std::tuple(true, kMutClassNoncoding, kClassNoncodingSite));
    // The site remembers its gap; A to C is a transversion.
    if (c.indel == 1) {
      EXPECT_EQ(std::tuple(t.mutations[1].hasGap, t.mutations[1].isTransition),
                std::tuple(true, false));
    }
  }
}

TEST(UpdateMutsSingleSites, AmbiguityFlagClearedOnlyWhenACodeIsFullyObserved) {
  // R = A or G, both seen; Y = C or T, neither seen.
  ScanFixture f({"AA", "AA", "GG", "RY"});
  ASSERT_TRUE(f.Scan(Options(0)));
  const tmutholder& t = f.Table();
  ASSERT_EQ(t.mutations.size(), 2u);
  EXPECT_EQ(std::tuple(t.mutations[0].hasAmbiguity, t.mutations[1].hasAmbiguity),
            std::tuple(false, true));
  EXPECT_EQ(CarrierRows(t.mutations[0]), (Ints{3}));
}

TEST(UpdateMutsSingleSites, ColumnShiftDisabledRowsMissingColumnsAndRegion) {
  // s3 starts at column 3 (two leading columns not stored); s4 is disabled and its C is
  // never a variant. Column 1: A, A, - (not covered), ! -> gap removed, monomorphic. Column 3:
  // G G G. Column 4: T, A, A -> A first (2), T carried by s1. Column 5 holds only N and the
  // disabled row: analysed, no variants.
  ScanFixture f({"ACGTN", "ACGAN", "GAN", "CCCCC"});
  f.Row(3).columnShift = 2;
  f.Row(4).enabled = false;
  ASSERT_TRUE(f.Scan(Options(1)));
  EXPECT_EQ(Briefs(f.Table()), (Mutations{"4 A>T 1"}));
  EXPECT_EQ(f.Table().positionsAnalysed(), 5);
  EXPECT_FALSE(f.Table().sampleMask.Test(3));  // the disabled row is out of every sample
  // Without gaps the two columns s3 does not cover are skipped.
  ScanFixture g({"ACGTN", "ACGAN", "GAN"});
  g.Row(3).columnShift = 2;
  ASSERT_TRUE(g.Scan(Options(0)));
  EXPECT_EQ(g.Table().positionsAnalysed(), 3);
  // A region limits the columns.
  ScanFixture r({"AAAA", "GGGG"});
  AnalysisOptions o = Options(0);
  o.regionFrom = 2;
  o.regionTo = 3;
  ASSERT_TRUE(r.Scan(o));
  EXPECT_EQ(Briefs(r.Table()), (Mutations{"2 A>G 2", "3 A>G 2"}));
  EXPECT_EQ(r.Table().positionsAnalysed(), 2);
}

TEST(UpdateMutsOutgroup, OutgroupLetterLeadsAndFixesDifferences) {
  // Columns: 1 outgroup G is rare but ancestral; 2 ingroup all T, outgroup C: fixed;
  // 3 outgroup N: unoriented, the majority A stays ancestral; 4 outgroup C private with three
  // variants, C (outgroup) leads, then A (2) and G (1): both excluded.
  ScanFixture f({"ATAA", "ATAA", "GTGG", "GCNC"});
  f.Assign(4, kOutgroupKey);
  ASSERT_TRUE(f.Scan(Options(0)));
  ASSERT_EQ(f.ds->groupMutHolders.size(), 1u);
  const tmutholder& d = f.Divergence();
  EXPECT_EQ(d.message, "s4");
  EXPECT_TRUE(d.sampleMask.Test(3));
  ASSERT_EQ(Briefs(d), (Mutations{"1 G>A 1,2", "2 C>T 1,2,3", "3 A>G 3", "4 C>A 1,2", "4 C>G 3"}));
  EXPECT_EQ(std::tuple(d.mutations[0].outgroupIndex, d.mutations[0].outgroupLetter,
                       d.mutations[0].isFixed, d.mutations[1].isFixed),
            std::tuple(4, 'G', false, true));
  EXPECT_EQ(
      std::tuple(d.mutations[2].outgroupIndex, d.mutations[2].isSingleton,
                 d.mutations[3].isExcluded, d.mutations[4].isExcluded, d.mutations[4].isSingleton),
      std::tuple(-1, false, true, true, true));
  EXPECT_EQ(d.countFixedDifferences(0, 0, kSiteAll, kMutAll), 1);
  const samptype all = Everyone(4);
  // Excluded mutations are never polymorphisms; the fixed one is left out unless asked for.
  EXPECT_EQ(d.countMutations(0, 0, all, kSiteAll, kMutAll), 2);
  EXPECT_EQ(d.countMutations(0, 0, all, kSiteAll, kMutAll, true), 3);
  // The polymorphism table reads the outgroup's letters as absent.
  EXPECT_EQ(Briefs(f.Table()), (Mutations{"1 A>G 3", "3 A>G 3", "4 A>G 3"}));
  EXPECT_EQ(f.Table().mutations[0].outgroupIndex, -1);
}

TEST(UpdateMutsGroups, OneTablePerGroupWithAndWithoutOutgroup) {
  ScanFixture f({"AC", "AC", "GC", "GT", "AC"});
  const int p1 = f.AddGroup("P1"), p2 = f.AddGroup("P2");
  f.Assign(1, p1);
  f.Assign(2, p1);
  f.Assign(3, p2);
  f.Assign(4, p2);
  f.Assign(5, kOutgroupKey);
  ASSERT_TRUE(f.Scan(Options(0), {p1, p2, p1}));
  ASSERT_EQ(f.ds->mutHolders.size(), 3u);
  ASSERT_EQ(f.ds->groupMutHolders.size(), 3u);
  EXPECT_EQ(std::tuple(f.Table(0).groupId, f.Table(1).groupId, f.Table(2).groupId),
            std::tuple(0, p1, p2));
  EXPECT_EQ(Briefs(f.Table(0)), (Mutations{"1 A>G 3,4", "2 C>T 4"}));
  EXPECT_EQ(f.Table(1).mutations.size(), 0u);
  EXPECT_EQ(Briefs(f.Table(2)), Mutations{"2 C>T 4"});  // within P2
  // P2 against the outgroup: G at column 1 is fixed.
  const tmutholder& d2 = f.Divergence(2);
  ASSERT_EQ(Briefs(d2), (Mutations{"1 A>G 3,4", "2 C>T 4"}));
  EXPECT_EQ(
      std::tuple(d2.mutations[0].isFixed, d2.mutations[1].isFixed, d2.mutations[1].isSingleton),
      std::tuple(true, false, true));
  EXPECT_EQ(f.Divergence(1).mutations.size(), 0u);
}

TEST(UpdateMutsGroups, AGroupScannedAloneGetsTheTablesOfTheWholeScan) {
  // Coding rows (codon counts and synonymous positions), a gap, a group-private variant and
  // an outgroup: each group's tables scanned alone equal those of the scan of all groups.
  ScanFixture f({"ATGAAACCC", "ATGAAGCCC", "ATGAAACCT", "ATGGAACC-", "ATGAAACCT", "ATGAAACCC"});
  f.AllCds(false);
  const int p1 = f.AddGroup("P1"), p2 = f.AddGroup("P2");
  for (int r : {1, 3, 5}) f.Assign(r, p1);
  for (int r : {2, 4}) f.Assign(r, p2);
  f.Assign(6, kOutgroupKey);
  const std::vector<int> groups{0, p1, p2};
  ASSERT_TRUE(f.Scan(Options(1), groups));
  auto summary = [](const tmutholder& t) {
    std::string s = std::to_string(t.groupId) + ' ' + std::to_string(t.sampleMask.Count()) + ' ' +
                    std::to_string(t.positionsAnalysed()) + ' ' + std::to_string(t.codonCount) +
                    ' ' + std::to_string(t.synPositions) + ' ' + t.message + '|';
    for (const tmutation& m : t.mutations) {
      s += std::to_string(m.position) + m.ancestralLetter + m.derivedLetter +
           std::to_string(m.mutationClass) + (m.isFixed ? "f" : "") + ':';
      for (int r : CarrierRows(m)) s += std::to_string(r) + ',';
      s += ' ';
    }
    return s;
  };
  std::vector<std::string> whole, divergence;
  for (int k = 0; k < 3; ++k) {
    whole.push_back(summary(f.Table(k)));
    divergence.push_back(summary(f.Divergence(k)));
  }
  ASSERT_NE(whole[1], whole[2]);
  ASSERT_TRUE(f.Scan(Options(1), {0}));
  ASSERT_EQ(f.ds->mutHolders.size(), 1u);
  for (int k : {2, 1}) {
    ASSERT_TRUE(UpdateGroupTables(*f.ds, Options(1), &f.proj, groups, k, ScanChoices{}, &f.rng));
    ASSERT_EQ(f.ds->mutHolders.size(), 3u);
    EXPECT_EQ(summary(f.Table(k)), whole[static_cast<std::size_t>(k)]);
    EXPECT_EQ(summary(f.Divergence(k)), divergence[static_cast<std::size_t>(k)]);
    // Every other table gave way, the dataset's too.
    for (int other : {0, 3 - k}) {
      EXPECT_EQ(f.Table(other).sampleMask.Size(), 0);
      EXPECT_EQ(f.Divergence(other).sampleMask.Size(), 0);
      EXPECT_EQ(f.Table(other).groupId, groups[static_cast<std::size_t>(other)]);
    }
  }
  // The dataset's tables scanned again beside group 1's.
  ASSERT_TRUE(
      UpdateGroupTables(*f.ds, Options(1), &f.proj, groups, 0, ScanChoices{}, &f.rng, false));
  EXPECT_EQ(std::tuple(summary(f.Table(0)), summary(f.Divergence(0)), summary(f.Table(1))),
            std::tuple(whole[0], divergence[0], whole[1]));
  EXPECT_FALSE(UpdateGroupTables(*f.ds, Options(1), &f.proj, groups, -1, ScanChoices{}, &f.rng));
  EXPECT_FALSE(UpdateGroupTables(*f.ds, Options(1), &f.proj, groups, 3, ScanChoices{}, &f.rng));
}

TEST(UpdateMutsGroups, OutgroupLettersCountOnlyWhenIncludedInTheSample) {
  ScanFixture f({"A", "A", "G"});
  f.Assign(3, kOutgroupKey);
  AnalysisOptions o = Options(0);
  o.showProgress = true;
  ASSERT_TRUE(f.Scan(o));
  EXPECT_TRUE(f.Table().mutations.empty());
  EXPECT_EQ(std::tuple(f.svc.progress.starts, f.svc.progress.ends), std::tuple(1, 1));
  ScanChoices include;
  include.includeOutgroupsInSample = true;
  ASSERT_TRUE(UpdateMuts(*f.ds, Options(0), nullptr, {}, include, &f.rng));  // dataset's project
  EXPECT_EQ(f.ds->groupMutHolders.size(), 1u);  // the outgroup was still found
  ASSERT_EQ(f.Table().mutations.size(), 1u);
  EXPECT_EQ(CarrierRows(f.Table().mutations[0]), (Ints{3}));
}

TEST(UpdateMutsLimits, FullTableStopsAndIsReportedOnceAndAnEmptyDatasetGivesNoTable) {
  ScanFixture f({"AAAAAA", "GGGGGG"});
  f.svc.settings.maxMutPerDataset = 1;
  ASSERT_TRUE(f.Scan(Options(0)));
  // Columns are taken while the table holds no more than the limit.
  EXPECT_EQ(f.Table().mutations.size(), 2u);
  EXPECT_EQ(f.Table().message, "Exceeded max number of mutations");
  EXPECT_EQ(f.svc.messages.errors, (Names{"Exceeded max number of mutations in Dataset"}));
  // With an outgroup: its table's message loses the name, the dataset is reported once.
  ScanFixture g({"AAAAAA", "GGGGGG", "CCCCCC"});
  g.svc.settings.maxMutPerDataset = 1;
  g.Assign(3, kOutgroupKey);
  ASSERT_TRUE(g.Scan(Options(0)));
  EXPECT_EQ(g.Divergence().message, "Exceeded max number of mutations");
  EXPECT_EQ(g.Divergence().mutations.size(), 2u);
  EXPECT_EQ(g.svc.messages.errors.size(), 1u);
  // An empty dataset gives no tables.
  ScanFixture none({});
  EXPECT_FALSE(none.Scan(Options(0)));
  EXPECT_TRUE(none.ds->mutHolders.empty());
}

TEST(UpdateMutsSnp, StoredPositionsAndSpanCounting) {
  ScanFixture f({"AGT", "ACT", "GCT"});
  for (int r = 1; r <= 3; ++r) {
    f.Row(r).seqType = kSeqSnp;
    f.Row(r).polySitePos = {100, 250, 400};
  }
  ASSERT_TRUE(f.Scan(Options(0)));
  const tmutholder& t = f.Table();
  EXPECT_EQ(Briefs(t), (Mutations{"100 A>G 3", "250 C>G 1"}));
  EXPECT_TRUE(t.spanCounting);
  EXPECT_EQ(t.positionsAnalysed(), 151);  // 250 - 100 + 1
  AnalysisOptions o = Options(0);
  o.regionFrom = 200;  // stored positions, not columns
  ASSERT_TRUE(f.Scan(o));
  EXPECT_EQ(Briefs(f.Table()), (Mutations{"250 C>G 1"}));
}

TEST(UpdateMutsSimple, OneRecordPerAnalysedSite) {
  ScanFixture f({"AAC", "AGC", "ATC"});
  ScanChoices simple;
  simple.simple = true;
  ASSERT_TRUE(UpdateMuts(*f.ds, Options(0), &f.proj, {}, simple, &f.rng));
  const tmutholder& t = f.Table();
  ASSERT_EQ(t.mutations.size(), 3u);
  EXPECT_EQ(CarrierRows(t.mutations[1]), (Ints{2, 3}));  // G and T together
  EXPECT_EQ(t.mutations[2].carrierCount, 0);             // monomorphic column
}

TEST(FindVariants, MostFrequentFirstTiesByFirstAppearance) {
  struct Case {
    const char* column;
    const char* letters;
    bool gap, ambiguity;
  };
  for (const Case& c : {Case{"AAGR", "AG", false, true}, Case{"GA", "GA", false, false},
                        Case{"CAAGG", "AGC", false, false}, Case{"!-AA", "A-", true, false},
                        Case{"N?!", "", false, true}}) {
    const ColumnVariants v = FindVariants(c.column);
    EXPECT_EQ(std::tuple(v.letters, v.hasGap, v.hasAmbiguity),
              std::tuple(c.letters, c.gap, c.ambiguity))
        << c.column;
  }
  EXPECT_FALSE(AmbiguityStays("R", "AG"));
  EXPECT_TRUE(AmbiguityStays("RN", "AC"));
  EXPECT_TRUE(AmbiguityStays("N", "ACGT"));  // N resolves nothing
}

}  // namespace

namespace {

// Rows of slot s as a string of '0' and '1'.
std::string Members(const ColumnSlots& col, int s, int n) {
  std::string out;
  for (int r = 0; r < n; ++r) out += ((col.Slot(s)[r / 64] >> (r % 64)) & 1u) ? '1' : '0';
  return out;
}

}  // namespace

TEST(ColumnSlots, ABuilderReusedOverColumnsOfOtherLettersHoldsOnlyTheNewColumn) {
  // 130 rows: two whole words and a part word. The slot blocks a column gets stay with the
  // builder, so each later column must clear what the earlier ones left in them.
  const int n = 130;
  std::string first(n, 'A');
  for (int r = 0; r < n; r += 3) first[static_cast<std::size_t>(r)] = 'g';
  std::string second(n, 'T');
  second[5] = 'x';
  second[129] = 'N';
  second[64] = '!';
  ColumnSlots col;
  col.Build(1, first.data(), n);
  col.Build(2, second.data(), n);
  const int t = SlotOfLetter('T'), nSlot = SlotOfLetter('N');
  EXPECT_EQ(col.used & (std::uint64_t{1} << SlotOfLetter('A')), 0u);
  EXPECT_EQ(col.used & (std::uint64_t{1} << SlotOfLetter('G')), 0u);
  std::string expectT(n, '1');
  expectT[5] = expectT[129] = expectT[64] = '0';
  EXPECT_EQ(Members(col, t, n), expectT);
  EXPECT_EQ(Members(col, nSlot, n), std::string(129, '0') + "1");
  int odd = -1;
  for (int s = 0; s < kMaxSlots; ++s)
    if (((col.used >> s) & 1u) && col.letter[static_cast<std::size_t>(s)] == 'X') odd = s;
  ASSERT_GE(odd, 0);
  EXPECT_EQ(Members(col, odd, n), std::string(5, '0') + "1" + std::string(124, '0'));
  col.Build(3, first.data(), n);  // back to the first column: T, N and X are gone
  EXPECT_EQ(col.used,
            (std::uint64_t{1} << SlotOfLetter('A')) | (std::uint64_t{1} << SlotOfLetter('G')));
  std::string expectG(n, '0');
  for (int r = 0; r < n; r += 3) expectG[static_cast<std::size_t>(r)] = '1';
  EXPECT_EQ(Members(col, SlotOfLetter('G'), n), expectG);
  EXPECT_EQ(col.CountIn(SlotOfLetter('A'), samptype(n)), 0);
  // Both cases of one letter share its slot, whichever case the first row of a word holds.
  std::string mixed(n, 'a');
  for (int r = 1; r < n; r += 2) mixed[static_cast<std::size_t>(r)] = 'A';
  mixed[70] = 'C';
  col.Build(4, mixed.data(), n);
  std::string expectA(n, '1');
  expectA[70] = '0';
  EXPECT_EQ(Members(col, SlotOfLetter('A'), n), expectA);
  EXPECT_EQ(Members(col, SlotOfLetter('C'), n), std::string(70, '0') + "1" + std::string(59, '0'));
}
