// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/SaveCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "IoTestFiles.h"
#include "io/FormatTables.h"
#include "model/DataProjUnit.h"
#include "model/DatasetBuilders.h"
#include "support/RecordingServices.h"

namespace {

// Datasets named as given, each with sequences s1..sN of "ACGT".
void AddDataset(TDataProj& proj, const std::string& name, std::vector<std::string> seqNames) {
  proj.NewDataset();
  proj.RenameDataset(proj.CurrentIndex(), name);
  for (const std::string& n : seqNames) AddRow(*proj.CurrentDataset(), n, "ACGT");
}

std::vector<std::string> Paths(const std::vector<PlannedFile>& plan) {
  std::vector<std::string> out;
  for (const PlannedFile& f : plan) out.push_back(f.path);
  return out;
}

}  // namespace

TEST(SafeFileName, KeepsTheFileInsideTheChosenFolder) {
  EXPECT_EQ(SafeFileName("locus_1"), "locus_1");
  EXPECT_EQ(SafeFileName("../../etc/passwd"), ".._.._etc_passwd");
  EXPECT_EQ(std::tuple(SafeFileName("a\\b:c*d?e\"f<g>h|i"), SafeFileName(".."), SafeFileName("")),
            std::tuple("a_b_c_d_e_f_g_h_i", "_", "_"));
  EXPECT_EQ(SafeFileName(std::string("x\ny\tz", 5)), "x_y_z");
  EXPECT_EQ(SafeFileName(std::string(300, 'a')).size(), 200u);
}

TEST(PlanSave, AllDatasetsGoToFilesNamedAfterThemInTheChosenFolder) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddDataset(proj, "L1", {"a"});
  AddDataset(proj, "L2", {"b"});
  using Names = std::vector<std::string>;
  EXPECT_EQ(Paths(PlanSave(proj, 5, "/out/chosen.fasta", true, false)),
            (Names{"/out/L1.fasta", "/out/L2.fasta"}));
  EXPECT_EQ(Paths(PlanSave(proj, 5, "/out/any.fas", true, false, true)),
            (Names{"/out/L1.fas", "/out/L2.fas"}));
  // Only the current one: the chosen path with the entry's extension, or as given when asked
  // ("/dev/null" must stay itself: no extension is added to a name without one).
  proj.SetCurrent(0);
  EXPECT_EQ(Paths(PlanSave(proj, 2, "/out/chosen.txt", false, false)), Names{"/out/chosen.nex"});
  EXPECT_EQ(Paths(PlanSave(proj, 5, "/out/mine.backup", false, false, true)),
            Names{"/out/mine.backup"});
  EXPECT_EQ(Paths(PlanSave(proj, 5, "/out/mine", false, false, true)), Names{"/out/mine"});
  // Project entries write the project to the chosen name, with their extension when they have one.
  EXPECT_EQ(Paths(PlanSave(proj, 1, "/out/p.psf", true, false)), Names{"/out/p.psf"});
  // Unsafe or repeated dataset names stay in the folder and apart.
  TDataProj unsafe(svc);
  AddDataset(unsafe, "../up", {"a"});
  AddDataset(unsafe, "a/b", {"a"});
  AddDataset(unsafe, "a_b", {"a"});
  EXPECT_EQ(Paths(PlanSave(unsafe, 3, "/out/x.phy", true, false)),
            (Names{"/out/.._up.phy", "/out/a_b.phy", "/out/a_b_2.phy"}));
}

TEST(PlanSave, SeveralSelectedSequencesGetOneFileEach) {
  RecordingServices svc;
  TDataProj proj(svc);
  AddDataset(proj, "L1", {"s1", "s2/x", "s3"});
  TDataSeq* ds = proj.CurrentDataset();
  ds->SeqAt(1)->selected = true;
  ds->SeqAt(2)->selected = true;
  EXPECT_EQ(Paths(PlanSave(proj, 7, "/out/seq.txt", false, false)),
            (std::vector<std::string>{"/out/seq_s1.txt", "/out/seq_s2_x.txt"}));
  // One selected sequence: the chosen name itself.
  ds->SeqAt(2)->selected = false;
  EXPECT_EQ(Paths(PlanSave(proj, 7, "/out/seq.txt", false, false)),
            (std::vector<std::string>{"/out/seq.txt"}));
  // All sequences: dataset name + "_" + sequence name.
  EXPECT_EQ(Paths(PlanSave(proj, 7, "/out/seq.txt", false, true)),
            (std::vector<std::string>{"/out/L1_s1.txt", "/out/L1_s2_x.txt", "/out/L1_s3.txt"}));
}

