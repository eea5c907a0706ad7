// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the files of nodrix3-cli commands through the open dispatcher and the
// save command, as the desktop program's open and save dialogs do.
#include "FileArgs.h"

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "CliCommand.h"
#include "CliServices.h"
#include "OutputFile.h"
#include "io/Dispatcher.h"
#include "io/FormatDetect.h"
#include "io/FormatTables.h"
#include "io/ReadLines.h"
#include "io/SaveCommand.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"

namespace {

// Lowercases ASCII letters only, leaving every other byte as it is, so format names and file
// endings match case-insensitively.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A path of "-" stands for stdin when reading and stdout when writing.
constexpr std::string_view kStandardStream = "-";

// Deleter for FilePtr. unique_ptr calls it only for a non-null pointer, so fclose is never given
// null.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A device, pipe or socket named as a file: it can be read once only (format detection would
// eat its start), and saving through a temporary file renamed over it would put a plain file
// in its place.
bool IsSpecialFile(const std::string& path) {
  // The error_code overload reports a failed status lookup without throwing. A path that cannot be
  // examined, or does not exist, counts as not special.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

// Paths that cannot be read or written in place go through a temporary copy: the standard stream
// and special files.
bool PassesThroughSpool(const std::string& path) {
  return path == kStandardStream || IsSpecialFile(path);
}

// Copies in 1 MiB blocks. It fails on a short write, a read error on the source, or a failed flush
// of the target.
bool Copy(std::FILE* from, std::FILE* to) {
  std::vector<char> block(std::size_t{1} << 20);
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), from)) > 0)
    if (std::fwrite(block.data(), 1, got, to) != got) return false;
  return std::ferror(from) == 0 && std::fflush(to) == 0;
}

bool IsBinaryFormat(const WriteFormat& format) {
  return format.name == "project" || format.name == "dataset-psf";
}

// Formats that write companion files beside the main one (parameter files, one file per group
// pair): through a stream those would land in a scratch folder and be lost.
bool WritesCompanionFiles(const WriteFormat& format) {
  return format.name == "structure" || format.name == "hka" || format.name == "im";
}

}  // namespace

// A function-local static that stays unset until OutputFormat draws or reads a seed; once set,
// later calls leave it as it is.
std::optional<std::uint32_t>& ExportSeed() {
  // One command runs per process, as for --quiet: the format is chosen where the options are
  // read, the files written much later by code that has no command at hand.
  static std::optional<std::uint32_t> seed;
  return seed;
}

// Names map to reader codes, and the first entry with a matching name wins. "multifasta" and
// "xmfa" share code 3, so both names choose the same reader.
const std::vector<ReadFormatName>& ReadFormatNames() {
  static const std::vector<ReadFormatName> names{
      {"project", 2},
      {"nexus", 4},
      {"mega", 5},
      {"fasta", 6},
      {"pir", 7},
      {"text", 8},
      {"clustal", 18},
      {"phylip", 35},
      {"abi", 11},
      {"scf", 12},
      {"multifasta", 3},
      {"xmfa", 3},
      {"multigenic-csv", 16},
      {"columns", 21},
      {"dataset-names", 22},
      {"genbank", 9},
      {"embl", 10},
      {"exp", 13},
      {"staden-contigs", 14},
      {"blast-xml", 20},
      {"ace", 25},
      {"snp-table", 32},
      {"snp-table2", 33},
      {"sdi", 36},
      {"sam", 26},
      {"maq", 27},
      {"eland", 28},
      {"fastq", 34},
      {"ms", 17},
      {"fastphase", 31},
      {"gff", 30},
      {"vcf", kCodeVcf},
  };
  return names;
}

