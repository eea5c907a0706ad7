// SPDX-License-Identifier: GPL-3.0-or-later
// VcfTextPipeline: the records of a text VCF parsed by htslib's vcf_parse on worker threads and
// handed back in file order. Parsing the text is most of the time a text VCF takes to read
// (a thousand genotypes a line), and htslib parses text on one thread only.
// Private to VcfSource: the htslib types here never leave src/io.
#pragma once
#include <htslib/kstring.h>
#include <htslib/vcf.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class VcfTextPipeline {
 public:
  // Fills a line without its line end; returns as hts_getline does: >= 0 a line, -1 the end,
  // < -1 a read error. Called on the caller's thread only.
  using LineSource = std::function<int(kstring_t*)>;
  // True when the compressed stream under the lines has failed; asked after each line read.
  using StreamFailed = std::function<bool()>;

  // hdr is the caller's header: the workers parse with copies of it.
  VcfTextPipeline(const bcf_hdr_t* hdr, int workers, LineSource source, StreamFailed failed);
  ~VcfTextPipeline();
  VcfTextPipeline(const VcfTextPipeline&) = delete;
  VcfTextPipeline& operator=(const VcfTextPipeline&) = delete;

  // The next record in file order. Returns 0 with *rec parsed against hdr, or the line
  // source's end (-1) or error (< -1), or -4 when vcf_parse refuses the line. streamFailed
  // tells whether the stream had failed when the line was read. The record stays valid until
  // the next call. A line that needs the header to grow (an undeclared contig, FILTER, INFO or
  // FORMAT) is parsed here against hdr, which htslib then extends; from then on every line is,
  // since the workers' copies no longer match it.
  int Next(bcf_hdr_t* hdr, bcf1_t** rec, bool& streamFailed);

  // Drops the lines read ahead and reads from source instead (a new region of the file).
  void Restart(const bcf_hdr_t* hdr, LineSource source);

  // Worth the threads: several cores and lines long enough (many samples).
  [[nodiscard]] static int WorkersFor(int samples);

 private:
  struct Line {
    kstring_t text = KS_INITIALIZE;
    int got = 0;  // the line source's return
    bool streamFailed = false;
    int parsed = 0;            // vcf_parse's return
    bool needsCaller = false;  // not parsed by a worker: parse against the caller's header
    std::unique_ptr<bcf1_t, void (*)(bcf1_t*)> rec{bcf_init(), bcf_destroy};
  };
  struct Batch {
    std::vector<Line> lines;
    int count = 0;  // lines filled; the last may be the end or an error
    bool done = false;
  };

  bool Refill();  // reads the next batch of lines and queues it; false when none is left
  void Work(int worker);

  LineSource source_;
  StreamFailed failed_;
  std::vector<std::unique_ptr<bcf_hdr_t, void (*)(bcf_hdr_t*)>> headers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable workReady_, batchDone_;
  std::deque<std::unique_ptr<Batch>> inFlight_;  // file order
  std::deque<Batch*> todo_;                      // queued for a worker
  std::vector<std::unique_ptr<Batch>> spare_;
  std::unique_ptr<Batch> current_;
  int next_ = 0;  // the next line of current_
  bool sourceDone_ = false;
  int lastEnd_ = -1;  // what the line source returned last, handed back from then on
  bool lastStreamFailed_ = false;
  std::vector<char> diverged_;  // per worker: its header copy grew; it parses no more
  bool headerGrew_ = false;     // a worker met a line that changes the header: workers stop
  bool callerParses_ = false;
  bool stop_ = false;
};
