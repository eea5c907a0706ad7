// SPDX-License-Identifier: GPL-3.0-or-later
// The McDonald-Kreitman and HKA sections of the neutrality report.
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/McDonaldKreitman.h"
#include "analysis/NeutralityAnalysis.h"
#include "analysis/SFS2dUnit.h"
#include "common/NumberFormat.h"
#include "model/DataProjUnit.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kRule(56, '-');

// 4 decimals, "NA" for an undefined value.
std::string Value4(double v) {
  return std::isnan(v) ? std::string("NA") : FormatFixed(v, 4);
}

// Row (1-based) of the first enabled outgroup, the one the divergence table holds; 0 for none.
int FirstOutgroupRow(const TDataProj& project, const TDataSeq& ds) {
  for (int r = 1; r <= ds.Count(); ++r)
    if (ds.SeqAt(r)->enabled && project.IsOutgroup(ds, r)) return r;
  return 0;
}

// Selected, enabled sequences that are not outgroups.
samptype IngroupOf(const TDataProj& project, const TDataSeq& ds) {
  samptype s(ds.Count());
  for (int r = 1; r <= ds.Count(); ++r)
    if (ds.SeqAt(r)->selected && ds.SeqAt(r)->enabled && !project.IsOutgroup(ds, r)) s.Set(r - 1);
  return s;
}

}  // namespace

void NeutralityAnalysis::McDonaldKreitmanBlock(TDataSeq& ds) {
  struct Side {
    std::string label;
    samptype x, y;
  };
  const int n = ds.Count();
  // Every pair of the groups the report analyses, without their outgroups.
  std::vector<std::pair<std::string, samptype>> members;
  const int entire = project->GroupIndexByName("Entire dataset");
  for (int g = 0; g < project->GroupCount(); ++g) {
    const TGroup& grp = project->Groups()[static_cast<std::size_t>(g)];
    if (!grp.grpSelected || grp.grpKey < 0 || g == entire) continue;
    samptype mask(n);
    for (int r = 1; r <= n; ++r) {
      const TSeq* s = ds.SeqAt(r);
      if (s->selected && s->enabled && !project->IsOutgroup(ds, r) &&
          project->IsInGroup(ds, s->seqId, true, grp.grpKey))
        mask.Set(r - 1);
    }
    members.emplace_back(grp.grpName, std::move(mask));
  }
  std::vector<Side> sides;
  for (std::size_t i = 0; i < members.size(); ++i)
    for (std::size_t j = i + 1; j < members.size(); ++j)
      sides.push_back(
          {members[i].first + " vs " + members[j].first, members[i].second, members[j].second});
  const int outgroupRow = FirstOutgroupRow(*project, ds);
  const tmutholder* table = WholeTable(ds);
  const tmutholder* divergence = table != nullptr ? TableOfGroup(ds, 0, true) : nullptr;
  Line("");
  Line(kRule);
  Line("McDonald-Kreitman test (McDonald and Kreitman 1991, Nature 351:652) in " + ds.dsName);
  Line(
      "Coding sites only. A site is polymorphic when its letters vary within either side, "
      "fixed when every sequence of one side differs from every sequence of the other (a site "
      "can be both); it is nonsynonymous when one of its changes is a replacement, else "
      "synonymous.");
  const bool coding = table != nullptr && table->codonCount > 0;
  if (!coding)
    Line("The McDonald-Kreitman test needs coding regions: " + ds.dsName + " has none analysed.");
  else if (sides.empty() && outgroupRow == 0)
    Line("The McDonald-Kreitman test needs two groups or an outgroup.");
  auto store = [&](const std::string& label, const MKResult* r) {
    const std::string tail = " (" + label + ")";
    const char* names[] = {"MK Dn", "MK Ds", "MK Pn", "MK Ps"};
    const int counts[] = {r ? r->counts.dn : 0, r ? r->counts.ds : 0, r ? r->counts.pn : 0,
                          r ? r->counts.ps : 0};
    for (int k = 0; k < 4; ++k) {
      const std::string column = names[k] + tail;
      if (r != nullptr)
        AddIntStat(ds, 0, counts[k], column, column);
      else
        AddRealStat(ds, 0, column, column, kNaN);
    }
    AddRealStat(ds, 0, "MK Fisher P" + tail, "MK Fisher P" + tail, r ? r->fisherP : kNaN);
    AddRealStat(ds, 0, "MK NI" + tail, "MK NI" + tail, r ? r->ni : kNaN);
    AddRealStat(ds, 0, "MK alpha" + tail, "MK alpha" + tail, r ? r->alpha : kNaN);
  };
  auto report = [&](const std::string& label, const std::string& heading, const tmutholder* t,
                    const samptype& x, const samptype& y) {
    if (!coding || t == nullptr) return store(label, nullptr);
    const MKResult r = McDonaldKreitmanTest(CountMKSites(*t, 0, 0, x, y));
    Line("");
    Line(heading + ":");
    Line("Fixed differences: nonsynonymous Dn = " + std::to_string(r.counts.dn) +
         ", synonymous Ds = " + std::to_string(r.counts.ds));
    Line("Polymorphic sites: nonsynonymous Pn = " + std::to_string(r.counts.pn) +
         ", synonymous Ps = " + std::to_string(r.counts.ps));
    Line("Fisher's exact test P (two-sided) = " + Value4(r.fisherP));
    Line("G-test with Williams' correction G = " + Value4(r.g) + ", P = " + Value4(r.gP));
    Line("Neutrality index NI = (Pn/Ps)/(Dn/Ds) = " + Value4(r.ni));
    Line("alpha = 1 - (Ds Pn)/(Dn Ps) = " + Value4(r.alpha));
    store(label, &r);
  };
  for (const Side& s : sides) report(s.label, s.label, table, s.x, s.y);
  // The table's columns stay the same for every dataset: the ingroup against the outgroup
  // has its columns (empty here) as soon as one dataset of the run has an outgroup.
  bool anyOutgroup = false;
  for (int d : chosen_)
    anyOutgroup = anyOutgroup || FirstOutgroupRow(*project, *project->DatasetAt(d)) > 0;
  const std::string outgroupLabel = "ingroup vs outgroup";
  if (outgroupRow > 0) {
    samptype outgroup(n);
    outgroup.Set(outgroupRow - 1);
    report(outgroupLabel, outgroupLabel + " " + ds.NameAt(outgroupRow), divergence,
           IngroupOf(*project, ds), outgroup);
  } else if (anyOutgroup) {
    store(outgroupLabel, nullptr);
  }
  Line(kRule);
}

