// SPDX-License-Identifier: GPL-3.0-or-later
// Structure's data file with its parameter files.
//
// "extraparams" goes beside the data file, where the notice tells the user to run structure;
// the current folder of the program is nobody's business.
#include <algorithm>
#include <unordered_map>

#include "analysis/MutUnit.h"
#include "common/PlatformRandom.h"
#include "io/IOUnit.h"
#include "io/PopGenFormats.h"
#include "io/PopGenSupport.h"
#include "io/TextHelpers.h"
#include "model/AmbiguityResolution.h"
#include "model/DataProjUnit.h"

namespace {

constexpr const char* kExtraParams[] = {
    "#define FREQSCORR   1\r\n#define ONEFST      0\r\n#define INFERALPHA  1\r\n#define POPALPHAS  "
    " 0",
    "#define INFERLAMBDA 0\r\n#define POPSPECIFICLAMBDA 0\r\n#define NOADMIX     0",
    "#define LINKAGE     0\r\n#define PHASED      0\r\n#define LOG10RMIN     -4.0\r\n#define "
    "LOG10RMAX      1.0",
    "#define LOG10RPROPSD   0.1\r\n#define LOG10RSTART   -2.0\r\n#define COMPUTEPROB 1\r\n#define "
    "ADMBURNIN   500",
    "#define USEPOPINFO  0\r\n#define GENSBACK    1\r\n#define MIGRPRIOR 0.001\r\n#define "
    "PFROMPOPFLAGONLY 0",
    "#define PRINTKLD     1\r\n#define PRINTLAMBDA  1\r\n#define PRINTQSUM    1\r\n#define "
    "SITEBYSITE   0",
    "#define PRINTQHAT    0\r\n#define UPDATEFREQ   0\r\n#define PRINTLIKES   0\r\n#define "
    "INTERMEDSAVE 0",
    "#define ECHODATA     1\r\n#define ANCESTDIST   0\r\n#define NUMBOXES   1000\r\n#define "
    "ANCESTPINT 0.90",
    "#define ALPHA      1.0\r\n#define FPRIORMEAN 0.01\r\n#define FPRIORSD   0.05\r\n#define "
    "LAMBDA      1.0",
    "#define UNIFPRIORALPHA 1\r\n#define ALPHAMAX     20.0\r\n#define ALPHAPRIORA  0.05\r\n#define "
    "ALPHAPRIORB  0.001",
    "#define ALPHAPROPSD 0.025\r\n#define STARTATPOPINFO 0\r\n#define RANDOMIZE    1\r\n#define "
    "METROFREQ    10\r\n#define REPORTHITRATE 0",
};

const char* StructureCode(char c) {
  switch (c) {
    case 'A':
    case 'a':
      return "1 ";
    case 'T':
    case 't':
      return "2 ";
    case 'C':
    case 'c':
      return "3 ";
    case 'G':
    case 'g':
      return "4 ";
    case '0':  // the two states of binary (ms-style) sites
      return "0 ";
    case '1':
      return "1 ";
    default:
      return "-9 ";
  }
}

}  // namespace