// Each entry pairs a name, the save command's index and the endings that select it by path.
// Entries with no endings can only be chosen by --format. For a path, the first entry in this
// order whose ending matches wins.
const std::vector<WriteFormat>& WriteFormats() {
  static const std::vector<WriteFormat> formats{
      {"project", 1, {".psf", ".df"}},
      {"nexus", 2, {".nex", ".nexus"}},
      {"phylip", 3, {".phy", ".phylip"}},
      {"mega", 4, {".meg", ".mega"}},
      {"fasta", 5, {".fasta", ".fas", ".fa"}},
      {"dataset-psf", 6, {}},
      {"text", 7, {".txt"}},
      {"genbank", 8, {".gb", ".gbk"}},
      {"gff", 21, {".gff"}},
      {"csv", 14, {".csv"}},
      {"xmfa", 16, {".xmfa"}},
      {"dataset-names", 20, {}},
      {"ms", 13, {".ms"}},
      {"sweepfinder", 19, {".sf"}},
      {"fastphase", 22, {".inp"}},
      {"arlequin", 12, {".arp"}},
      {"structure", 15, {}},
      {"hka", 17, {".hka"}},
      {"im", 18, {".im"}},
      {"bayescan", 23, {}},
      {"mlhka", 24, {}},
      {"vcf", kSaveVcf, {".vcf", ".vcf.gz", ".bcf"}},
  };
  return formats;
}

// For example, "FASTA" is lowercased to "fasta" and gives 6. "12" gives 12 because it lies in
// 2..kLastFormatCode, while "1" or "abc" gives 0, the caller's sign of an unknown format.
int ReadCodeByName(std::string_view name) {
  for (const ReadFormatName& f : ReadFormatNames())
    if (f.name == Lower(name)) return f.code;
  const auto n = ParseInt(name);
  return n && *n >= 2 && *n <= kLastFormatCode ? *n : 0;
}

const WriteFormat* WriteFormatByName(std::string_view name) {
  for (const WriteFormat& f : WriteFormats())
    if (f.name == Lower(name)) return &f;
  return nullptr;
}

// Only the file name is matched, so a dot in a folder name plays no part; "Data.VCF.GZ" becomes
// "data.vcf.gz" and matches ".vcf.gz".
const WriteFormat* WriteFormatByPath(const std::string& path) {
  const std::string name = Lower(FileNameOnly(path));
  // Endings of two parts (".vcf.gz") are matched whole, not by the last dot alone.
  for (const WriteFormat& f : WriteFormats())
    for (auto e : f.extensions)
      if (name.ends_with(e)) return &f;
  return nullptr;
}

// Input options go under the Input help section, and the section is then set back to Own so the
// command's later options land in their own section.
void AddReadOptions(CliCommand& cmd) {
  cmd.SetSection(OptionSection::Input);
  cmd.Add("from", "Reads the input as format NAME (see --help-all) instead of detecting it.",
          "NAME");
  cmd.Add("max-seq",
          "Reads up to N sequences per dataset (\"Max seq per dataset\", default 30000); a "
          "FASTA file with more is refused.",
          "N");
  cmd.Add("keep-partial",
          "Goes on with what was read of a file that is cut short (after the warning); "
          "without it such a file is refused.");
  cmd.Add("rescue",
          "Reads a damaged project file with the rescue reader: every whole sequence record.");
  cmd.Add("force",
          "Reads a mapping file (SAM, MAQ, Eland) whose reads, all inside their references, "
          "lay out more than " +
              std::to_string(kMaxLayoutLetters) + " letters (" + std::string(kMaxLayoutSize) +
              ", rows x columns); without it such a file is refused.");
  cmd.Add("yes", "Answers Yes to every question the desktop program would ask.");
  cmd.Add("no", "Answers No to every question the desktop program would ask.");
  cmd.Add("verbose", "Shows those questions and their answers on stderr.");
  AddReaderOptions(cmd);
  cmd.SetSection(OptionSection::Own);
}

// On any bad option this reports a usage error and returns false, leaving args partly filled.
// --from is turned into a reader code here, so an unknown name fails before any file is touched.
bool ReadReadOptions(const CliCommand& cmd, ReadArgs& args) {
  if (cmd.IsSet("from")) {
    args.fromCode = ReadCodeByName(cmd.Value("from"));
    if (args.fromCode == 0) {
      cmd.UsageError("unknown input format " + cmd.Value("from"));
      return false;
    }
  }
  if (!cmd.Int("max-seq", args.maxSeq, 1, 1000000000)) return false;
  if (cmd.IsSet("yes") && cmd.IsSet("no")) {
    cmd.UsageError("--yes and --no exclude each other");
    return false;
  }
  args.rescue = cmd.IsSet("rescue");
  args.keepPartial = cmd.IsSet("keep-partial");
  args.force = cmd.IsSet("force");
  // A three-way answer: 1 for --yes, -1 for --no, 0 to leave each question to its default
  // handling.
  args.answerAll = cmd.IsSet("yes") ? 1 : cmd.IsSet("no") ? -1 : 0;
  args.verbose = cmd.IsSet("verbose");
  return ReadReaderOptions(cmd, args.reader);
}

