// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellFixture.h"
#include "editor/FragmentFasta.h"

TEST(TMainFormTools, RunProgramShowsTheGTestOfEightyAndTen) {
  ShellFixture f;
  f.Action("RunProgram1")->trigger();
  // By hand: G = 2 (80 ln(80/67.5) + 10 ln(10/22.5)) = 10.96524, P = 0.00093.
  EXPECT_EQ(f.dialogs.notices, std::vector<std::string>{"G =10.96524 P=0.00093 df=1"});
}

TEST(TMainFormTools, FragmentFastaRefusesAZeroStepWithAClearMessage) {
  ShellFixture f;
  const QString input = WriteText(f.dir, "genome.fas", ">chr\n" + QByteArray(800, 'A') + "\n");
  f.form->RunFragmentFasta(input, FragmentOptions{100, 500, 0});
  ASSERT_EQ(f.dialogs.notices.size(), 1u);
  EXPECT_NE(f.dialogs.notices[0].find("step size"), std::string::npos);
  EXPECT_FALSE(QFile::exists(input + "_1.fq"));

  f.form->RunFragmentFasta(input, FragmentOptions{});
  // 800 letters: m = trunc((800 - 500 - 200) / 10) = 10 pairs.
  ASSERT_EQ(f.dialogs.notices.size(), 2u);
  EXPECT_EQ(f.dialogs.notices[1], "Saved 10 paired reads to files \r\n" +
                                      (input + "_1.fq").toStdString() + "\r\n" +
                                      (input + "_2.fq").toStdString());
  EXPECT_TRUE(QFile::exists(input + "_2.fq"));
  EXPECT_FALSE(f.form->IsBusy());
}

TEST(TMainFormTools, ProcFastqPEAsksFirstAndReportsWhereItStopped) {
  ShellFixture f;
  const QString input =
      WriteText(f.dir, "pairs.fq", "@a/1\nAC\n+\nIJ\n@a/2\nAAC\n+\nIJK\nnot a record\n");
  f.dialogs.answers = {false};
  f.form->RunProcFastqPE(input);
  EXPECT_FALSE(QFile::exists(input + ".out"));
  EXPECT_TRUE(f.dialogs.notices.empty());

  f.dialogs.answers = {true};
  f.form->RunProcFastqPE(input);
  ASSERT_EQ(f.dialogs.questions.size(), 2u);
  EXPECT_EQ(f.dialogs.questions[1],
            "This will reverse-complement every read with name ending \"/2\" (2nd read in a pair). "
            "Proceed?");
  EXPECT_EQ(f.dialogs.notices, std::vector<std::string>{"Converted file was saved to " +
                                                        (input + ".out").toStdString()});
  EXPECT_EQ(ReadBytes(input + ".out"),
            QByteArray("@a/1\r\nAC\r\n+a/1\r\nIJ\r\n@a/2\r\nGTT\r\n+a/2\r\nKJI\r\n"));
}

TEST(TMainFormTools, ConvertFastqWritesWhereChosenAndAsksBeforeReplacing) {
  ShellFixture f;
  ASSERT_TRUE(QDir(f.dir.path()).mkdir("out"));
  const QString input = WriteText(f.dir, "reads.fq", "@s1\nACGT\n+\nIIII\n");
  const QString fasta = f.dir.filePath("out/conv.fa");
  const std::string list = fasta.toStdString() + "\r\n" +
                           f.dir.filePath("out/conv.qual").toStdString() + "\r\n" +
                           f.dir.filePath("out/conv_names.txt").toStdString() + "\r\n";
  f.form->RunConvertFastq(input, fasta);
  EXPECT_TRUE(f.dialogs.questions.empty());
  EXPECT_EQ(f.dialogs.notices, std::vector<std::string>{"Converted 1 records of " +
                                                        input.toStdString() + " into\r\n" + list});
  EXPECT_EQ(ReadBytes(fasta), QByteArray(">s1\r\nACGT\r\n"));
  EXPECT_EQ(ReadBytes(f.dir.filePath("out/conv_names.txt")), QByteArray("s1\r\n"));
  EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), QStringList{"reads.fq"});

  WriteText(f.dir, "reads.fq", "@s2\nGG\n+\nII\n");
  f.dialogs.answers = {false};
  f.form->RunConvertFastq(input, fasta);
  EXPECT_EQ(f.dialogs.questions,
            std::vector<std::string>{"The conversion writes three files:\r\n" + list +
                                     "Some of them exist already. Replace them?"});
  EXPECT_EQ(ReadBytes(fasta), QByteArray(">s1\r\nACGT\r\n"));
  f.dialogs.answers = {true};
  f.form->RunConvertFastq(input, fasta);
  EXPECT_EQ(ReadBytes(f.dir.filePath("out/conv.qual")), QByteArray(">s2\r\n40 40 \r\n"));
}