TEST(RunSaveCommand, ExportingSelectedSequencesWritesEveryOne) {
  RecordingServices svc;
  TestFolder dir("save_selected");
  TDataProj proj(svc);
  AddDataset(proj, "L1", {"s1", "s2", "s3"});
  proj.CurrentDataset()->SeqAt(1)->selected = true;
  proj.CurrentDataset()->SeqAt(3)->selected = true;
  svc.messages.answers = {false};  // "Export all sequences?" No: the selected ones
  const SaveOutcome out = RunSaveCommand(proj, 7, dir.File("pick.txt"), svc);
  EXPECT_TRUE(out.ok);
  EXPECT_FALSE(out.wholeProject);
  EXPECT_TRUE(std::filesystem::exists(dir.File("pick_s1.txt")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("pick_s3.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("pick_s2.txt")));
  EXPECT_EQ(svc.messages.questions,
            (std::vector<std::string>{"Export all sequences?\r\nPress No if you would like to "
                                      "export only selected sequences"}));
}

// An export never clears the modified mark: only the whole project's save counts as saving it.
TEST(RunSaveCommand, TwoDatasetsExportedToFastaAsL1AndL2OrSavedAsTheProject) {
  RecordingServices svc;
  TestFolder dir("save_all");
  TDataProj proj(svc);
  AddDataset(proj, "L1", {"a"});
  AddDataset(proj, "L2", {"b"});
  const SaveOutcome whole = RunSaveCommand(proj, 1, dir.File("p.df"), svc);
  EXPECT_EQ(std::tuple(whole.ok, whole.wholeProject, whole.caption),
            std::tuple(true, true, "p.df"));
  EXPECT_TRUE(svc.messages.questions.empty());  // no "all datasets" question for the project
  const SaveOutcome dataset = RunSaveCommand(proj, 6, dir.File("one.psf"), svc);
  EXPECT_TRUE(dataset.ok);
  EXPECT_FALSE(dataset.wholeProject);

  svc.progress.starts = 0;
  svc.messages.questions.clear();
  svc.messages.answers = {false, true};  // no FASTA header; all datasets
  const SaveOutcome out = RunSaveCommand(proj, 5, dir.File("any.fasta"), svc);
  EXPECT_TRUE(out.ok);
  EXPECT_FALSE(out.wholeProject);
  EXPECT_EQ(TestFolder::Read(dir.File("L1.fasta")), ">a\r\nACGT\r\n");
  EXPECT_EQ(TestFolder::Read(dir.File("L2.fasta")), ">b\r\nACGT\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("any.fasta")));
  EXPECT_EQ(svc.progress.starts, 1);
  ASSERT_EQ(svc.messages.questions.size(), 2u);
  EXPECT_EQ(svc.messages.questions[1],
            "Export all datasets into separate files?\r\nPress No if you would like to export "
            "only current dataset.");
}

TEST(RunSaveCommand, EntriesWithoutAWriterSaySoAndWriteNothing) {
  RecordingServices svc;
  TestFolder dir("save_none");
  TDataProj proj(svc);
  AddDataset(proj, "L1", {"a"});
  SaveOutcome out = RunSaveCommand(proj, 9, dir.File("x.emb"), svc);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(svc.messages.notices,
            (std::vector<std::string>{"SaveEMBL method is not yet implemented"}));
  EXPECT_TRUE(svc.messages.errors.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // Every other entry has its writer (the population-genetics ones last).
  for (int entry = 1; entry <= static_cast<int>(SaveFilters().size()); ++entry) {
    const bool hasWriter = entry == 9 || entry == 11 || HasWriter(entry);
    EXPECT_TRUE(hasWriter) << entry;
  }
  EXPECT_TRUE(RunSaveCommand(proj, 12, dir.File("x.arp"), svc).ok);
  // No valid current dataset: nothing happens.
  TDataProj empty(svc);
  EXPECT_FALSE(RunSaveCommand(empty, 5, dir.File("e.fasta"), svc).ran);
}
