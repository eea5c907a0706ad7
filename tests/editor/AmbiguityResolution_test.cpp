// SPDX-License-Identifier: GPL-3.0-or-later
// Ambiguity resolution by ploidy: which letters each copy may hold, names, the seed.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "EditorCommandFixture.h"
#include "common/PlatformRandom.h"
#include "editor/AmbiguityResolution.h"
#include "model/ModelChecks.h"
#include "support/CoreTestText.h"

namespace {

std::unique_ptr<TDataSeq> Resolve(const TDataSeq& ds, std::uint32_t seed) {
  PlatformRandom rng(seed);
  std::string error;
  return ResolveAmbiguities(ds, true, rng, error);
}

}  // namespace

TEST(ResolveAmbiguities, OneCopyPerPloidyDrawnFromOneGeneratorSeededOnce) {
  CommandFixture f;
  TDataSeq& ds = f.AddDataset("d", {{"s", "ACYT"}, {"t", "ACGT-n"}});
  ds.SeqAt(1)->ploidy = 2;
  ds.SeqAt(2)->ploidy = 2;
  const auto out = Resolve(ds, 7);
  EXPECT_EQ(out->dsName, "d");
  EXPECT_EQ(RowNames(*out), (Names{"s", "s~1", "t", "t~1"}));
  EXPECT_EQ((std::set<std::string>{out->SeqAt(1)->letters, out->SeqAt(2)->letters}),
            (std::set<std::string>{"ACTT", "ACCT"}));
  EXPECT_EQ(out->SeqAt(3)->letters, "ACGT-n");
  EXPECT_EQ(std::tuple(out->SeqAt(4)->letters, out->SeqAt(2)->ploidy), std::tuple("ACGT-n", 1));
  // Triploid Y: both bases present, one of them twice.
  ds.SeqAt(1)->letters = "Y";
  ds.SeqAt(1)->ploidy = 3;
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const auto tri = Resolve(ds, seed);
    std::multiset<char> letters;
    for (int r = 1; r <= 3; ++r) letters.insert(tri->SeqAt(r)->letters[0]);
    EXPECT_EQ(letters.count('T') + letters.count('C'), 3u);
    EXPECT_GE(letters.count('T'), 1u);
    EXPECT_GE(letters.count('C'), 1u);
  }
  CommandFixture g;
  TDataSeq& gds = g.AddDataset("d", {{"s", "R"}, {"long", std::string(64, 'Y')}});
  std::set<std::string> seen;
  for (std::uint32_t seed = 0; seed < 40; ++seed)
    seen.insert(Resolve(gds, seed)->SeqAt(1)->letters);
  EXPECT_EQ(seen, (std::set<std::string>{"A", "G"}));  // haploid: one base, both occur
  // The sites of one run are not all resolved alike (reseeding per site within one clock tick
  // would repeat the same draw at every site).
  const std::string row = Resolve(gds, 11)->SeqAt(2)->letters;
  ExpectHasAll(row, {"T", "C"});
  EXPECT_EQ(row, Resolve(gds, 11)->SeqAt(2)->letters);  // a fixed seed repeats
  gds.SeqAt(1)->selected = true;                        // only the selected rows are processed
  EXPECT_EQ(RowNames(*Resolve(gds, 1)), (Names{"s"}));
  CommandFixture h;
  h.svc.settings.maxSeqPerDataset = 4;
  TDataSeq& hds = h.AddDataset("d", {{"s", "Y"}});
  hds.SeqAt(1)->ploidy = 5;
  PlatformRandom rng(1);
  std::string error;
  EXPECT_EQ(ResolveAmbiguities(hds, true, rng, error), nullptr);
  EXPECT_TRUE(Has(error, "ploidy 5"));
  // The command asks, then names the refusal; no project comes back.
  h.Answer({true});
  EXPECT_EQ(ResolveAmbiguousSites(h.ctx, rng), nullptr);
  ASSERT_EQ(h.Notices().size(), 1u);
  EXPECT_EQ(h.Questions().size(), 1u);
  // Accepted: the new project keeps the individuals the rows refer to.
  hds.SeqAt(1)->ploidy = 2;
  hds.SeqAt(1)->individId = h.project.AddIndivid(Individ("I1"));
  h.Answer({true});
  const auto resolved = ResolveAmbiguousSites(h.ctx, rng);
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(resolved->IndividCount(), 1);
  EXPECT_EQ(std::tuple(resolved->DatasetAt(0)->Count(), AmbiguitySet('Y'), AmbiguitySet('b')),
            std::tuple(2, "TC", "gtc"));
  EXPECT_EQ(AmbiguitySet('X'), "?");
  for (char c : std::string("-?ACGNTUacgntu01")) EXPECT_EQ(AmbiguitySet(c), "") << c;
}
