// SPDX-License-Identifier: GPL-3.0-or-later
// Profile-profile alignment of two sets of aligned rows with affine gap costs that depend on
// the gaps already in each profile, the step of the program's own multiple alignment.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One column of a profile: the weighted share of rows with each base and with any letter.
struct ProfileColumn {
  float base[4] = {0, 0, 0, 0};  // A, C, G, T/U; other letters count only in `occupied`
  float occupied = 0;
};

// A set of aligned rows (all as long as the first) seen column by column, with the costs a
// gap of the other profile pays against it.
struct Profile {
  std::vector<ProfileColumn> columns;
  // Before column j (0-based; j == columns.size() after the last): the cost of opening a gap
  // run there in this profile. Rows that already hold a gap next to that place only lengthen
  // it, so they pay nothing; at either end a run opens for free.
  std::vector<float> open;
};

// rows: aligned rows, '-' for gaps; weights: one per row, summing to 1 (empty: equal).
Profile MakeProfile(const std::vector<const std::string*>& rows,
                    const std::vector<float>& weights = {});

// The steps of an alignment of profile A against profile B, left to right.
enum class PathStep : unsigned char {
  Both,   // a column of A faces a column of B
  AOnly,  // a column of A faces gaps in B
  BOnly,  // a column of B faces gaps in A
};

struct ProfilePath {
  std::vector<PathStep> steps;
  float score = 0;
};

// For each place before a column of A (0 .. its width), the places of B a path may pass there:
// first and last, rising with the place in A, and holding both ends. Empty: every place.
using ProfileBand = std::vector<std::pair<std::size_t, std::size_t>>;

// The best path under the profile score within the band. Letters score by their shares
// (identity +1, another base -0.6, a letter against a gap of the other profile's column -1.5);
// a gap run costs its place's open cost (1 where no row has a gap next to it) plus 1 for every
// letter share it faces.
// Empty when either profile has no column.
ProfilePath AlignProfiles(const Profile& a, const Profile& b, const ProfileBand& band = {});

// The places a path takes, widened by `width` places of A and of B each way.
ProfileBand BandAround(const std::vector<PathStep>& steps, std::size_t width);

// The places within `width` of the longest chain of words of 12 bases that each profile's
// consensus holds once, rising in both: where two similar profiles can align.
ProfileBand AnchorBand(const Profile& a, const Profile& b, std::size_t width);

// The score that AlignProfiles gives a given path.
float PathScore(const Profile& a, const Profile& b, const std::vector<PathStep>& steps);