// Only a positive --max-seq replaces the configured limit. Each --yes answer from the reader
// options is stored under its question text as a Yes.
void ApplyReadArgs(const ReadArgs& args, CliServices& cli) {
  if (args.maxSeq > 0) cli.settings.maxSeqPerDataset = args.maxSeq;
  cli.messages.answerAll = args.answerAll;
  cli.messages.verbose = args.verbose;
  for (const std::string& q : args.reader.yesAnswers) cli.messages.answers[q] = true;
}

// The general --format goes under Output, and the format-specific flags under OutputFormat, before
// the section is set back to Own.
void AddWriteOptions(CliCommand& cmd) {
  cmd.SetSection(OptionSection::Output);
  cmd.Add("format",
          "Writes the output as format NAME (see --help-all); default: from its extension.",
          "NAME");
  cmd.SetSection(OptionSection::OutputFormat);
  cmd.Add("coordinates",
          "XMFA: appends \":start-end +\" to the names (Yes to \"Add the \":1-xxx\" ...\").");
  cmd.Add("tajima-d",
          "HKA: adds Tajima's D of both groups (Yes to \"Include Tajima's D values "
          "(optional)?\").");
  cmd.Add("fu-li-d",
          "HKA: adds Fu and Li's D with the outgroup (Yes to \"Include Fu and Li's D "
          "values (optional)?\").");
  cmd.Add("vcf-consensus",
          "VCF: the consensus of the sequences is the reference (Yes to \"Use the consensus of "
          "the sequences as the VCF reference?\"); default: the first sequence.");
  cmd.Add("ms-header",
          "ms: writes the header of parameters before the sites (Yes to \"Output "
          "header at the beginning of MS file?\").");
  cmd.Add("seed",
          "structure, hka, im: seed of the random choice among the letters an ambiguity stands "
          "for; ms with --ms-header: of the header's random seed; to repeat an export.",
          "N", "the clock, printed on stderr");
  cmd.SetSection(OptionSection::Own);
}

void AddForceOption(CliCommand& cmd) {
  cmd.SetSection(OptionSection::Output);
  cmd.Add("force", "Overwrites OUT when it exists (never IN itself).");
  cmd.SetSection(OptionSection::Own);
}

// Turns each output flag into a stored Yes for the question quoted in its help text. The key is
// that question's text, or the part of it given here.
void ApplyWriteOptions(const CliCommand& cmd, CliServices& cli) {
  if (cmd.IsSet("coordinates")) cli.messages.answers["Add the \":1-xxx\""] = true;
  if (cmd.IsSet("tajima-d")) cli.messages.answers["Include Tajima's D values"] = true;
  if (cmd.IsSet("fu-li-d")) cli.messages.answers["Include Fu and Li's D values"] = true;
  if (cmd.IsSet("vcf-consensus"))
    cli.messages.answers["Use the consensus of the sequences as the VCF reference?"] = true;
  if (cmd.IsSet("ms-header"))
    cli.messages.answers["Output header at the beginning of MS file?"] = true;
}

// OUT's format is resolved before IN is read, so a bad OUT fails with a usage error before any
// reading. The detected input code is not kept.
int ReadInForOut(const CliCommand& cmd, TDataProj& project, CliServices& cli,
                 const WriteFormat*& format) {
  format = OutputFormat(cmd, cmd.Positionals()[1]);
  if (format == nullptr) return kExitUsage;
  int code = 0;
  return ReadInput(cmd, cmd.Positionals()[0], project, cli, code);
}

// --dataset is 1-based and defaults to 1. For example, --dataset 3 on a project with 2 datasets
// prints "has 2 datasets, not 3" and returns false; otherwise dataset number-1 becomes current.
bool ChooseDataset(const CliCommand& cmd, TDataProj& project, const std::string& path) {
  int number = 1;
  if (!cmd.Int("dataset", number, 1, 1000000000)) return false;
  if (number > project.DatasetCount()) {
    std::cerr << "nodrix3-cli: " << path << " has " << project.DatasetCount() << " datasets, not "
              << number << '\n';
    return false;
  }
  project.SetCurrent(number - 1);
  return true;
}

