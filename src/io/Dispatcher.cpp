// SPDX-License-Identifier: GPL-3.0-or-later
// The reader registry behind OpenDataFile and the placement of each reader's result.
//
// Readers that fill a dataset get a fresh one from the window's project; it joins the
// project only when it holds sequences and the grid is not locked, so a file that yields
// nothing leaves no empty dataset behind. Readers that work on the project itself (project
// file, NEXUS, one dataset per record) write straight into it.
#include "io/Dispatcher.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "io/AnnotatedFormats.h"
#include "io/BinarySource.h"
#include "io/FormatDetect.h"
#include "io/FormatTables.h"
#include "io/GzipInput.h"
#include "io/IOUnit.h"
#include "io/PopGenFormats.h"
#include "io/ReadFormats.h"
#include "io/ReadsDispatch.h"
#include "io/ResultFormats.h"
#include "io/TextHelpers.h"
#include "io/TraceFormats.h"
#include "model/DataProjUnit.h"

namespace {

constexpr int kNoSeqLimit = std::numeric_limits<int>::max();

// Readers run without "Max seq per dataset", so none stops at it and the file is judged once,
// whole. A reader run by another (a reference file read first) finds the limit lifted already
// and leaves the judgement to the outer one.
class SeqLimitLift {
 public:
  explicit SeqLimitLift(AppSettings& settings)
      : settings_(settings), limit_(settings.maxSeqPerDataset) {
    settings_.maxSeqPerDataset = kNoSeqLimit;
  }
  ~SeqLimitLift() { settings_.maxSeqPerDataset = limit_; }
  SeqLimitLift(const SeqLimitLift&) = delete;
  SeqLimitLift& operator=(const SeqLimitLift&) = delete;
  [[nodiscard]] bool Outermost() const { return limit_ != kNoSeqLimit; }
  [[nodiscard]] int Limit() const { return limit_; }
  void Raise(int limit) { limit_ = limit; }

 private:
  AppSettings& settings_;
  int limit_;
};

// What a project held before a reader ran, so that what the reader added can be found and
// taken back.
class ProjectMark {
 public:
  explicit ProjectMark(const TDataProj& proj)
      : datasets_(proj.DatasetCount()),
        individs_(proj.IndividCount()),
        groups_(proj.GroupCount()),
        current_(proj.CurrentIndex()) {
    rows_.reserve(static_cast<std::size_t>(datasets_));
    for (int d = 0; d < datasets_; ++d) rows_.push_back(proj.DatasetAt(d)->Count());
  }

  // The most sequences of a dataset the reader made or added to; 0 when it added none.
  [[nodiscard]] int LargestGrown(const TDataProj& proj) const {
    int largest = 0;
    for (int d = 0; d < proj.DatasetCount(); ++d) {
      const int count = proj.DatasetAt(d)->Count();
      if (d >= datasets_ || count > rows_[static_cast<std::size_t>(d)])
        largest = std::max(largest, count);
    }
    return largest;
  }

  void TakeBack(TDataProj& proj) const {
    for (int d = proj.DatasetCount() - 1; d >= datasets_; --d) (void)proj.ReleaseDataset(d);
    for (int d = 0; d < std::min(datasets_, proj.DatasetCount()); ++d) {
      TDataSeq& ds = *proj.DatasetAt(d);
      std::vector<int> added;
      for (int r = rows_[static_cast<std::size_t>(d)] + 1; r <= ds.Count(); ++r) added.push_back(r);
      if (!added.empty()) ds.DeleteSeqs(added);
    }
    std::vector<int> individs;
    for (int i = individs_; i < proj.IndividCount(); ++i) individs.push_back(i);
    if (!individs.empty()) (void)proj.DeleteIndividsAt(individs, false);
    for (int g = proj.GroupCount() - 1; g >= groups_; --g) proj.DeleteGroup(g, false);
    proj.SetCurrent(current_);
  }

 private:
  int datasets_, individs_, groups_, current_;
  std::vector<int> rows_;
};

struct Call {
  const std::string& path;
  const OpenOptions& options;
  OpenWindow& window;
  Services& services;
  SeqLimitLift& limit;
  bool replacedProject = false;  // the reader put a project of its own in the window
  int refusedSeqCount = 0;       // set when the file was refused over the limit
  TDataProj& Project() const { return window.project; }
  ReadContext Context() const { return ReadContext(services, path); }

