// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar and cancel check of a pass over a VCF's records: a read from the file's start
// follows the bytes consumed; region queries follow the position within each region, since an
// index jumps about the file.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Services.h"

class VcfSource;

class VcfProgress {
 public:
  static constexpr int kSteps = 1000;
  // regions 0: the whole file from its start.
  VcfProgress(IProgress& progress, const VcfSource& source, std::string text, std::size_t regions);
  // Region index (from 0) and its 0-based half-open span; an open end moves the bar only from
  // region to region.
  void BeginRegion(std::size_t index, std::int64_t beg0, std::int64_t end0);
  // After each record at pos (1-based) on chrom. True when the user has cancelled: the pass
  // stops and its result is dropped.
  [[nodiscard]] bool At(const std::string& chrom, std::int64_t pos);
  [[nodiscard]] bool Cancelled() const { return cancelled_; }

 private:
  void StepTo(std::int64_t want);
  ProgressScope bar_;
  IProgress& progress_;
  const VcfSource& source_;
  std::string text_;
  std::int64_t fileBytes_ = 0;
  std::size_t regions_;
  std::size_t region_ = 0;
  std::int64_t beg0_ = 0, end0_ = 0;
  std::int64_t done_ = 0;
  std::chrono::steady_clock::duration interval_;
  std::chrono::steady_clock::time_point next_;
  bool cancelled_ = false;
};
