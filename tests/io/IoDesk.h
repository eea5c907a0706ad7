// SPDX-License-Identifier: GPL-3.0-or-later
// A window on an empty project, as the open tests need it, and small views of what it holds.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "io/Dispatcher.h"
#include "io/TextFormatSupport.h"

struct Desk {
  RecordingServices svc;
  TDataProj proj{svc};
  OpenWindow window{proj};
};

// A dataset of one row (named as the dataset unless seqName is given) added to the project.
inline TDataSeq& AddReference(TDataProj& proj, const std::string& name, const std::string& letters,
                              const std::string& seqName = {}) {
  auto ds = proj.MakeDataset();
  ds->dsName = name;
  auto seq = std::make_unique<TSeq>(seqName.empty() ? name : seqName, letters);
  (void)ds->AddSeq(seq, false);
  return *proj.DatasetAt(proj.AddDataset(ds, false));
}

inline std::vector<std::string> SeqNames(const TDataSeq& ds) {
  std::vector<std::string> out;
  for (int row = 1; row <= ds.Count(); ++row) out.push_back(ds.NameAt(row));
  return out;
}

inline std::vector<std::string> DatasetNames(const TDataProj& p) {
  std::vector<std::string> out;
  for (int d = 0; d < p.DatasetCount(); ++d) out.push_back(p.DatasetAt(d)->dsName);
  return out;
}

inline std::string ReverseComplement(std::string s) {
  std::reverse(s.begin(), s.end());
  for (char& c : s) c = ComplementLetter(c);
  return s;
}