// Reads IN, then selects the --dataset target; a number past the project's datasets gives
// kExitUsage.
int ReadDatasetForOut(const CliCommand& cmd, TDataProj& project, CliServices& cli,
                      const WriteFormat*& format) {
  if (const int read = ReadInForOut(cmd, project, cli, format); read != kExitOk) return read;
  return ChooseDataset(cmd, project, cmd.Positionals()[0]) ? kExitOk : kExitUsage;
}

void AddOutDirOption(CliCommand& cmd) {
  cmd.SetSection(OptionSection::Output);
  cmd.Add("out-dir",
          "Writes the files with fixed or default names into DIR (default: the current folder); "
          "a file name given with a folder of its own is kept.",
          "DIR");
  cmd.SetSection(OptionSection::Own);
}

// The folder is made absolute and normalised, and a trailing separator is dropped unless the
// folder is the root alone. For example, "out/." in /home/u becomes "/home/u/out", while "/" stays
// "/".
bool OutDirOf(const CliCommand& cmd, std::string& folder) {
  std::error_code error;
  const std::filesystem::path dir =
      cmd.IsSet("out-dir") ? std::filesystem::path(cmd.Value("out-dir")) : ".";
  if (!std::filesystem::is_directory(dir, error)) {
    std::cerr << "nodrix3-cli: " << dir.string() << " is not a folder\n";
    return false;
  }
  // Absolute, so that the notices name every file in full.
  folder = std::filesystem::absolute(dir, error).lexically_normal().string();
  if (folder.size() > 1 && folder.back() == std::filesystem::path::preferred_separator)
    folder.pop_back();
  return true;
}

// Names are joined with ", " and the last one gets none, so the text that follows starts with ",
// or a format code".
std::string ReadFormatsNote() {
  std::string text = "Input formats (--from): ";
  for (const ReadFormatName& f : ReadFormatNames())
    text += std::string(f.name) + (&f == &ReadFormatNames().back() ? "" : ", ");
  text +=
      ", or a format code. Without --from the format is detected from the content (SAM, "
      "XMFA and FASTQ by their structure); a .phy or .phylip file whose content says nothing "
      "else is read as PHYLIP, a .sam file as SAM, a .xmfa file as XMFA and a .fq or .fastq "
      "file as FASTQ; VCF and BCF (plain, gzip or bgzip) are recognised by htslib.\n";
  return text;
}

std::string WriteFormatsNote() {
  std::string text = "Output formats (--format) and their extensions:\n";
  for (const WriteFormat& f : WriteFormats()) {
    text += "  " + std::string(f.name);
    for (auto e : f.extensions) text += " " + std::string(e);
    // Each line ends with the caption of the save filter at the format's save index.
    text += "  (" + std::string(SaveFilterAt(f.saveIndex)->caption) + ")\n";
  }
  return text;
}