StructureFiles StructureText(const std::string& path, const TDataProj& project,
                             std::uint32_t rngSeed) {
  StructureFiles result;
  std::vector<const TDataSeq*> datasets;
  for (int d = 0; d < project.DatasetCount(); ++d) datasets.push_back(project.DatasetAt(d));
  PlatformRandom rng(rngSeed);
  std::string error;
  std::vector<std::vector<int>> sourceRows;
  std::unique_ptr<TDataProj> resolved = ResolvedProject(project, datasets, rng, error, &sourceRows);
  if (!resolved || resolved->DatasetCount() == 0) {
    result.notice = error.empty() ? "The project holds no dataset to write" : error;
    return result;
  }
  // Structure wants every gene copy of an individual on its own row and every locus in the
  // same columns of all rows: the copies are gathered per individual and dataset, and a copy or
  // a dataset an individual lacks is written as missing data.
  struct Individual {
    std::string label;
    int population = 0;
    std::vector<std::vector<std::string>> copies;  // per dataset, the codes of each copy
  };
  const int datasetCount = resolved->DatasetCount();
  std::vector<Individual> individuals;
  std::unordered_map<std::string, std::size_t> individualOf;
  std::vector<std::size_t> sitesOf(static_cast<std::size_t>(datasetCount), 0);
  int rowsWritten = 0;
  OneWordNames oneWord;  // the label column ends at the first whitespace
  for (int d = 0; d < datasetCount; ++d) {
    TDataSeq& ds = *resolved->DatasetAt(d);
    const TDataSeq& source = *datasets[static_cast<std::size_t>(d)];
    const std::vector<int>& from = sourceRows[static_cast<std::size_t>(d)];
    const tmutholder* t = WholeSampleTable(ds);
    if (t == nullptr) continue;
    std::vector<int> positions;
    for (const tmutation& m : t->mutations)
      if (positions.empty() || positions.back() != m.position) positions.push_back(m.position);
    sitesOf[static_cast<std::size_t>(d)] = positions.size();
    for (int r = 1; r <= ds.Count() && r <= static_cast<int>(from.size()); ++r) {
      if (!t->sampleMask.Test(r - 1)) continue;
      // Copies of one source row (its ploidy) belong together, so individuals are looked up
      // through the source row; a row without an individual is one of its own, the same in
      // every dataset that holds a row of its name.
      const TSeq& row = *source.SeqAt(from[static_cast<std::size_t>(r - 1)]);
      const int i = row.individId < 0 ? -1 : resolved->IndexOfKey(row.individId);
      const std::string key = i >= 0 ? "i" + std::to_string(row.individId) : "s" + row.seqName;
      const auto [it, added] = individualOf.try_emplace(key, individuals.size());
      if (added) {
        Individual ind;
        ind.label = oneWord(i >= 0 ? resolved->IndividName(i) : row.seqName);
        ind.population =
            resolved->GroupIndexByKey(resolved->GroupOfSeq(ds, ds.SeqAt(r)->seqId)) + 1;
        ind.copies.resize(static_cast<std::size_t>(datasetCount));
        individuals.push_back(std::move(ind));
        result.ownIndividuals += i < 0;
      }
      std::string codes;
      for (const int p : positions) codes += StructureCode(LetterAtPosition(ds, r, p));
      individuals[it->second].copies[static_cast<std::size_t>(d)].push_back(std::move(codes));
      ++rowsWritten;
    }
  }
  std::size_t loci = 0;
  for (const std::size_t n : sitesOf) loci += n;
  if (loci == 0) {
    result.notice = "No analysed sites: nothing was written to " + path;
    result.ownIndividuals = 0;
    return result;
  }
  if (rowsWritten < 2) {
    result.notice = "Structure needs at least two sequences";
    result.ownIndividuals = 0;
    return result;
  }
  const bool popData = project.GroupCount() > 1;
  std::size_t ploidy = 1;
  for (const Individual& ind : individuals)
    for (const auto& copies : ind.copies) ploidy = std::max(ploidy, copies.size());
  std::string data;
  for (const Individual& ind : individuals)
    for (std::size_t k = 0; k < ploidy; ++k) {
      data += ind.label + " ";
      if (popData) data += std::to_string(ind.population) + " ";
      for (std::size_t d = 0; d < ind.copies.size(); ++d) {
        if (k < ind.copies[d].size()) {
          data += ind.copies[d][k];
        } else {
          for (std::size_t n = 0; n < sitesOf[d]; ++n) data += "-9 ";
        }
      }
      data += "\r\n";
    }
  const std::string file = FileNameOnly(path);
  const std::string stem = FileNameOnly(PathWithoutExtension(path));
  const auto slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string spj;
  AppendLine(spj, "#define INFILE " + file);
  AppendLine(spj, "#define OUTFILE " + stem + ".out");
  AppendLine(spj, "#define NUMINDS " + std::to_string(individuals.size()));
  AppendLine(spj, "#define NUMLOCI " + std::to_string(loci));
  AppendLine(spj, "#define LABEL     1");
  AppendLine(spj, popData ? "#define POPDATA   1" : "#define POPDATA   0");
  for (const char* line :
       {"#define POPFLAG   0", "#define PHENOTYPE 0", "#define EXTRACOLS 0", "#define PHASEINFO 0",
        "#define MARKOVPHASE  0", "#define MISSING      -9"})
    AppendLine(spj, line);
  AppendLine(spj, "#define PLOIDY       " + std::to_string(ploidy));
  for (const char* line :
       {"#define ONEROWPERIND 0", "#define MARKERNAMES  0", "#define MAPDISTANCES 0",
        "#define MAXPOPS    2", "#define BURNIN    10000", "#define NUMREPS   100000"})
    AppendLine(spj, line);
  std::string extra;
  for (const char* block : kExtraParams) AppendLine(extra, block);
  result.renamedNames = oneWord.Changed();
  result.files = {{path, std::move(data)},
                  {PathWithoutExtension(path) + ".spj", std::move(spj)},
                  {folder + "extraparams", std::move(extra)}};
  result.notice = "Created 3 files needed to run structure: 1)" + file + " with all the data, 2)" +
                  stem + ".spj with main parameters and 3)extraparams with extra parameters." +
                  "\r\n" +
                  "The parameters in the 2nd (and possibly in the 3rd) file have to be adjusted "
                  "to your needs." +
                  "\r\n" +
                  "To run structure in the command line (assuming the program and data files "
                  "are in the same folder) type: structure.exe -m " +
                  stem + ".spj -e extraparams";
  return result;
}

bool SaveStructure(const std::string& path, const TDataProj& project, Services& services,
                   std::uint32_t rngSeed) {
  const StructureFiles s = StructureText(path, project, rngSeed);
  bool ok = !s.files.empty();
  for (const PairFile& f : s.files) ok = SaveTextFile(f.path, f.text, services) && ok;
  services.messages.Notify(s.notice);
  if (ok && s.ownIndividuals > 0)
    services.messages.Notify(
        std::to_string(s.ownIndividuals) +
        (s.ownIndividuals == 1
             ? " sequence name without an individual was written to Structure as an individual "
               "of its own."
             : " sequence names without an individual were written to Structure as individuals "
               "of their own."));
  if (ok && s.renamedNames > 0)
    services.messages.Notify(OneWordNotice(s.renamedNames, "Structure"));
  return ok;
}
