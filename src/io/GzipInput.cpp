// SPDX-License-Identifier: GPL-3.0-or-later
// gzip and bgzip input through htslib's BGZF layer, which reads both.
#include "io/GzipInput.h"

#include <htslib/bgzf.h>
#include <htslib/hts.h>
#include <htslib/hts_log.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

namespace {

constexpr std::size_t kLargestBlock = std::size_t{1} << 26;
constexpr std::size_t kSmallestRead = 4096;

struct BgzfCloser {
  void operator()(BGZF* f) const { (void)bgzf_close(f); }
};
using BgzfPtr = std::unique_ptr<BGZF, BgzfCloser>;

// htslib logs every failure on stderr; the reader's own message names the file instead.
class QuietHtslib {
 public:
  QuietHtslib() : level_(hts_get_log_level()) { hts_set_log_level(HTS_LOG_OFF); }
  ~QuietHtslib() { hts_set_log_level(level_); }
  QuietHtslib(const QuietHtslib&) = delete;
  QuietHtslib& operator=(const QuietHtslib&) = delete;

 private:
  htsLogLevel level_;
};

// The length a gzip file's trailer gives; 0 when it cannot be read.
std::uint64_t GzipLengthHint(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  unsigned char tail[4] = {};
  const bool read = std::fseek(f, -4, SEEK_END) == 0 && std::fread(tail, 1, 4, f) == 4;
  std::fclose(f);
  if (!read) return 0;
  const std::uint64_t length = std::uint64_t{tail[0]} | std::uint64_t{tail[1]} << 8 |
                               std::uint64_t{tail[2]} << 16 | std::uint64_t{tail[3]} << 24;
  // Deflate cannot shrink data more than about 1032 to 1: a larger claim is a damaged trailer,
  // and reserving it would take gigabytes for a file of a few bytes.
  std::error_code ec;
  const std::uint64_t stored = std::filesystem::file_size(path, ec);
  return !ec && length <= stored * 1032 + 1024 ? length : 0;
}

// The whole content into out: first into what out has reserved, then in blocks that double
// from 1 MiB so that a small file costs no large allocation. False on any inflate or read
// failure; tooLong past maxBytes.
bool ReadContent(BGZF* f, std::uint64_t maxBytes, std::string& out, bool& tooLong) {
  std::size_t used = 0, grow = std::size_t{1} << 20;
  for (;;) {
    // Reserved room is filled a block at a time: a wrong length hint (a damaged trailer) costs
    // address space, not memory.
    std::size_t want = std::min(out.capacity() - used, kLargestBlock);
    if (want < kSmallestRead) {
      want = grow;
      grow = std::min(grow * 2, kLargestBlock);
    }
    out.resize(used + want);
    // bgzf_read crosses block and member boundaries itself: fewer bytes only at the end.
    const ssize_t got = bgzf_read(f, out.data() + used, want);
    if (got < 0) return false;
    used += static_cast<std::size_t>(got);
    if (used > maxBytes) {
      tooLong = true;
      return false;
    }
    if (static_cast<std::size_t>(got) < want) break;
  }
  out.resize(used);
  return true;
}

}  // namespace

bool HasGzipMagic(std::string_view head) {
  return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0x1f &&
         static_cast<unsigned char>(head[1]) == 0x8b;
}

std::string_view NameWithoutGz(std::string_view path) {
  constexpr std::string_view kGz = ".gz";
  if (path.size() <= kGz.size()) return path;
  const std::string_view tail = path.substr(path.size() - kGz.size());
  const bool gz =
      tail[0] == '.' && (tail[1] == 'g' || tail[1] == 'G') && (tail[2] == 'z' || tail[2] == 'Z');
  return gz ? path.substr(0, path.size() - kGz.size()) : path;
}

bool IsGzipFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char head[2];
  const std::size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return HasGzipMagic(std::string_view(head, got));
}

std::string DamagedGzipMessage(const std::string& path) {
  return path + " is a damaged or truncated gzip file";
}

std::string OpenFailureText(const std::string& path, std::string cannotOpen) {
  return IsGzipFile(path) ? DamagedGzipMessage(path) : cannotOpen;
}

bool InflateFile(const std::string& path, std::string& out, std::string& error,
                 std::uint64_t maxBytes) {
  out.clear();
  const QuietHtslib quiet;
  const BgzfPtr f(bgzf_open(path.c_str(), "r"));
  if (!f) {
    error = "Cannot open " + path;
    return false;
  }
  // A bgzip file cut between two blocks inflates cleanly: only its missing end-of-file block
  // tells. A plain gzip stream carries no such block; inflating it to its end checks it.
  if (f->is_gzip == 0 && bgzf_check_EOF(f.get()) == 0) {
    error = DamagedGzipMessage(path);
    return false;
  }
  // gzip's last four bytes hold the content's length (modulo 2^32): one allocation instead of
  // doublings that would leave up to twice the content allocated. bgzip files end with an empty
  // block, so they grow block by block.
  if (f->is_gzip != 0) {
    const std::uint64_t length = GzipLengthHint(path);
    try {
      if (length > 0 && length <= maxBytes) out.reserve(static_cast<std::size_t>(length) + 1);
    } catch (const std::bad_alloc&) {
      // Only a hint: the content then grows block by block.
    }
  }
  bool tooLong = false;
  if (ReadContent(f.get(), maxBytes, out, tooLong)) return true;
  out.clear();
  error = tooLong ? path + " holds more than the " + std::to_string(maxBytes) +
                        " bytes this format can address"
                  : DamagedGzipMessage(path);
  return false;
}

bool InflatePrefix(const std::string& path, std::uint64_t count, std::string& out) {
  out.clear();
  const QuietHtslib quiet;
  const BgzfPtr f(bgzf_open(path.c_str(), "r"));
  if (!f) return false;
  out.resize(static_cast<std::size_t>(count));
  // Small steps: a failing bgzf_read says nothing of what it copied before the damage, and
  // what came before still tells the format (the reader then refuses the file).
  constexpr std::size_t kStep = 4096;
  std::size_t used = 0;
  bool failed = false;
  while (used < out.size()) {
    const ssize_t got = bgzf_read(f.get(), out.data() + used, std::min(kStep, out.size() - used));
    failed = got < 0;
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
  }
  out.resize(used);
  return !failed || used > 0;
}
