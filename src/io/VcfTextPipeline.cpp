// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/VcfTextPipeline.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLinesPerBatch = 64;

bool SameDictionaries(const bcf_hdr_t* a, const int (&sizes)[2]) {
  return a->n[BCF_DT_ID] == sizes[0] && a->n[BCF_DT_CTG] == sizes[1];
}

}  // namespace

int VcfTextPipeline::WorkersFor(int samples) {
  const unsigned cores = std::thread::hardware_concurrency();
  // A line of a few samples parses faster than a worker can be handed it.
  if (cores < 2 || samples < 16) return 0;
  return static_cast<int>(std::min(cores, 4U));
}

VcfTextPipeline::VcfTextPipeline(const bcf_hdr_t* hdr, int workers, LineSource source,
                                 StreamFailed failed)
    : source_(std::move(source)), failed_(std::move(failed)) {
  for (int i = 0; i < workers; ++i) {
    headers_.emplace_back(bcf_hdr_dup(hdr), bcf_hdr_destroy);
    if (!headers_.back()) {  // no copy, no workers: the caller parses every line
      headers_.clear();
      break;
    }
  }
  diverged_.assign(headers_.size(), 0);
  for (std::size_t i = 0; i < headers_.size(); ++i)
    threads_.emplace_back(&VcfTextPipeline::Work, this, static_cast<int>(i));
}

VcfTextPipeline::~VcfTextPipeline() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  workReady_.notify_all();
  for (std::thread& t : threads_) t.join();
  auto freeLines = [](Batch& b) {
    for (Line& l : b.lines) ks_free(&l.text);
  };
  for (auto& b : inFlight_) freeLines(*b);
  for (auto& b : spare_) freeLines(*b);
  if (current_) freeLines(*current_);
}

void VcfTextPipeline::Restart(const bcf_hdr_t* hdr, LineSource source) {
  std::unique_lock lock(mutex_);
  batchDone_.wait(lock, [&] {
    return std::all_of(inFlight_.begin(), inFlight_.end(), [](const auto& b) { return b->done; });
  });
  for (auto& b : inFlight_) spare_.push_back(std::move(b));
  inFlight_.clear();
  if (current_) spare_.push_back(std::move(current_));
  next_ = 0;
  source_ = std::move(source);
  sourceDone_ = false;
  lastEnd_ = -1;
  lastStreamFailed_ = false;
  // Every worker is idle now: copies that no longer match the caller's header are remade.
  if (headerGrew_) {
    for (auto& copy : headers_) copy.reset(bcf_hdr_dup(hdr));
    if (std::any_of(headers_.begin(), headers_.end(), [](const auto& c) { return !c; }))
      callerParses_ = true;  // keep it so: a worker without a header parses nothing
    else
      callerParses_ = false;
    headerGrew_ = callerParses_;
    std::fill(diverged_.begin(), diverged_.end(), 0);
  }
}

bool VcfTextPipeline::Refill() {
  if (sourceDone_) return false;
  std::unique_ptr<Batch> batch;
  if (spare_.empty()) {
    batch = std::make_unique<Batch>();
  } else {
    batch = std::move(spare_.back());
    spare_.pop_back();
  }
  if (batch->lines.size() < kLinesPerBatch) batch->lines.resize(kLinesPerBatch);
  batch->count = 0;
  batch->done = false;
  for (Line& line : batch->lines) {
    line.got = source_(&line.text);
    line.streamFailed = failed_ && failed_();
    line.parsed = 0;
    line.needsCaller = false;
    ++batch->count;
    if (line.got < 0) {
      sourceDone_ = true;
      break;
    }
  }
  Batch* raw = batch.get();
  {
    const std::lock_guard lock(mutex_);
    inFlight_.push_back(std::move(batch));
    if (threads_.empty() || headerGrew_ || callerParses_) {
      for (int i = 0; i < raw->count; ++i)
        raw->lines[static_cast<std::size_t>(i)].needsCaller = true;
      raw->done = true;
      return true;
    }
    todo_.push_back(raw);
  }
  workReady_.notify_one();
  return true;
}

int VcfTextPipeline::Next(bcf_hdr_t* hdr, bcf1_t** rec, bool& streamFailed) {
  while (!current_ || next_ >= current_->count) {
    if (current_) spare_.push_back(std::move(current_));
    if (sourceDone_ && inFlight_.empty()) {
      streamFailed = lastStreamFailed_;
      return lastEnd_;
    }
    const std::size_t depth = 2 * threads_.size() + 1;
    while (inFlight_.size() < depth && Refill()) {
    }
    std::unique_lock lock(mutex_);
    batchDone_.wait(lock, [&] { return inFlight_.front()->done; });
    current_ = std::move(inFlight_.front());
    inFlight_.pop_front();
    next_ = 0;
  }
  Line& line = current_->lines[static_cast<std::size_t>(next_++)];
  streamFailed = line.streamFailed;
  if (line.got < 0) {
    lastEnd_ = line.got;
    lastStreamFailed_ = line.streamFailed;
    return line.got;
  }
  if (line.needsCaller) {
    // Later lines were parsed by workers whose header copies still matched: they stay valid,
    // since htslib only appends to a header's dictionaries.
    line.parsed = vcf_parse(&line.text, hdr, line.rec.get());
  }
  *rec = line.rec.get();
  return line.parsed == 0 ? 0 : -4;
}

void VcfTextPipeline::Work(int worker) {
  kstring_t scratch = KS_INITIALIZE;
  while (true) {
    Batch* batch = nullptr;
    bool skip = false;
    {
      std::unique_lock lock(mutex_);
      workReady_.wait(lock, [&] { return stop_ || !todo_.empty(); });
      if (stop_) break;
      batch = todo_.front();
      todo_.pop_front();
      skip = headerGrew_;
    }
    bcf_hdr_t* hdr = headers_[static_cast<std::size_t>(worker)].get();
    for (int i = 0; i < batch->count; ++i) {
      Line& line = batch->lines[static_cast<std::size_t>(i)];
      if (line.got < 0) break;
      if (skip || diverged_[static_cast<std::size_t>(worker)]) {
        line.needsCaller = true;
        continue;
      }
      // vcf_parse cuts the text it reads into fields: it reads a copy, so that the caller can
      // still parse the line itself when this worker's header copy cannot.
      scratch.l = 0;
      kputsn(line.text.s, line.text.l, &scratch);
      const int sizes[2] = {hdr->n[BCF_DT_ID], hdr->n[BCF_DT_CTG]};
      line.parsed = vcf_parse(&scratch, hdr, line.rec.get());
      if (!SameDictionaries(hdr, sizes)) {
        diverged_[static_cast<std::size_t>(worker)] = 1;
        line.needsCaller = true;
        skip = true;
        const std::lock_guard lock(mutex_);
        headerGrew_ = true;
        continue;
      }
      if (line.parsed == 0) bcf_unpack(line.rec.get(), BCF_UN_ALL);
    }
    {
      const std::lock_guard lock(mutex_);
      batch->done = true;
    }
    batchDone_.notify_all();
  }
  ks_free(&scratch);
}
