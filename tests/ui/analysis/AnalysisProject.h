// SPDX-License-Identifier: GPL-3.0-or-later
// A small FASTA project with two populations and an outgroup for the analysis dialog tests,
// read as nodrix3-cli reads it, and a runner of the command-line tool on the same files.
#pragma once
#include <fstream>
#include <string>

#include "io/Dispatcher.h"
#include "io/TextHelpers.h"
#include "model/DataProjUnit.h"
#include "support/TestPaths.h"
#include "support/TestText.h"
#include "ui/ShellFixture.h"
#include "ui/viewers/RepUnit.h"

// s3, s4, s5 carry T at 1; s4, s5 C at 6; s5, s6 G at 10; s5 T at 13; s3 A at 20. og equals s1.
inline const char* kAnalysisFasta =
    ">s1\nAAAAAAAAAACCCCCGGGGG\n>s2\nAAAAAAAAAACCCCCGGGGG\n>s3\nTAAAAAAAAACCCCCGGGGA\n"
    ">s4\nTAAAACAAAACCCCCGGGGG\n>s5\nTAAAACAAAGCCTCCGGGGG\n>s6\nAAAAAAAAAGCCCCCGGGGG\n"
    ">og\nAAAAAAAAAACCCCCGGGGG\n";
inline const char* kAnalysisGroups =
    "s1,north\ns2,north\ns3,north\ns4,south\ns5,south\ns6,south\nog,Outgroups\n";

inline std::string WriteTempFile(const std::string& name, const std::string& text) {
  const std::string path = QDir::tempPath().toStdString() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The reading and group assignment ("sequence,group" lines) of nodrix3-cli's --groups.
inline bool ReadAnalysisProject(const std::string& fasta, TDataProj& project, Services& services,
                                const std::string& groups = kAnalysisGroups) {
  OpenWindow window(project);
  window.caption = FileNameOnly(fasta);
  int code = 0;
  if (!OpenDetected(fasta, window, services, code).ReadSomething()) return false;
  LineReader lines(groups);
  std::string_view line;
  while (lines.Next(line)) {
    const std::string seq(line.substr(0, line.find(','))), group(line.substr(line.find(',') + 1));
    if (project.GroupIndexByName(group) < 0) {
      TGroup g;
      g.grpName = group;
      project.AddGroup(g);
    }
    project.AssignSeqToGroup(0, seq, group);
  }
  return true;
}

inline QString CliPath() {
  return QString(NODRIX_BINARY_DIR) + "/nodrix3-cli";
}

struct CliRun {
  int exitCode = -1;
  std::string out, err;
};

inline CliRun RunCli(const QStringList& args) {
  QProcess run;
  run.start(CliPath(), args);
  CliRun r;
  if (!run.waitForFinished(60000)) return r;
  r.exitCode = run.exitCode();
  r.out = run.readAllStandardOutput().toStdString();
  r.err = run.readAllStandardError().toStdString();
  return r;
}

// A main window and a project read from `name`.fas with its groups file beside it.
struct AnalysisShell : ShellFixture {
  std::string fasta, groups;
  TDataProj project{form->GetServices()};
  explicit AnalysisShell(const std::string& name, const std::string& text = kAnalysisFasta,
                         const std::string& groupLines = kAnalysisGroups)
      : fasta(WriteTempFile(name + ".fas", text)),
        groups(WriteTempFile(name + "_groups.csv", groupLines)) {
    EXPECT_TRUE(ReadAnalysisProject(fasta, project, form->GetServices(), groupLines));
  }
  // nodrix3-cli's `command` on the same file and groups.
  CliRun Tool(const QString& command, const QStringList& args) const {
    return RunCli(QStringList{command, QString::fromStdString(fasta), "--groups",
                              QString::fromStdString(groups)} +
                  args);
  }
  TRepForm* Report() const { return qobject_cast<TRepForm*>(form->ToolWindow(ToolKind::RepForm)); }
};

// The report window shows the lines without their CR.
inline std::string WithoutCr(std::string s) {
  std::erase(s, '\r');
  return s;
}