void NeutralityAnalysis::GatherHKALoci() {
  hkaLoci_.clear();
  hkaLeftOut_.clear();
  for (int d : chosen_) {
    TDataSeq& ds = *project->DatasetAt(d);
    const int outgroupRow = FirstOutgroupRow(*project, ds);
    const tmutholder* table = TableOfGroup(ds, 0, false);
    const tmutholder* divergence = TableOfGroup(ds, 0, true);
    const samptype ingroup = IngroupOf(*project, ds);
    if (outgroupRow == 0 || divergence == nullptr) {
      hkaLeftOut_.push_back(ds.dsName + " (no outgroup)");
    } else if (table == nullptr || ingroup.Count() < 2) {
      hkaLeftOut_.push_back(ds.dsName + " (fewer than two ingroup sequences)");
    } else {
      hkaLoci_.push_back(HKALocusOf(ds.dsName, *table, *divergence, ingroup, outgroupRow - 1,
                                    opt.siteFlags, opt.mutationFlags));
    }
  }
  hka_ = HKATest(hkaLoci_);
}

void NeutralityAnalysis::HKATableValues(TDataSeq& ds) {
  double theta = kNaN;
  if (hka_.whyNot.empty())
    for (std::size_t i = 0; i < hkaLoci_.size(); ++i)
      if (hkaLoci_[i].name == ds.dsName) theta = hka_.theta[i];
  AddRealStat(ds, 0, "HKA theta", "HKA theta", theta);
}

std::string NeutralityAnalysis::HKASection() const {
  std::string s = kRule + "\r\nHKA test (Hudson, Kreitman and Aguade 1987, Genetics 116:153)\r\n";
  s += "Each dataset is a locus: S is the number of segregating sites of its ingroup sample (n "
       "sequences, groups pooled), D the mean number of differences between an ingroup "
       "sequence and the outgroup (the first of the dataset). The outgroup species is taken "
       "to be as large as the ingroup one; T is in units of 2N generations.\r\n";
  if (!hka_.whyNot.empty()) {
    s += "The HKA test was not computed: " + hka_.whyNot + ".\r\n";
  } else {
    s += "Locus\tn\tS\tD\ttheta\tE(S)\tE(D)\r\n";
    for (std::size_t i = 0; i < hkaLoci_.size(); ++i) {
      const HKALocus& l = hkaLoci_[i];
      s += l.name + "\t" + std::to_string(l.n) + "\t" + FormatFixed(l.segregating, 0) + "\t" +
           Value4(l.divergence) + "\t" + Value4(hka_.theta[i]) + "\t" + Value4(hka_.expectedS[i]) +
           "\t" + Value4(hka_.expectedD[i]) + "\r\n";
    }
    s += "T = " + Value4(hka_.T) + "\r\n";
    s += "X^2 = " + Value4(hka_.chiSquare) + ", degrees of freedom = " + std::to_string(hka_.df) +
         ", P = " + Value4(hka_.p) + "\r\n";
  }
  for (const std::string& d : hkaLeftOut_) s += "Not used: " + d + "\r\n";
  return s + kRule + "\r\n\r\n";
}
