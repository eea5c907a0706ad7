// SPDX-License-Identifier: GPL-3.0-or-later
// Window spans, the profiles of the neutrality statistics, and the window-file lines.
#include "analysis/NeutralityWindows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/FrequencyTests.h"
#include "analysis/LinkageStats.h"
#include "analysis/Neutrality.h"
#include "common/NumberFormat.h"

namespace {

NeutralityWindowPoint PointOf(const tmutholder& t, const samptype& mask, const WindowSpan& s,
                              int siteFlags, int mutationFlags) {
  NeutralityWindowPoint p;
  p.start = s.start;
  p.end = s.end;
  p.x = RoundHalfEvenInt(s.start + (s.end - s.start) / 2.0);
  p.segregating = t.countSegregatingSites(s.start, s.end, mask, siteFlags, mutationFlags);
  return p;
}

}  // namespace

std::vector<NeutralityWindowPoint> TajimaDWindows(const tmutholder& t, const samptype& mask,
                                                  const std::vector<WindowSpan>& spans,
                                                  int siteFlags, int mutationFlags) {
  std::vector<NeutralityWindowPoint> points;
  points.reserve(spans.size());
  for (const WindowSpan& s : spans) {
    NeutralityWindowPoint p = PointOf(t, mask, s, siteFlags, mutationFlags);
    p.value = tajimaD(t, s.start, s.end, mask, siteFlags, mutationFlags);
    points.push_back(p);
  }
  return points;
}

std::vector<NeutralityWindowPoint> ZnSWindows(const tmutholder& t, const samptype& mask,
                                              const std::vector<WindowSpan>& spans, int siteFlags,
                                              int mutationFlags) {
  std::vector<NeutralityWindowPoint> points;
  points.reserve(spans.size());
  const std::vector<int> seg = SegregatingInSpan(t, 0, 0, mask);
  std::vector<int> positions;
  positions.reserve(seg.size());
  for (int i : seg) positions.push_back(t.mutations[static_cast<std::size_t>(i)].position);
  const PackedCarriers carriers(t, seg, mask);
  R2Band band(carriers);
  for (const WindowSpan& s : spans) {
    NeutralityWindowPoint p = PointOf(t, mask, s, siteFlags, mutationFlags);
    const int lo = static_cast<int>(std::lower_bound(positions.begin(), positions.end(), s.start) -
                                    positions.begin());
    const int hi = static_cast<int>(std::upper_bound(positions.begin(), positions.end(), s.end) -
                                    positions.begin());
    const int k = hi - lo;
    p.value =
        k >= 2 ? 2.0 * band.WindowSum(lo, hi) / (static_cast<double>(k) * (k - 1)) : kZnSError;
    points.push_back(p);
  }
  return points;
}

std::string NeutralityWindowLine(const std::string& dataset, const NeutralityWindowPoint& p,
                                 bool zns) {
  std::string line = dataset + "," + std::to_string(p.start) + "," + std::to_string(p.end) +
                     ",SegrS=," + std::to_string(p.segregating) + ",";
  const bool error = zns ? p.value == kZnSError : p.value <= kNeutralityError;
  line += zns ? "ZnS:," : "TajimaD:,";
  line += error ? "NA" : FormatFixed(p.value, 4);
  return line;
}

const char* FrequencyStatName(FrequencyStat stat) {
  switch (stat) {
    case FrequencyStat::FuFs:
      return "Fu_Fs";
    case FrequencyStat::R2:
      return "R2";
    case FrequencyStat::FayWuH:
      return "FayWu_H";
    case FrequencyStat::ZengE:
      return "Zeng_E";
  }
  return "";
}

std::vector<NeutralityWindowPoint> FrequencyStatWindows(
    const tmutholder& t, const tmutholder* divergence, const samptype& mask,
    const std::vector<WindowSpan>& spans, int siteFlags, int mutationFlags, FrequencyStat stat) {
  std::vector<NeutralityWindowPoint> points;
  points.reserve(spans.size());
  for (const WindowSpan& s : spans) {
    NeutralityWindowPoint p = PointOf(t, mask, s, siteFlags, mutationFlags);
    std::optional<double> v;
    switch (stat) {
      case FrequencyStat::FuFs:
        v = fuFs(t, s.start, s.end, mask, siteFlags, mutationFlags);
        break;
      case FrequencyStat::R2:
        v = ramosOnsinsR2(t, s.start, s.end, mask, siteFlags, mutationFlags);
        break;
      case FrequencyStat::FayWuH:
        if (divergence) v = fayWuH(*divergence, s.start, s.end, mask, siteFlags, mutationFlags);
        break;
      case FrequencyStat::ZengE:
        if (divergence) v = zengE(*divergence, s.start, s.end, mask, siteFlags, mutationFlags);
        break;
    }
    p.value = v.value_or(std::numeric_limits<double>::quiet_NaN());
    points.push_back(p);
  }
  return points;
}

std::string FrequencyWindowLine(const std::string& dataset, const NeutralityWindowPoint& p,
                                FrequencyStat stat) {
  return dataset + "," + std::to_string(p.start) + "," + std::to_string(p.end) + ",SegrS=," +
         std::to_string(p.segregating) + "," + FrequencyStatName(stat) + ":," +
         (std::isnan(p.value) ? std::string("NA") : FormatFixed(p.value, 4));
}
