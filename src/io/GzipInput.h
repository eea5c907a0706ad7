// SPDX-License-Identifier: GPL-3.0-or-later
// Files compressed with gzip or bgzip are read as their content: every opening for reading
// (FileSource, ReadWholeFile, ReadFilePrefix) inflates them through htslib, so readers and
// format detection see only the uncompressed text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The two bytes every gzip member (and so every bgzip block) begins with.
[[nodiscard]] bool HasGzipMagic(std::string_view head);

// The file begins with that magic (false when it cannot be read).
[[nodiscard]] bool IsGzipFile(const std::string& path);

// The name without one trailing ".gz" (any case): what the content would be named uncompressed,
// so that "x.fq.gz" counts as ".fq" and its companions are found beside "x".
[[nodiscard]] std::string_view NameWithoutGz(std::string_view path);

// "<path> is a damaged or truncated gzip file".
[[nodiscard]] std::string DamagedGzipMessage(const std::string& path);

// The message a reader gives when FileSource::Open(path) failed: DamagedGzipMessage for a
// gzip file (one that opens but cannot be inflated), else cannotOpen.
[[nodiscard]] std::string OpenFailureText(const std::string& path, std::string cannotOpen);

// The whole content of a gzip or bgzip file. A damaged member, a bad CRC, a cut-off stream or a
// bgzip file without its end-of-file block gives false, an empty out and error
// (DamagedGzipMessage): never part of the content. More than maxBytes of content is refused.
[[nodiscard]] bool InflateFile(const std::string& path, std::string& out, std::string& error,
                               std::uint64_t maxBytes = UINT64_MAX);

// At most count bytes of the content, for format detection: a damage past them goes unseen, and
// a stream damaged after its first bytes gives those. False when nothing can be inflated.
[[nodiscard]] bool InflatePrefix(const std::string& path, std::uint64_t count, std::string& out);