// stdin and special files are first copied into a file named "stdin" in a temporary folder and
// read from there through a recursive call. The copy is a regular file, so the recursion goes only
// one level deep, and the folder lives until that call returns.
bool ReadInto(const std::string& path, TDataProj& project, CliServices& cli, int& code,
              const ReadArgs& args) {
  code = 0;
  if (PassesThroughSpool(path)) {
    const QTemporaryDir spool;
    const std::string copy = spool.path().toStdString() + "/stdin";
    const FilePtr to(spool.isValid() ? std::fopen(copy.c_str(), "wb") : nullptr);
    const FilePtr from(path == kStandardStream ? nullptr : std::fopen(path.c_str(), "rb"));
    std::FILE* in = path == kStandardStream ? stdin : from.get();
    // Any failure among these reports the path as unreadable: no temporary folder, an input that
    // cannot be opened, or a failed copy or flush.
    if (to == nullptr || in == nullptr || !Copy(in, to.get()) || std::fflush(to.get()) != 0) {
      cli.messages.ReportError(path + ": cannot be read");
      return false;
    }
    return ReadInto(copy, project, cli, code, args);
  }
  // A non-empty reason means the path cannot be opened; it is reported as the error, and no format
  // detection is tried.
  if (const std::string reason = CannotOpenMessage(path); !reason.empty()) {
    cli.messages.ReportError(reason);
    return false;
  }
  OpenWindow window(project);
  window.caption = FileNameOnly(path);
  OpenOptions options = args.reader.open;
  options.columns.saveAsFasta = false;  // the FASTA file is what convert writes when asked
  // Only --max-seq raises the limit: a file over it is refused, whatever --yes says.
  cli.messages.answers["The file holds "] = false;  // RaiseSeqLimitQuestion
  // Only --force reads reads laid out past the limit (RaiseLayoutQuestion), whatever --yes says.
  cli.messages.answers[std::string(kLayoutQuestionStart)] = args.force;
  // Running the command answers the long readers' "Proceed anyway?", unless --no says otherwise.
  cli.messages.answers.emplace("Nodrix is about to", args.answerAll >= 0);
  // --rescue overrides --from, and detection runs only when neither gave a code. A code below 2
  // means the format could not be recognised.
  code = args.rescue ? kCodeRescue : args.fromCode;
  if (code == 0) code = DetectFormat(path, cli.messages);
  if (code < 2) {
    cli.messages.ReportError(FileLooksBinary(path)
                                 ? path +
                                       ": Unable to recognise format of the file: it holds "
                                       "binary data, not text"
                                 : path + ": Unable to recognise format of the file");
    return false;
  }
  // --rescue is the answer to the rescue reader's question, whatever --no says.
  if (args.rescue) cli.messages.answers["Warning: Rescue mode."] = true;
  // Remembers how many questions were already declined, so that only those declined during this
  // read are looked at below.
  const std::size_t declinedBefore = cli.messages.declined.size();
  const OpenResult r = DispatchFile(path, code, options, &window, cli.services);
  if (!r.handled) return false;  // the dispatcher said why
  if (r.refused) {
    // If the refusal came from a declined layout question, the message points to --force. For
    // other refusals the reader's own message stands alone.
    for (std::size_t k = declinedBefore; k < cli.messages.declined.size(); ++k)
      if (cli.messages.declined[k].starts_with(kLayoutQuestionStart)) {
        cli.messages.ReportError(path + ": --force reads it all the same");
        break;
      }
    return false;  // the reader said why
  }
  if (r.refusedSeqCount > 0) {
    cli.messages.ReportError(path + ": holds " + std::to_string(r.refusedSeqCount) +
                             " sequences, more than the limit of " +
                             std::to_string(cli.settings.maxSeqPerDataset) +
                             " per dataset; raise it with --max-seq N");
    return false;
  }
  // A list of dataset names makes datasets without sequences.
  if ((code == kCodeDatasetNames ? r.datasetsAdded : r.sequencesAdded) == 0) {
    std::string text =
        path + ": no sequences could be read as \"" + std::string(OpenFilterCaption(code)) + "\"";
    if (code == kCodeProjectFile) text += "; --rescue reads what is left of a damaged file";
    cli.messages.ReportError(text);
    return false;
  }
  // A file cut so short that nothing of it is whole was refused above as holding nothing.
  if (r.cutShort && !args.keepPartial) {
    cli.messages.ReportError(path + ": only part of the file could be read; --keep-partial " +
                             "goes on with that part");
    return false;
  }
  return true;
}

// Applies the read options to the shared services before reading. Returns kExitUsage for a bad
// option, kExitFailed for a failed read and kExitOk otherwise.
int ReadInput(const CliCommand& cmd, const std::string& path, TDataProj& project, CliServices& cli,
              int& code) {
  ReadArgs args;
  if (!ReadReadOptions(cmd, args)) return kExitUsage;
  ApplyReadArgs(args, cli);
  return ReadInto(path, project, cli, code, args) ? kExitOk : kExitFailed;
}

// --format takes precedence over the ending of path. A null result means a usage error has already
// been reported, and the caller returns kExitUsage.
const WriteFormat* OutputFormat(const CliCommand& cmd, const std::string& path) {
  const std::string name = cmd.IsSet("format") ? cmd.Value("format") : std::string();
  const WriteFormat* format = name.empty() ? WriteFormatByPath(path) : WriteFormatByName(name);
  if (format == nullptr) {
    cmd.UsageError(name.empty() ? "cannot tell the format from " + path + "; use --format NAME"
                                : "unknown format " + name);
  } else if (path == kStandardStream && IsBinaryFormat(*format)) {
    cmd.UsageError("standard output (-) takes text formats only, not " + std::string(format->name));
    return nullptr;
  } else if (PassesThroughSpool(path) && WritesCompanionFiles(*format)) {
    cmd.UsageError(std::string(format->name) + " writes several files; give a file name, not " +
                   path);
    return nullptr;
  } else if (SaveDrawsRandomNumbers(format->saveIndex,
                                    cmd.Offers("ms-header") && cmd.IsSet("ms-header")) &&
             !ExportSeed()) {
    // Drawn now, before the work, and printed when from the clock, so that the export can be
    // repeated.
    const auto seed = cmd.SeedOrClock(0, UINT32_MAX);
    if (!seed) return nullptr;
    ExportSeed() = static_cast<std::uint32_t>(*seed);
  }
  return format;
}