  // A file with count sequences for one dataset: true when that is within the limit or the
  // user raises the limit to it.
  bool AcceptSeqCount(int count) {
    if (!limit.Outermost() || count <= limit.Limit()) return true;
    if (services.messages.AskYesNo(RaiseSeqLimitQuestion(count, limit.Limit()))) {
      limit.Raise(count);
      return true;
    }
    refusedSeqCount = count;
    return false;
  }
};

using Reader = bool (*)(Call&);

bool ReadSource(Call& c, FileSource& src) {
  if (src.Open(c.path)) return true;
  c.services.messages.ReportError(OpenFailureText(c.path, c.path + ": cannot open the file"));
  return false;
}

bool PlaceDataset(Call& c, std::unique_ptr<TDataSeq>& ds) {
  if (c.window.gridLocked || ds->Count() == 0) return false;
  return c.Project().AddDataset(ds, false) >= 0;
}

// A reader that fills a dataset of its own, which is then added to the project.
template <bool (*Fill)(const ByteSource&, ReadContext&, TDataSeq&)>
bool DatasetReader(Call& c) {
  FileSource src;
  if (!ReadSource(c, src)) return true;
  ReadContext ctx = c.Context();
  auto ds = c.Project().MakeDataset();
  (void)Fill(src, ctx, *ds);
  PlaceDataset(c, ds);
  return true;
}

bool ReadProjectFile(Call& c) {
  if (ReadProject(c.path, c.Project(), 0, &c.window.grid) == 0)
    (void)AdoptGeneticCode(c.window.grid, c.services);
  return true;
}

bool ReadNexus(Call& c) {
  FileSource src;
  if (!ReadSource(c, src)) return true;
  ReadContext ctx = c.Context();
  if (!c.window.gridLocked) (void)OpenNexus(src, ctx, c.Project());
  return true;
}

// The FASTA file whose quality companion path is: same folder and stem, read as FASTA.
// Empty when there is none.
std::string FastaOfQuality(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string stem = PathWithoutExtension(path);
  if (stem + ".qual" != NameWithoutGz(path)) return {};
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate =
        (file.has_parent_path() ? it->path() : it->path().filename()).string();
    if (candidate == path || PathWithoutExtension(candidate) != stem) continue;
    std::string head;
    if (it->is_regular_file(ec) && ReadFilePrefix(candidate, kDetectPrefixBytes, head) &&
        DetectFormatBytes(head, candidate) == kCodeFastaGffQual && !LooksLikeQualityText(head))
      found.push_back(candidate);
  }
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

// A quality file opened on its own would read as sequences of digits: it is read only as
// the companion of its FASTA file.
bool ReadQualityCompanion(Call& c) {
  const std::string fasta = FastaOfQuality(c.path);
  if (fasta.empty()) {
    c.services.messages.Notify(
        c.path +
        " holds base quality values, not sequences. Open the FASTA file of the same "
        "name (" +
        FileNameOnly(PathWithoutExtension(c.path)) +
        ".fasta, .fas, ...) and the qualities are read with it.");
    return true;
  }
  c.services.messages.ReportError(c.path + " holds the quality values of " + fasta +
                                  ": that file was read with them.");
  ReadContext ctx = c.Context();
  ctx.fileName = fasta;
  ctx.showProgress = c.options.showProgress;
  auto ds = c.Project().MakeDataset();
  (void)OpenFastaFile(ctx, *ds);
  PlaceDataset(c, ds);
  return true;
}

bool ReadFasta(Call& c) {
  if (std::string head;
      ReadFilePrefix(c.path, kDetectPrefixBytes, head) && LooksLikeQualityText(head))
    return ReadQualityCompanion(c);
  ReadContext ctx = c.Context();
  ctx.showProgress = c.options.showProgress;
  auto ds = c.Project().MakeDataset();
  (void)OpenFastaFile(ctx, *ds);
  PlaceDataset(c, ds);
  return true;
}

bool AddToCurrent(Call& c, std::unique_ptr<TSeq> seq) {
  if (!seq) return true;
  TDataSeq* ds = c.Project().CurrentDataset();
  if (ds != nullptr) (void)ds->AddSeq(seq, true);
  return true;
}

bool ReadPlainText(Call& c) {
  FileSource src;
  if (!ReadSource(c, src)) return true;
  ReadContext ctx = c.Context();
  return AddToCurrent(c, OpenPlainText(src, ctx));
}

bool ReadAbiFile(Call& c) {
  return AddToCurrent(c, OpenAbi(c.path, c.services));
}
bool ReadScfFile(Call& c) {
  return AddToCurrent(c, OpenScf(c.path, c.services));
}
bool ReadPhdFile(Call& c) {
  for (auto& seq : OpenPhdRecords(c.path, c.services)) AddToCurrent(c, std::move(seq));
  return true;
}

// One record: a copy of it joins the current dataset; several: a dataset named after the file.
bool ReadGenBank(Call& c) {
  FileSource src;
  if (!ReadSource(c, src)) return true;
  ReadContext ctx = c.Context();
  ctx.showProgress = c.options.showProgress;
  auto ds = c.Project().MakeDataset();
  if (OpenGenBank(src, ctx, *ds) == 1) return AddToCurrent(c, ds->ReleaseSeq(1));
  ds->dsName = FileNameOnly(c.path);
  PlaceDataset(c, ds);
  return true;
}

bool ReadExperiment(Call& c) {
  return AddToCurrent(c, OpenExperimentFile(c.path, c.services));
}

bool ReadStadenContigs(Call& c) {
  ReadContext ctx = c.Context();
  auto ds = c.Project().MakeDataset();
  if (OpenStadenContigs(c.path, ctx, *ds)) PlaceDataset(c, ds);
  return true;
}

bool ReadRescue(Call& c) {
  (void)RescueProject(c.path, c.Project());
  return true;
}

bool ReadFastaByName(Call& c) {
  FileSource src;
  if (!ReadSource(c, src)) return true;
  ReadContext ctx = c.Context();
  const std::string prefix =
      c.options.addFileNamePrefix ? FileNameOnly(PathWithoutExtension(c.path)) + "_" : "";
  (void)OpenFastaByDatasetName(src, ctx, c.Project(), prefix);
  return true;
}

// Programs such as seqboot write many data sets in one file: each is a dataset of its own.
bool ReadPhylip(Call& c) {
  FileSource src;
  if (!ReadSource(c, src)) return true;
  ReadContext ctx = c.Context();
  if (!c.window.gridLocked) (void)OpenPhylipDataSets(src, ctx, c.Project());
  return true;
}

bool ReadFastaEachSeq(Call& c) {
  FileSource src;
  if (!ReadSource(c, src)) return true;
  ReadContext ctx = c.Context();
  if (!c.window.gridLocked) (void)OpenFastaEachSeq(src, ctx, c.Project());
  return true;
}

bool ReadGff(Call& c) {
  FileSource src;
  if (!ReadSource(c, src)) return true;
  TDataProj& proj = c.Project();
  IMessages& msg = c.services.messages;
  if (proj.DatasetCount() > 1 &&
      msg.AskYesNo("Apply annotations to all datasets in the project?\r\nPress No to annotate "
                   "only current dataset")) {
    int total = 0;
    ProgressScope bar(c.services.progress, proj.DatasetCount(),
                      "Applying annotations from GFF file...");
    for (int d = 0; d < proj.DatasetCount(); ++d) {
      bar.Step(true);
      ReadContext ctx = c.Context();
      total += ApplyGff(src, ctx, *proj.DatasetAt(d), true);
    }
    msg.Notify("Annotated " + std::to_string(total) + " sequences");
    return true;
  }
  TDataSeq* ds = proj.DatasetCount() > 0 ? proj.DatasetAt(-1) : nullptr;
  // A GFF file holds no letters: the sequences it annotates come from a file the user names,
  // read into this window.
  if ((ds == nullptr || ds->Count() == 0) &&
      msg.AskYesNo("Nothing to annotate in the current dataset.\r\nOpen sequences for "
                   "annotation from a file?\r\nThe sequence names in GFF and sequence files "
                   "have to be identical.") &&
      c.options.chooseOpenFile) {
    const std::string sequences = c.options.chooseOpenFile("Open");
    const int code = sequences.empty() ? 0 : DetectFormat(sequences, msg);
    if (code >= 2 && code != kCodeGff) {
      OpenOptions options = c.options;
      options.chooseOpenFile = nullptr;
      (void)DispatchFile(sequences, code, options, &c.window, c.services);
      // The window's empty dataset stays where it was; the one just read is annotated.
      if (proj.DatasetCount() > 0 && proj.DatasetAt(-1)->Count() == 0)
        proj.SetCurrent(proj.DatasetCount() - 1);
      ds = proj.DatasetCount() > 0 ? proj.DatasetAt(-1) : nullptr;
    } else if (!sequences.empty() && code < 2) {
      msg.ReportError("Unable to recognise format of the file: " + sequences);
    }
  }
  if (ds == nullptr || ds->Count() == 0) {
    msg.Notify("No sequences to annotate - no annotations loaded.");
    return true;
  }
  ReadContext ctx = c.Context();
  const int n = ApplyGff(src, ctx, *ds, true);
  msg.Notify(n > 0 ? "Loaded annotations for " + std::to_string(n) + " sequences"
                   : "No annotations loaded");
  return true;
}

// The file's project replaces the window's: it is read aside first, so a file refused over
// the limit leaves the window's project as it was.
bool ReadXmfa(Call& c) {
  TDataProj aside(c.Project().GetServices());
  OpenWindow asideWindow(aside);
  asideWindow.caption = c.window.caption;
  asideWindow.gridLocked = c.window.gridLocked;
  const int refusedBefore = c.services.messages.RefusedCount();
  if (!OpenXmfaFile(c.path, asideWindow, c.services) ||
      c.services.messages.RefusedCount() > refusedBefore)
    return true;
  int largest = 0;
  for (int d = 0; d < aside.DatasetCount(); ++d)
    largest = std::max(largest, aside.DatasetAt(d)->Count());
  if (!c.AcceptSeqCount(largest)) return true;
  c.Project().Clear();
  c.Project().MergeProject(aside, false);
  c.replacedProject = true;
  return true;
}

bool ReadMultigenicCsv(Call& c) {
  (void)OpenMultigenicCsv(c.path, c.window, c.services);
  return true;
}

bool ReadColumns(Call& c) {
  if (c.options.columnsDialog)
    c.options.columnsDialog(c.path, c.window);
  else
    (void)OpenColumns(c.path, c.window, c.options.columns, c.services);
  return true;
}

bool ReadDatasetNames(Call& c) {
  FileSource src;
  return ReadSource(c, src) && !c.window.gridLocked && OpenDatasetNames(src, c.Project());
}

bool ReadBlastXmlFile(Call& c) {
  return OpenBlastXml(c.path, c.window, c.options, c.services);
}
bool ReadAceFile(Call& c) {
  (void)OpenAce(c.path, c.window, c.services);
  return true;
}
bool ReadSnpTableFile(Call& c) {
  if (c.options.snpTableDialog) {
    c.options.snpTableDialog(c.path);
    return true;
  }
  SnpTableOptions snp = c.options.snpTable;
  snp.snpPath = c.path;
  OpenSnpTable(snp, c.window, c.services);
  return true;
}
bool ReadGenotypeTableFile(Call& c) {
  OpenSnpTable2(c.path, c.options.snpTable.hasHeaders, c.window, c.services);
  return true;
}
bool ReadSdiFile(Call& c) {
  OpenSdi(c.path, c.window, c.services);
  return true;
}

bool ReadMsFile(Call& c) {
  (void)OpenMsOutput(c.path, c.window, c.services);
  return true;
}

// fastPHASE's output needs its input file (the site positions) of the same name beside it;
// either may be the one chosen, and either may be compressed.
bool ReadFastPhaseFile(Call& c) {
  const std::string stem = PathWithoutExtension(c.path);
  const auto beside = [&stem](const std::string& ext) {
    return FileReadable(stem + ext) || !FileReadable(stem + ext + ".gz") ? stem + ext
                                                                         : stem + ext + ".gz";
  };
  (void)OpenFastPhaseOutput(beside(".out"), beside(".inp"), c.window, c.services);
  return true;
}

bool ReadVcfFile(Call& c) {
  if (!c.window.gridLocked) (void)ReadVcf(c.path, c.options.vcf, c.Project(), c.services);
  return true;
}

template <int Code>
bool ReadsReader(Call& c) {
  return DispatchReadsFile(Code, c.path, c.options, c.window, c.services);
}

// One slot per format code; nullptr: the reader is not part of this build yet.
constexpr std::array<Reader, kLastReaderCode + 1> kReaders = [] {
  std::array<Reader, kLastReaderCode + 1> r{};
  r[kCodeProjectFile] = ReadProjectFile;
  r[kCodeMultiFasta] = ReadXmfa;
  r[kCodeNexus] = ReadNexus;
  r[kCodeMega] = DatasetReader<OpenMega>;
  r[kCodeFastaGffQual] = ReadFasta;
  r[kCodePir] = DatasetReader<OpenPir>;
  r[kCodePlainText] = ReadPlainText;
  r[kCodeGenBank] = ReadGenBank;
  r[kCodeEmbl] = ReadExperiment;
  r[kCodeAbi] = ReadAbiFile;
  r[kCodeScf] = ReadScfFile;
  r[kCodeStadenExp] = ReadExperiment;
  r[kCodeStadenContigs] = ReadStadenContigs;
  r[kCodeRescue] = ReadRescue;
  r[kCodeMultigenicCsv] = ReadMultigenicCsv;
  r[kCodeClustal] = DatasetReader<OpenClustal>;
  r[kCodePhd] = ReadPhdFile;
  r[kCodeTabColumns] = ReadColumns;
  r[kCodeDatasetNames] = ReadDatasetNames;
  r[kCodeFastaByDatasetName] = ReadFastaByName;
  r[kCodeFastaEachSeq] = ReadFastaEachSeq;
  r[kCodeGff] = ReadGff;
  r[kCodePhylip] = ReadPhylip;
  r[kCodeBlastXml] = ReadBlastXmlFile;
  r[kCodeAce] = ReadAceFile;
  r[kCodeSnpTable] = ReadSnpTableFile;
  r[kCodeSnpTable2] = ReadGenotypeTableFile;
  r[kCodeSdi] = ReadSdiFile;
  r[kCodeMsOutput] = ReadMsFile;
  r[kCodeFastPhase] = ReadFastPhaseFile;
  r[kCodeSam] = ReadsReader<kCodeSam>;
  r[kCodeMaq] = ReadsReader<kCodeMaq>;
  r[kCodeEland] = ReadsReader<kCodeEland>;
  r[kCodeMapIllumina] = ReadsReader<kCodeMapIllumina>;
  r[kCodeFastq] = DatasetReader<OpenFastq>;
  r[kCodeVcf] = ReadVcfFile;
  return r;
}();

}  // namespace

