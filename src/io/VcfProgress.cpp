// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/VcfProgress.h"

#include <algorithm>
#include <filesystem>

#include "io/VcfSource.h"

// The interval is at least 1 ms. If the file size cannot be read, fileBytes_ stays 0 and a
// whole-file pass never moves the bar.
VcfProgress::VcfProgress(IProgress& progress, const VcfSource& source, std::string text,
                         std::size_t regions)
    : bar_(progress, kSteps, text),
      progress_(progress),
      source_(source),
      text_(std::move(text)),
      regions_(regions),
      interval_(std::chrono::milliseconds(std::max(progress.StepIntervalMs(), 1))) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(source.Path(), ec);
  if (!ec) fileBytes_ = static_cast<std::int64_t>(size);
  next_ = std::chrono::steady_clock::now() + interval_;
}

void VcfProgress::BeginRegion(std::size_t index, std::int64_t beg0, std::int64_t end0) {
  if (regions_ == 0) return;
  region_ = index;
  beg0_ = beg0;
  // An open end sets the span to zero, so the bar jumps only from one region to the next.
  end0_ = end0 >= kVcfOpenEnd ? beg0 : end0;
  // Example: region 2 of 4 starts at step 500.
  StepTo(static_cast<std::int64_t>(index) * kSteps / static_cast<std::int64_t>(regions_));
}

bool VcfProgress::At(const std::string& chrom, std::int64_t pos) {
  if (cancelled_) return true;
  std::int64_t want = done_;
  if (regions_ == 0) {
    // Example: 250 MB read of 1000 MB gives step 250.
    if (fileBytes_ > 0) want = std::min(source_.BytesRead(), fileBytes_) * kSteps / fileBytes_;
  } else {
    const auto n = static_cast<std::int64_t>(regions_);
    const std::int64_t span = end0_ - beg0_;
    const std::int64_t within = span > 0 ? std::clamp<std::int64_t>(pos - 1 - beg0_, 0, span) : 0;
    // Example: region 1 of 4, span 1000, 500 bases in: 250 + 500*1000/4000 = 375.
    want = static_cast<std::int64_t>(region_) * kSteps / n +
           (span > 0 ? within * kSteps / (span * n) : 0);
  }
  StepTo(want);
  // A long stretch within one step still lets events (and so a cancel) through.
  const auto now = std::chrono::steady_clock::now();
  if (now >= next_) {
    next_ = now + interval_;
    progress_.ShowStatus(text_ + " " + chrom + ":" + std::to_string(pos), false, true);
  }
  cancelled_ = progress_.cancelRequested();
  return cancelled_;
}

// Capped at kSteps and never moves back.
void VcfProgress::StepTo(std::int64_t want) {
  want = std::min<std::int64_t>(want, kSteps);
  while (done_ < want) {
    bar_.Step(true);
    ++done_;
  }
}
