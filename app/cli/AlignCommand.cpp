// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli align and pairwise: the editor's alignment commands on a file, and the pairwise
// alignments of two sequences.
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "OutputFile.h"
#include "alignment/AlignCommands.h"
#include "alignment/AlnUnit.h"
#include "common/NumberFormat.h"
#include "model/DataProjUnit.h"

namespace {

// Checks the method and scope before reading anything, then reads IN into a project. It runs one
// of the editor's alignment commands on that project through an EditorContext and writes the
// project to OUT. Bad arguments return kExitUsage. A command that reported errors returns
// kExitFailed. Otherwise the result is WriteOutput's status.
int RunAlign(const std::vector<std::string>& args) {
  CliCommand cmd(
      "align", "IN OUT",
      "Aligns IN as the editor's Align menu does and writes OUT. muscle, mafft, kalign: that "
      "outside aligner on the sequences' letters (gaps and shifts cleared, left ends anchored) "
      "in windows of columns (\"Align sequences\"; MUSCLE 5 in its fast mode -super5 for more "
      "than 100 sequences); tree: the program's own profile alignment up a k-mer guide tree "
      "with one pass of refinement (\"Align...\"); clustal: the Clustal global aligner "
      "clustalw (\"Global alignment\").");
  AddReadOptions(cmd);
  AddWriteOptions(cmd);
  AddForceOption(cmd);
  cmd.Add("method", "muscle, mafft, kalign, tree or clustal (default muscle).", "METHOD");
  cmd.Add("scope",
          "current: the current dataset (\"Align sequences\"); selected: every dataset "
          "selected for analysis (\"Align selected datasets\"; muscle, mafft and kalign); "
          "from-current: the current dataset and all after it (muscle, mafft and kalign); all: "
          "every dataset (clustal only).",
          "SCOPE", "current");
  cmd.Add("dataset", "The current dataset (default 1).", "N");
  cmd.Add("window",
          "Alignment window size in columns (default 5000; outside 101..34999 it is 5000).", "N");
  cmd.Add("aligner",
          "The aligner program (default: the method's program, clustalw for clustal, in the "
          "program's folder, else on PATH). MUSCLE 5 and MUSCLE 3 are told apart by their "
          "-version.",
          "PATH");
  cmd.Add("out-dir",
          "Where selected and from-current write each aligned dataset as aln_DATASET.fasta "
          "(default: the current folder).",
          "DIR");
  cmd.AddFullNote(ReadFormatsNote() + WriteFormatsNote());
  // Exactly one IN and one OUT are taken. A status from Parse (after --help or a usage error) ends
  // the command at once.
  if (const auto status = cmd.Parse(args, 2, 2)) return *status;
  const std::string& in = cmd.Positionals()[0];
  const std::string& outPath = cmd.Positionals()[1];
  const std::string method = cmd.IsSet("method") ? cmd.Value("method") : "muscle";
  // Only the three outside aligners are keys here. For tree, clustal and unknown names `kind` is
  // end(), so tree and clustal are accepted by name on the next test.
  const std::map<std::string, AlignerKind> outside{{"muscle", AlignerKind::Muscle},
                                                   {"mafft", AlignerKind::Mafft},
                                                   {"kalign", AlignerKind::Kalign}};
  const auto kind = outside.find(method);
  if (kind == outside.end() && method != "tree" && method != "clustal")
    return cmd.UsageError("unknown method " + method);
  const std::string scope = cmd.IsSet("scope") ? cmd.Value("scope") : "current";
  // The allowed pairs are: current with every method, selected and from-current only with an
  // outside aligner, and all only with clustal. For example, --method tree --scope selected stops
  // here with a usage error.
  const bool scopeFits =
      scope == "current" ||
      (kind != outside.end() && (scope == "selected" || scope == "from-current")) ||
      (method == "clustal" && scope == "all");
  if (!scopeFits) return cmd.UsageError("scope " + scope + " does not go with method " + method);
  CliServices cli;
  // --window is written straight into the settings the alignment commands read. When it is left
  // out, the settings' own value stays. The bounds checked here are 1..1000000000.
  if (!cmd.Int("window", cli.settings.alignWindowSize, 1, 1000000000)) return kExitUsage;
  const WriteFormat* format = OutputFormat(cmd, outPath);
  if (format == nullptr) return kExitUsage;
  // Before the aligner runs, which may take long.
  if (!MayWriteOutput(outPath, OutputRuleOf(cmd, {in}))) return kExitFailed;

  TDataProj project(cli.services);
  int code = 0;
  // ReadInput fills the project, and any status other than kExitOk is returned unchanged.
  if (const int read = ReadInput(cmd, in, project, cli, code); read != kExitOk) return read;
  if (!ChooseDataset(cmd, project, in)) return kExitUsage;
  // The alignment commands take a clipboard in their context. This one starts empty and lives only
  // for this run.
  std::vector<std::unique_ptr<TSeq>> clipboard;
  EditorContext ctx{project, cli.services, clipboard};
  ctx.filePath = in;
  // The first field is the aligner path and the second is the folder for selected and from-current
  // output, "." by default. For clustal, the path moves to the third field and the first is left
  // empty, keeping the folder.
  AlignSetup setup{cmd.Value("aligner"), cmd.IsSet("out-dir") ? cmd.Value("out-dir") : "."};
  if (method == "clustal") setup = AlignSetup{{}, setup.outFolder, cmd.Value("aligner")};
  // Only the outside aligners set setup.method. For tree and clustal it keeps AlignSetup's own
  // value.
  if (kind != outside.end()) setup.method = kind->second;
  // The commands' questions ("No selected sequences found. Align the entire dataset ...?",
  // "Align 3 selected datasets ...?", "Align 2 datasets?") are answered Yes.
  cli.messages.answers["No selected sequences found"] = true;
  // Answers match by prefix, so this key answers Yes to every question beginning "Align ", such as
  // "Align 3 selected datasets ...?".
  cli.messages.answers["Align "] = true;
  // "Global alignment": "Align just the current dataset? ..." decides the scope.
  cli.messages.answers["Align just the current dataset?"] = scope == "current";
  // The commands report errors through the messages rather than returning them. Comparing the
  // count before and after tells whether this run reported any.
  const int errorsBefore = cli.messages.errorCount;
  // tree takes neither setup nor scope. clustal gets its scope through the answer above. The
  // outside aligners pick their command by scope, with from-current as the case left after the
  // scope check.
  if (method == "tree")
    AlignTreeGuided(ctx);
  else if (method == "clustal")
    GlobalAlignment(ctx, setup);
  else if (scope == "current")
    AlignSequences(ctx, setup);
  else if (scope == "selected")
    AlignSelectedDatasets(ctx, setup);
  else
    AlignDatasetsFromCurrent(ctx, setup);
  const bool failed = cli.messages.errorCount > errorsBefore;
  // A failure that left the project unmodified writes nothing. A failure after changes still
  // writes OUT, but the exit status stays kExitFailed.
  if (failed && !ctx.modified) return kExitFailed;
  const int written = WriteOutput(project, *format, outPath, cli, in, cmd.IsSet("force"));
  return failed ? kExitFailed : written;
}

// Reads IN and takes sequences 1 and 2 of the current dataset with their '-' gaps erased. It
// aligns them globally or anchored and prints both rows as FASTA on stdout. The global mode also
// prints score and distance on stderr, so stdout holds only the FASTA.
int RunPairwise(const std::vector<std::string>& args) {
  CliCommand cmd("pairwise", "IN",
                 "Aligns the first two sequences of IN's current dataset (their letters without "
                 "gaps) and prints both rows as FASTA. The global alignment (end gaps cost 0.3 a "
                 "letter, inner gaps 3 + 0.3 a letter) also gives its score and distance (1 - "
                 "shared letters over the shorter sequence's letters) on stderr.");
  AddReadOptions(cmd);
  cmd.Add("anchored", "The anchored alignment by exact 14-letter matches instead.");
  cmd.Add("dataset", "The dataset (default 1).", "N");
  cmd.AddFullNote(ReadFormatsNote());
  if (const auto status = cmd.Parse(args, 1, 1)) return *status;
  const std::string& in = cmd.Positionals()[0];
  CliServices cli;
  TDataProj project(cli.services);
  int code = 0;
  if (const int read = ReadInput(cmd, in, project, cli, code); read != kExitOk) return read;
  if (!ChooseDataset(cmd, project, in)) return kExitUsage;
  const TDataSeq& ds = *project.CurrentDataset();
  if (ds.Count() < 2) {
    std::cerr << "nodrix3-cli: dataset " << ds.dsName << " of " << in
              << " holds fewer than two sequences\n";
    return kExitFailed;
  }
  // Sequences and names are indexed from 1 here. Only '-' is erased, so the aligners start from
  // the letters without those gaps.
  std::string a = ds.SeqAt(1)->letters, b = ds.SeqAt(2)->letters;
  std::erase(a, '-');
  std::erase(b, '-');
  if (cmd.IsSet("anchored")) {
    // The anchored mode prints no score or distance. a and b are printed as this call leaves them.
    AnchoredAlign(a, b);
  } else {
    // The score is printed with one decimal and the distance with four.
    const PairAlignment r = GlobalAlign(a, b);
    std::cerr << "nodrix3-cli: score " << FormatFixed(r.score, 1) << ", distance "
              << FormatFixed(r.distance, 4) << '\n';
    // The displacement of the alignment becomes the two gapped rows that replace a and b.
    std::tie(a, b) = ApplyDisplacement(a, b, r.displacement);
  }
  std::cout << '>' << ds.NameAt(1) << '\n' << a << "\n>" << ds.NameAt(2) << '\n' << b << '\n';
  std::cout.flush();
  // Flushing first makes a failed write to stdout show in the stream's state, and that becomes
  // kExitFailed.
  return std::cout ? kExitOk : kExitFailed;
}

// Registration runs while statics are initialized. The bool only exists to make that call happen.
const bool kAlign = RegisterCommand(
    {"align", "IN OUT",
     "aligns datasets of IN (MUSCLE, MAFFT, Kalign, tree-guided or Clustal) and writes OUT",
     RunAlign});
const bool kPairwise = RegisterCommand(
    {"pairwise", "IN", "aligns the first two sequences of IN (global or anchored)", RunPairwise});

}  // namespace