std::string RaiseSeqLimitQuestion(int count, int limit) {
  return "The file holds " + std::to_string(count) + " sequences, more than Max seq per dataset (" +
         std::to_string(limit) + "). Raise the limit to " + std::to_string(count) +
         " until the program ends?";
}

bool HasReader(int formatCode) {
  return formatCode >= 2 && formatCode <= kLastReaderCode &&
         kReaders[static_cast<std::size_t>(formatCode)] != nullptr;
}

OpenResult DispatchFile(const std::string& path, int formatCode, const OpenOptions& options,
                        OpenWindow* window, Services& services) {
  OpenResult result;
  if (window == nullptr || formatCode < 2 || formatCode > kLastReaderCode) return result;
  if (!HasReader(formatCode)) {
    services.messages.ReportError("Reading \"" + std::string(OpenFilterCaption(formatCode)) +
                                  "\" files (format code " + std::to_string(formatCode) +
                                  ") is not handled in this version: " + path);
    return result;
  }
  // Binary data read as text is garbage: only the binary formats' readers see such a file.
  const bool binaryReader = formatCode == kCodeProjectFile || formatCode == kCodeAbi ||
                            formatCode == kCodeScf || formatCode == kCodeRescue ||
                            formatCode == kCodeVcf;
  if (!binaryReader && FileLooksBinary(path)) {
    services.messages.Notify(BinaryFileMessage(path));
    result.handled = true;
    return result;
  }
  TDataProj& proj = window->project;
  const int datasetsBefore = proj.DatasetCount();
  const int seqsBefore = proj.TotalSeqCount();
  const int cutShortBefore = services.messages.CutShortCount();
  const int refusedBefore = services.messages.RefusedCount();
  const ProjectMark mark(proj);
  SeqLimitLift limit(services.settings);
  Call call{path, options, *window, services, limit};
  result.handled = kReaders[static_cast<std::size_t>(formatCode)](call);
  result.refused = services.messages.RefusedCount() > refusedBefore;
  if (!call.replacedProject && (result.refused || !call.AcceptSeqCount(mark.LargestGrown(proj))))
    mark.TakeBack(proj);
  result.refusedSeqCount = call.refusedSeqCount;
  result.cutShort = services.messages.CutShortCount() > cutShortBefore;
  result.datasetsAdded =
      std::max(0, proj.DatasetCount() - (call.replacedProject ? 0 : datasetsBefore));
  result.sequencesAdded =
      std::max(0, proj.TotalSeqCount() - (call.replacedProject ? 0 : seqsBefore));
  if (result.ReadSomething()) proj.UpdateMaxima();
  return result;
}

bool OpenDataFile(const std::string& path, int formatCode, bool addFileNamePrefix,
                  OpenWindow* window, Services& services, bool askReference) {
  OpenOptions options;
  options.addFileNamePrefix = addFileNamePrefix;
  options.askReference = askReference;
  return DispatchFile(path, formatCode, options, window, services).handled;
}

bool ReadFolderFile(const std::string& path, OpenWindow& window, Services& services) {
  OpenOptions options;
  options.showProgress = false;
  return DispatchFile(path, kCodeFastaGffQual, options, &window, services).datasetsAdded > 0;
}

OpenResult OpenDetected(const std::string& path, OpenWindow& window, Services& services,
                        int& detectedCode) {
  detectedCode = DetectFormat(path, services.messages);
  if (detectedCode < 2) return {};
  return DispatchFile(path, detectedCode, {}, &window, services);
}
