// SPDX-License-Identifier: GPL-3.0-or-later
// Alignment of a dataset by an outside multiple aligner (MUSCLE, MAFFT or Kalign), run on windows
// of columns so that long sequences can be aligned, with the gaps it finds laid back into the
// sequences.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/Services.h"

class TDataSeq;
class TSeq;

constexpr int kAlignFailed = -1;
constexpr int kAlignCancelled = -2;

enum class AlignerKind { Muscle, Mafft, Kalign };
// "MUSCLE", "MAFFT", "Kalign".
const char* AlignerTitle(AlignerKind kind);

// The aligner and how it is called. MUSCLE 5 (Debian's) takes -align IN -output OUT and
// rejects MUSCLE 3's -maxiters 3 -diags -in IN -out OUT. MAFFT writes the alignment on its
// standard output.
struct OutsideAligner {
  std::string program;  // empty when none was found
  int majorVersion = 5;
  AlignerKind kind = AlignerKind::Muscle;
};

// MUSCLE 5 aligns a window of more sequences than this in its fast mode (-super5), of fewer
// with its default (-align). Measured on simulated 1 kb sequences: at 50 -align took 0.6 of
// -super5's time, at 100 1.1 of it, and its time grows about five-fold per doubling against
// -super5's three-fold (bench/README.md, aligners_bench).
constexpr int kMuscleSuper5Above = 100;

// The aligner of that kind from the program's folder ("muscle", "mafft", "kalign", each also
// with its Windows ending), else on PATH under its Debian name; with an explicit program that
// one. MUSCLE's major version is asked once here (-version); an empty program when none is
// found or an explicit one does not exist, after a message saying so.
OutsideAligner FindAligner(Services& services, const std::string& explicitProgram = {},
                           AlignerKind kind = AlignerKind::Muscle);

// "Alignment window size" as the alignment uses it: 5000 outside 101..34999.
int EffectiveWindowSize(int setting);

struct MuscleRun {
  OutsideAligner aligner;
  bool showProgress = true;  // a bar over the windows (off when the caller has its own)
  bool applyShift = true;    // a gap run before a sequence's first letter becomes columnShift
  bool trailing = false;     // keep a gap run after a sequence's last letter
  bool saveUndo = true;      // off when the caller took the dataset's undo copy itself
  std::vector<int> rows;     // the rows aligned; empty: every row
};

// Aligns the dataset window by window. 0 on success; kAlignFailed when the aligner is missing,
// fails or gives back anything but the sequences it was given (a message names the program and
// its error output); kAlignCancelled when the user confirmed "Cancel alignment?" ("Alignment
// cancelled" is shown). On failure and cancel the dataset is as it was (its undo copy).
[[nodiscard]] int MuscleAlign(TDataSeq& ds, Services& services, const MuscleRun& run);

// The letters without '-'.
std::string WithoutGaps(std::string_view s);
// Equal letters, case aside: what an aligner that upper-cases gives back is accepted.
bool SameIgnoringCase(std::string_view x, std::string_view y);

// Replaces the gaps among positions first..last of s by the gap runs of pattern (those
// positions' letters with the gaps an aligner gave them), put in from position first on.
void LayGapRuns(TSeq& s, int first, int last, std::string_view pattern);
