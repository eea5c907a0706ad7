// SPDX-License-Identifier: GPL-3.0-or-later
// DNA polymorphism and Tajima's D on published sequences: the seven Opuntia rpl16 sequences
// of GenBank AF191658-AF191665 (Biopython tutorial alignment, tests/data/opuntia.aln).
//
// Expected values were computed independently of this program with DendroPy 4.5.2
// (dendropy.calculate.popgenstat: num_segregating_sites, average_number_of_pairwise_differences,
// nucleotide_diversity, wattersons_theta, tajimas_d) on the 146 columns of the 156-column
// alignment that hold no gap, which is what excluding indel regions leaves:
//   n = 7, S = 8, k = 3.0476190, pi = 0.0208741, theta_W = 3.2653061 (8 / a_7, a_7 = 2.45),
//   Tajima's D = -0.3502156; 6 distinct haplotypes.
#include <gtest/gtest.h>

#include "analysis/DNApolDbox.h"
#include "analysis/NeutralityAnalysis.h"
#include "analysis/ScanFixture.h"
#include "io/ByteSource.h"
#include "io/IOUnit.h"
#include "model/DataProjUnit.h"
#include "support/RecordingServices.h"
#include "support/TestPaths.h"

namespace {

struct OpuntiaProject {
  RecordingServices svc;
  TDataProj proj{svc};
  OpuntiaProject() {
    const std::string bytes = ReadWhole(std::string(NODRIX_TEST_DATA) + "/opuntia.aln");
    ReadContext ctx(svc, "opuntia.aln");
    TDataSeq& ds = *proj.DatasetAt(0);
    EXPECT_TRUE(OpenClustal(MemorySource(bytes), ctx, ds));
    ds.dsName = "opuntia";
    InitAnalysisSelection(proj);
  }
};

TEST(PublishedAlignment, OpuntiaPolymorphismAndTajimasDMatchAnIndependentComputation) {
  OpuntiaProject p;
  ASSERT_EQ(p.proj.DatasetAt(0)->Count(), 7);
  const AnalysisOutput out = RunDNApolym(p.proj, FrameOptions{}, DNApolymOptions{}, p.svc);
  ASSERT_TRUE(out.error.empty()) << out.error;
  ExpectHasAll(out.report, {"Number of positions analysed: 146\r\n", "Number of haplotypes: 6\r\n",
                            "Number of sites segregating in the population: 8\r\n",
                            "Nucleotide diversity (Pi):  all mutations at all sites\r\n"
                            "Per sequence: 3.04762  SD: ",
                            "Per nucleotide: 0.02087  SD: ",
                            "Watterson Theta: all mutations in all sites\r\n"
                            "Per sequence: 3.26531  SD(no recomb.): "});
  NeutralityRunOptions options;
  options.tests.tajimaD = true;
  const AnalysisOutput n = RunNeutrality(p.proj, FrameOptions{}, options, p.svc);
  ASSERT_TRUE(n.error.empty()) << n.error;
  EXPECT_TRUE(Has(n.report, "Tajima D = -0.3502")) << n.report;
}

}  // namespace
