// SPDX-License-Identifier: GPL-3.0-or-later
// nodrix3-cli search: the similarity search on a file; the hits marked as regions in OUT and
// listed on standard output.
#include <iostream>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliServices.h"
#include "FileArgs.h"
#include "alignment/SimilaritySearch.h"
#include "model/DataProjUnit.h"

namespace {

// Runs the search command. It reads IN, which must be written back to OUT, and QUERY, of which
// only the first sequence of the current dataset is used. It then runs the similarity search on
// IN's current dataset, which marks each hit as a region in the project. OUT's format is settled
// before any file is read. The project is written before the hit list and scores are printed, so
// nothing is listed when the write fails.
int RunSearch(const std::vector<std::string>& args) {
  CliCommand cmd("search", "IN QUERY OUT",
                 "Finds the first sequence of QUERY (typically a cloning vector; any readable "
                 "format) on both strands of the sequences of IN's current dataset, marks each "
                 "place as a Misc. region and writes the project to OUT. The hits are listed on "
                 "standard output: sequence, start, end, strand, identity (%).");
  AddReadOptions(cmd);
  AddWriteOptions(cmd);
  AddForceOption(cmd);
  cmd.Add("min-identity",
          "A place must be more than P % identical to the query, without gaps (0 to 100; "
          "default 100: exact copies only).",
          "P");
  cmd.Add("all",
          "Searches every sequence; by default only those IN marks selected, or its current "
          "sequence when none is.");
  cmd.Add("score",
          "Also lists the local alignment (Smith-Waterman, +1/-1, gap -2) score of the query "
          "against each sequence searched.");
  cmd.AddFullNote(ReadFormatsNote() + WriteFormatsNote());
  if (const auto status = cmd.Parse(args, 3, 3)) return *status;
  SimSearchOptions opt;
  if (!cmd.Double("min-identity", opt.minIdentity)) return kExitUsage;
  // The bounds are checked here because the option is read as a plain double; 0 and 100 are both
  // accepted.
  if (opt.minIdentity < 0 || opt.minIdentity > 100)
    return cmd.UsageError("--min-identity takes 0 to 100");
  opt.allSeqs = cmd.IsSet("all");
  opt.score = cmd.IsSet("score");
  const std::string& in = cmd.Positionals()[0];
  const std::string& queryPath = cmd.Positionals()[1];
  const std::string& outPath = cmd.Positionals()[2];

  CliServices cli;
  // An OUT name with no usable format fails here, before IN and QUERY are read.
  const WriteFormat* format = OutputFormat(cmd, outPath);
  if (format == nullptr) return kExitUsage;
  TDataProj project(cli.services);
  int code = 0;
  if (const int read = ReadInput(cmd, in, project, cli, code); read != kExitOk) return read;
  TDataProj queryProject(cli.services);
  if (!ReadInto(queryPath, queryProject, cli, code)) return kExitFailed;
  // Sequences are numbered from 1, so this is the first sequence of QUERY's current dataset.
  const TSeq* loaded = queryProject.CurrentDataset()->SeqAt(1);
  // A query that reduces to no letters would match nothing, so it is refused rather than searched.
  const std::string query = SearchQuery(loaded, {});
  if (query.empty()) {
    std::cerr << "nodrix3-cli: " << queryPath << " holds no letters to search for\n";
    return kExitFailed;
  }
  TDataSeq& ds = *project.CurrentDataset();
  // The scores are listed below with their sequences; a notice each on stderr would repeat them.
  QuietMessages quiet;
  // Only the message sink is replaced; the progress display, settings and genetic code are shared
  // with the rest of the run.
  Services searchServices{quiet, cli.progress, cli.settings, cli.genCode};
  const SimSearchOutput out = RunSimilaritySearch(ds, query, opt, searchServices);
  // A note from the search goes to stderr so that stdout holds only hits and scores.
  if (!out.note.empty()) std::cerr << "nodrix3-cli: " << out.note << '\n';
  // A file without a selection or a current sequence gives nothing to search: refused, not
  // written unchanged as if the vector were absent.
  if (out.rowsSearched == 0) {
    std::cerr << "nodrix3-cli: no sequence of " << in << " is selected; --all searches all\n";
    return kExitFailed;
  }
  // OUT is written before anything is listed; a refused or failed write returns its status, and
  // stdout stays empty.
  const int written = WriteOutput(project, *format, outPath, cli, in, cmd.IsSet("force"));
  if (written != kExitOk) return written;
  std::cout << out.report;
  for (const SimSearchRowScore& s : out.scores)
    std::cout << ds.NameAt(s.row) << "\tSmithWaterman score = " << s.score << "\r\n";
  std::cout.flush();
  return std::cout ? kExitOk : kExitFailed;
}

const bool kRegistered =
    RegisterCommand({"search", "IN QUERY OUT",
                     "marks where a query (a vector) lies on both strands of IN", RunSearch});

}  // namespace
