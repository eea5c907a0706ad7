// SPDX-License-Identifier: GPL-3.0-or-later
// OpenDataFile: the one dispatcher every way of opening a file ends in. It maps a format code
// to a reader and places what was read in a window's project: as a new dataset, into the
// current dataset, or merged into the project.
#pragma once
#include <functional>
#include <string>

#include "common/Services.h"
#include "io/MultiLocusFormats.h"
#include "io/ProjectFile.h"
#include "io/SnpTableOptions.h"
#include "io/VcfFormat.h"

class TDataProj;

// What the dispatcher needs of an editor window (the desktop program's windows and the
// command-line tool's scratch project alike).
struct OpenWindow {
  explicit OpenWindow(TDataProj& proj) : project(proj) {}
  TDataProj& project;
  std::string caption;
  bool gridLocked = false;  // no dataset is added while the grid is locked
  GridFileSettings grid;    // the grid block of a project file read into the window
};

struct OpenOptions {
  bool addFileNamePrefix = false;  // code 23: "name_" before every sequence name
  bool askReference = false;       // codes 26..29: offer a reference file first
  // The open dialog titled "Open file with reference sequence(s)" for that offer; an empty
  // answer, or no chooser, reads no reference.
  std::function<std::string()> chooseReferenceFile;
  bool showProgress = true;  // the FASTA reader drives the progress bar
  // Code 21: the column dialog, shown for the file (its "Ok" reads into the window). Unset:
  // the file is read at once with `columns`.
  std::function<void(const std::string& path, OpenWindow& window)> columnsDialog;
  ColumnsRead columns;
  // Values of readers that need more than a path: the SNP table (code 32; snpPath is the
  // file opened) and, for its header line, the genotype table (code 33).
  SnpTableOptions snpTable;
  // Code 32 in the desktop program: the SNP table dialog, shown with its SNP file set to the
  // path; its "Ok" reads. Unset: the reader runs at once with snpTable.
  std::function<void(const std::string& path)> snpTableDialog;
  // What kCodeVcf reads: region or BED loci, reference, populations, unphased and filtered.
  VcfReadOptions vcf;
  // An open dialog with the given title: the chosen path, empty when cancelled. Unset: none
  // is chosen.
  std::function<std::string(const std::string& title)> chooseOpenFile;
};

struct OpenResult {
  bool handled = false;  // what OpenDataFile returns
  int datasetsAdded = 0;
  int sequencesAdded = 0;
  bool cutShort = false;  // the file ends before what it announced: what was read is partial
  // The file held this many sequences for one dataset, more than "Max seq per dataset", and the
  // limit was not raised: nothing was read. 0 otherwise.
  int refusedSeqCount = 0;
  // The reader refused the file (IMessages::ReportRefused said why): nothing was read.
  bool refused = false;
  [[nodiscard]] bool ReadSomething() const { return datasetsAdded > 0 || sequencesAdded > 0; }
};

// The question asked when a file holds more sequences for one dataset than the limit.
[[nodiscard]] std::string RaiseSeqLimitQuestion(int count, int limit);

// Codes 0, 1 and above 36 (but kCodeVcf) and a missing window are not handled. A code whose reader
// is not part of this build is not handled either, after a message naming the format. Readers run
// without "Max seq per dataset"; when a dataset then holds more sequences than it,
// RaiseSeqLimitQuestion is asked: Yes raises the limit to that count until the program ends,
// No takes back everything the file added. A file its reader refuses is taken back too.
OpenResult DispatchFile(const std::string& path, int formatCode, const OpenOptions& options,
                        OpenWindow* window, Services& services);

// True when the code was handled (a reader ran), whether or not it found anything to read:
// readers report their own problems.
bool OpenDataFile(const std::string& path, int formatCode, bool addFileNamePrefix,
                  OpenWindow* window, Services& services, bool askReference = false);

// True when this build has a reader for the code.
[[nodiscard]] bool HasReader(int formatCode);

// "Open files from folder...": one FASTA file into a new dataset of the window, without the
// reader's own progress. True when a dataset was added.
bool ReadFolderFile(const std::string& path, OpenWindow& window, Services& services);

// Detection, then the dispatcher: the command-line path. Codes below 2 are skipped without a
// message; the code found is left in detectedCode.
OpenResult OpenDetected(const std::string& path, OpenWindow& window, Services& services,
                        int& detectedCode);
