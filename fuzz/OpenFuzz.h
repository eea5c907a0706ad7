// SPDX-License-Identifier: GPL-3.0-or-later
// The public open path under fuzzing: the bytes become a file that the open dispatcher reads
// with one format code, as the desktop program's "Open" does (quiet services that answer every
// question No but "Proceed anyway?"), and what was read is written again by the writer of that
// format, else as FASTA. The per-format fuzz targets and the test that replays their seeds both run
// it. Questions are answered No, except the long readers' "Proceed anyway?".
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "io/Dispatcher.h"
#include "io/FormatTables.h"
#include "io/SaveCommand.h"
#include "model/DataProjUnit.h"
#include "model/Datasequnit.h"
#include "model/GenCodUnit.h"
#include "model/tsequnit.h"

namespace fuzz_open {

// One folder per process, in memory where the system has such a folder: every run writes and
// reads its file there.
inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::error_code ec;
    const std::filesystem::path shm("/dev/shm");
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    std::filesystem::path f = base / ("nodrix_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(f, ec);
    return f;
  }();
  return folder;
}

// The names Put wrote in this run: anything else in the folder after reading was written by a
// reader beside its input.
inline std::vector<std::string>& Written() {
  static std::vector<std::string> names;
  return names;
}

inline std::string Put(const std::string& name, std::string_view bytes) {
  Written().push_back(name);
  const std::string path = (Folder() / name).string();
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Companion files come from the same input, cut at its NUL bytes: the first piece is the file
// opened, the next ones its companions.
inline std::string_view Piece(std::string_view& rest) {
  const std::size_t cut = rest.find('\0');
  const std::string_view piece = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
  return piece;
}

// The file the dispatcher opens for the code, with its companions written beside it.
inline std::string WriteInput(int code, std::string_view bytes) {
  switch (code) {
    case kCodeProjectFile:
    case kCodeRescue:
      return Put("f.df", bytes);
    case kCodeAbi:
      return Put("f.ab1", bytes);
    case kCodeScf:
      return Put("f.scf", bytes);
    case kCodeStadenExp:
      return Put("f.exp", bytes);
    case kCodeStadenContigs:
      return Put("f.contigs", bytes);
    case kCodePhd:
      return Put("f.phd.1", bytes);
    case kCodeFastPhase: {
      std::string_view rest = bytes;
      const std::string out = Put("f.out", Piece(rest));
      Put("f.inp", rest);
      return out;
    }
    case kCodeFastaGffQual: {
      std::string_view rest = bytes;
      const std::string fasta = Put("f.fas", Piece(rest));
      Put("f.qual", Piece(rest));
      Put("f.gff", rest);
      return fasta;
    }
    default:
      return Put("f.txt", bytes);
  }
}

// The save entry that writes what the code reads; FASTA for the formats without a writer.
inline int WriterOf(int code) {
  switch (code) {
    case kCodeProjectFile:
    case kCodeRescue:
      return 1;
    case kCodeNexus:
      return 2;
    case kCodePhylip:
      return 3;
    case kCodeMega:
      return 4;
    case kCodeGenBank:
      return 8;
    case kCodeMsOutput:
      return 13;
    case kCodeMultigenicCsv:
      return 14;
    case kCodeMultiFasta:
      return 16;
    case kCodeGff:
      return 21;
    default:
      return 5;
  }
}

// Codes that read into what the window holds (annotations, reads mapped to references,
// sequences sorted into datasets by name) find a small dataset there first.
inline bool NeedsReference(int code) {
  return code == kCodeGff || code == kCodeFastaByDatasetName || code == kCodeSam ||
         code == kCodeMaq || code == kCodeEland || code == kCodeMapIllumina ||
         code == kCodeFastPhase || code == kCodeSnpTable;
}

// Quiet, and No to every question but the long readers' "Proceed anyway?", so that those
// readers run.
class FuzzMessages final : public IMessages {
 public:
  void ReportError(const std::string&) override {}
  bool AskYesNo(const std::string& question) override {
    return question.starts_with("Nodrix is about to");
  }
  void Notify(const std::string&) override {}
};

}  // namespace fuzz_open

// Reads bytes as format `code` through the open dispatcher, then writes what was read. False
// when reading wrote a file beside its input.
inline bool FuzzOpen(int code, std::string_view bytes) {
  namespace fs = std::filesystem;
  fuzz_open::FuzzMessages messages;
  NullProgress progress;
  AppSettings settings;
  settings.maxSeqPerDataset = 1000;  // small, so that files over the limit are met too
  TGenCode genCode("Universal");
  Services services{messages, progress, settings, genCode};
  TDataProj project(services);
  OpenWindow window(project);
  if (fuzz_open::NeedsReference(code)) {
    const std::string ref =
        fuzz_open::Put("ref.fas", ">f\nACGTACGTAAGGCCTTACGT\n>chr1\nACGTTGCA\n");
    (void)DispatchFile(ref, kCodeFastaGffQual, {}, &window, services);
  }
  const std::string path = fuzz_open::WriteInput(code, bytes);
  (void)DispatchFile(path, code, {}, &window, services);
  bool nothingBeside = true;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(fuzz_open::Folder(), ec))
    if (std::ranges::find(fuzz_open::Written(), e.path().filename().string()) ==
        fuzz_open::Written().end())
      nothingBeside = false;
  if (project.DatasetCount() > 0 && project.CurrentDataset() != nullptr)
    (void)RunSaveCommand(project, fuzz_open::WriterOf(code), (fuzz_open::Folder() / "out").string(),
                         services);
  for (const fs::directory_entry& e : fs::directory_iterator(fuzz_open::Folder(), ec))
    fs::remove_all(e.path(), ec);
  fuzz_open::Written().clear();
  return nothingBeside;
}
