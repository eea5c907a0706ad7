// SPDX-License-Identifier: GPL-3.0-or-later
// Sliding-window profiles of Tajima's D, Kelly's ZnS, Fu's Fs, R2, Fay and Wu's H and Zeng's E
// along a dataset (the windows of SlidingWindows), and their window-file lines.
#pragma once
#include <string>
#include <vector>

#include "analysis/DNApolDbox.h"
#include "analysis/MutHold.h"

struct NeutralityWindowPoint {
  int start = 0, end = 0;
  int x = 0;            // window midpoint, halves to even
  int segregating = 0;  // countSegregatingSites of the window
  double value = 0;     // the statistic; its error value (NaN for FrequencyStat) when undefined
};

// Tajima's D of each window over the sample and the run's filters.
std::vector<NeutralityWindowPoint> TajimaDWindows(const tmutholder& t, const samptype& mask,
                                                  const std::vector<WindowSpan>& spans,
                                                  int siteFlags, int mutationFlags);
// Kelly's ZnS of each window; r^2 of a pair is computed once for all windows that hold it.
std::vector<NeutralityWindowPoint> ZnSWindows(const tmutholder& t, const samptype& mask,
                                              const std::vector<WindowSpan>& spans, int siteFlags,
                                              int mutationFlags);

// "name,start,end,SegrS=,S,TajimaD:,value" (or "ZnS:"); the value with 4 decimals, "NA" for
// the error value.
std::string NeutralityWindowLine(const std::string& dataset, const NeutralityWindowPoint& p,
                                 bool zns);

enum class FrequencyStat { FuFs, R2, FayWuH, ZengE };

// The statistic's table column ("Fu_Fs", "R2", "FayWu_H", "Zeng_E").
const char* FrequencyStatName(FrequencyStat stat);

// Fs, R2, H or E of each window, NaN where it is undefined. Fs and R2 take t, H and E the
// divergence table (none without an outgroup: every value is then NaN); segregating counts
// come from t.
std::vector<NeutralityWindowPoint> FrequencyStatWindows(
    const tmutholder& t, const tmutholder* divergence, const samptype& mask,
    const std::vector<WindowSpan>& spans, int siteFlags, int mutationFlags, FrequencyStat stat);

// "name,start,end,SegrS=,S,Fu_Fs:,value" (the statistic's name); 4 decimals, "NA" for NaN.
std::string FrequencyWindowLine(const std::string& dataset, const NeutralityWindowPoint& p,
                                FrequencyStat stat);
