// SPDX-License-Identifier: GPL-3.0-or-later
// Every aligner of the Align menu, on random datasets as users hold them (letters of both cases,
// ambiguity codes, gaps and shifts left from earlier work, disabled rows, selections and
// blocks, small alignment windows): whatever the outcome, every row keeps its letters.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "alignment/AlignCommands.h"
#include "alignment/ClustalAlign.h"
#include "alignment/MuscleAlign.h"
#include "editor/EditorCommandFixture.h"
#include "model/ModelChecks.h"
#include "support/SimulatedAlignment.h"

namespace {

struct RandomCase {
  std::vector<std::string> rows;
  std::vector<int> shifts;
  int disabled = 0;                        // a row, 0 for none
  std::vector<int> selected;               // rows
  std::vector<std::array<int, 3>> blocks;  // row, start, length
  int window = 0;                          // "Alignment window size"; 0 leaves the default
};

RandomCase MakeCase(unsigned seed) {
  std::mt19937 rng(seed);
  const int count = 2 + static_cast<int>(rng() % 6);
  const int length = static_cast<int>(rng() % 160);
  SimulationRates rates;
  rates.substitution = 0.04;
  rates.indel = 0.02;
  RandomCase c;
  c.rows = Simulate(seed, count, length, rates).letters;
  for (std::string& row : c.rows) {
    for (char& l : row) {
      const unsigned r = rng() % 100;
      if (r < 8)
        l = static_cast<char>(l - 'A' + 'a');
      else if (r < 10)
        l = 'N';
      else if (r < 12)
        l = "RYKMSWBDHVn"[rng() % 11];
    }
    // Letters some aligners change; the aligner is then refused and the dataset restored.
    if (seed % 10 == 0 && !row.empty()) row[rng() % row.size()] = "?*X."[rng() % 4];
    for (int g = static_cast<int>(rng() % 3); g > 0; --g)
      row.insert(rng() % (row.size() + 1), std::string(1 + rng() % 3, '-'));
    c.shifts.push_back(rng() % 4 == 0 ? static_cast<int>(rng() % 5) : 0);
  }
  if (rng() % 5 == 0) c.disabled = 1 + static_cast<int>(rng() % c.rows.size());
  switch (rng() % 3) {
    case 0:
      for (int r = 1; r <= count; ++r)
        if (rng() % 2 == 0) c.selected.push_back(r);
      break;
    case 1:
      for (int r = 1; r <= count; ++r) {
        const int size = static_cast<int>(c.rows[static_cast<std::size_t>(r - 1)].size());
        if (size == 0 || rng() % 4 == 0) continue;
        const int start = 1 + static_cast<int>(rng() % static_cast<unsigned>(size));
        c.blocks.push_back({r, start, 1 + static_cast<int>(rng() % (size - start + 1))});
      }
      break;
    default:
      break;
  }
  if (rng() % 3 == 0) c.window = 101 + static_cast<int>(rng() % 40);
  return c;
}

std::vector<std::string> Letters(const TDataSeq& ds) {
  std::vector<std::string> out;
  for (int r = 1; r <= ds.Count(); ++r) {
    std::string s = ds.SeqAt(r)->letters;
    std::erase(s, '-');
    out.push_back(std::move(s));
  }
  return out;
}

struct Aligner {
  const char* name;
  bool installed;
  std::function<bool(CommandFixture&)> run;
};

}  // namespace

TEST(AlignMenu, EveryAlignerKeepsEveryLetterOfEveryRowOn200RandomCases) {
  RecordingServices probe;
  const bool muscle = !FindAligner(probe).program.empty();
  const bool clustal = !FindClustal(probe).empty();
  const bool mafft = !FindAligner(probe, {}, AlignerKind::Mafft).program.empty();
  const bool kalign = !FindAligner(probe, {}, AlignerKind::Kalign).program.empty();
  auto setupOf = [](AlignerKind kind) {
    AlignSetup setup;
    setup.method = kind;
    return setup;
  };
  const std::vector<Aligner> aligners{
      {"tree-guided", true, [](CommandFixture& f) { return AlignTreeGuided(f.ctx); }},
      {"muscle", muscle, [](CommandFixture& f) { return AlignSequences(f.ctx, AlignSetup{}); }},
      {"clustalw", clustal, [](CommandFixture& f) { return GlobalAlignment(f.ctx, AlignSetup{}); }},
      {"mafft", mafft,
       [&](CommandFixture& f) { return AlignSequences(f.ctx, setupOf(AlignerKind::Mafft)); }},
      {"kalign", kalign,
       [&](CommandFixture& f) { return AlignSequences(f.ctx, setupOf(AlignerKind::Kalign)); }},
  };
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const RandomCase c = MakeCase(seed);
    for (const Aligner& aligner : aligners) {
      if (!aligner.installed) continue;
      SCOPED_TRACE(std::string(aligner.name) + ", case " + std::to_string(seed));
      CommandFixture f;
      TDataSeq& ds = f.AddDataset("d", {});
      for (std::size_t k = 0; k < c.rows.size(); ++k)
        AddRow(ds, "r" + std::to_string(k + 1), c.rows[k], c.shifts[k]);
      if (c.disabled != 0) ds.SeqAt(c.disabled)->enabled = false;
      for (int r : c.selected) ds.Select(r);
      for (const auto& [r, start, length] : c.blocks) Block(*ds.SeqAt(r), start, length);
      if (c.window != 0) f.svc.settings.alignWindowSize = c.window;
      const std::vector<std::string> before = RowLetters(ds), letters = Letters(ds);
      f.Answer({true, true, true});
      const bool changed = aligner.run(f);
      ASSERT_EQ(Letters(ds), letters);
      if (!changed) {
        EXPECT_EQ(RowLetters(ds), before);
      }
    }
  }
}