// Writes in one of two ways. A file path gets its planned files checked, written in a scratch
// folder beside the target and then moved in. A stream or special file gets the save output
// written in a temporary folder and copied into it, one written file after another.
int WriteOutput(TDataProj& project, const WriteFormat& format, const std::string& path,
                CliServices& cli, const std::string& input, bool force, bool allDatasets) {
  // The all-datasets mode is used only when the project has more than one dataset.
  allDatasets = allDatasets && project.DatasetCount() > 1;
  if (!PassesThroughSpool(path)) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      std::cerr << "nodrix3-cli: cannot write '" << path << "': is a directory\n";
      return kExitFailed;
    }
    // The file names the save will produce are planned first, so that every one can be refused by
    // MayWriteOutput before anything is written.
    const std::vector<PlannedFile> plan = PlanSave(project, format.saveIndex, path, allDatasets,
                                                   /*allSequences=*/true, /*keepExtension=*/true);
    OutputRule rule{force, {}};
    if (!input.empty()) rule.inputs.push_back(input);
    // The planned files are refused before anything is written; the companions that follow
    // the data (FASTA's .qual, .gff and .pos, Structure's parameter files, a file per group pair)
    // are known once written, in a scratch folder, and follow the same rule there.
    for (const PlannedFile& file : plan)
      if (!MayWriteOutput(file.path, rule)) return kExitFailed;
    const std::filesystem::path chosen(path);
    const std::string folder = chosen.parent_path().string();
    StagedOutputs staged;
    if (!staged.Begin(folder)) return kExitFailed;
    // Pairs the scratch folder's prefix with the target folder's prefix, so that messages naming
    // staged files can give them their final folder.
    cli.messages.renamed = {staged.Folder() + "/", folder.empty() ? "" : folder + "/"};
    const SaveOutcome out = RunSaveCommand(project, format.saveIndex,
                                           staged.Folder() + "/" + chosen.filename().string(),
                                           cli.services, {}, /*keepExtension=*/true, ExportSeed());
    std::vector<std::string> written, planned;
    for (const PlannedFile& file : plan)
      planned.push_back(std::filesystem::path(file.path).filename().string());
    // A failed commit reports its own error; only a failed save gets the "could not write" message
    // here.
    if (!out.ok || !staged.Commit(folder, rule, written, planned)) {
      if (!out.ok) std::cerr << "nodrix3-cli: could not write " << path << '\n';
      return kExitFailed;
    }
    if (!Quiet())
      for (const std::string& w : written) std::cout << "wrote " << w << '\n';
    return kExitOk;
  }
  // Every file the save writes (one per dataset with --all-datasets) goes, in turn, to path.
  const QTemporaryDir spool;
  const SaveOutcome out =
      spool.isValid() ? RunSaveCommand(project, format.saveIndex,
                                       spool.path().toStdString() + "/out", cli.services, {},
                                       /*keepExtension=*/true, ExportSeed())
                      : SaveOutcome{};
  const FilePtr target(path == kStandardStream ? nullptr : std::fopen(path.c_str(), "wb"));
  std::FILE* to = path == kStandardStream ? stdout : target.get();
  bool ok = out.ok && to != nullptr;
  // Empties stdout's buffer before the save's files are copied out.
  std::fflush(stdout);
  // Once ok is false, later files are still opened but no longer copied.
  for (const std::string& w : out.written) {
    const FilePtr from(std::fopen(w.c_str(), "rb"));
    ok = ok && from != nullptr && Copy(from.get(), to);
  }
  if (!ok) {
    std::cerr << "nodrix3-cli: could not write " << path << '\n';
    return kExitFailed;
  }
  // No "wrote" notice for "-", because stdout then carries the data itself.
  if (path != kStandardStream && !Quiet()) std::cout << "wrote " << path << '\n';
  return kExitOk;
}
