// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ShellFixture.h"
#include "editor/FragmentFasta.h"

namespace {
void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}
}  // namespace

TEST(TMainFormTools, RunProgramShowsTheGTestOfEightyAndTen) {
  ShellFixture f;
  f.Action("RunProgram1")->trigger();
  // By hand: G = 2 (80 ln(80/67.5) + 10 ln(10/22.5)) = 10.96524, P = 0.00093.
  EXPECT_EQ(f.dialogs.notices, std::vector<std::string>{"G =10.96524 P=0.00093 df=1"});
}

TEST(TMainFormTools, FragmentFastaRefusesAZeroStepWithAClearMessage) {
  ShellFixture f;
  QTemporaryDir dir;
  const QString input = dir.filePath("genome.fas");
  Write(input, ">chr\n" + QByteArray(800, 'A') + "\n");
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
  QTemporaryDir dir;
  const QString input = dir.filePath("pairs.fq");
  Write(input, "@a/1\nAC\n+\nIJ\n@a/2\nAAC\n+\nIJK\nnot a record\n");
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
  QFile out(input + ".out");
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(),
            QByteArray("@a/1\r\nAC\r\n+a/1\r\nIJ\r\n@a/2\r\nGTT\r\n+a/2\r\nKJI\r\n"));
  EXPECT_TRUE(f.form->Messages() != nullptr);
}

TEST(TMainFormTools, ConvertFastqWritesWhereChosenAndAsksBeforeReplacing) {
  ShellFixture f;
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
  const QString input = dir.filePath("reads.fq");
  Write(input, "@s1\nACGT\n+\nIIII\n");
  const QString fasta = dir.filePath("out/conv.fa");
  const std::string list = fasta.toStdString() + "\r\n" +
                           dir.filePath("out/conv.qual").toStdString() + "\r\n" +
                           dir.filePath("out/conv_names.txt").toStdString() + "\r\n";
  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  f.form->RunConvertFastq(input, fasta);
  EXPECT_TRUE(f.dialogs.questions.empty());
  EXPECT_EQ(f.dialogs.notices, std::vector<std::string>{"Converted 1 records of " +
                                                        input.toStdString() + " into\r\n" + list});
  EXPECT_EQ(read(fasta), QByteArray(">s1\r\nACGT\r\n"));
  EXPECT_EQ(read(dir.filePath("out/conv_names.txt")), QByteArray("s1\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"reads.fq"});

  Write(input, "@s2\nGG\n+\nII\n");
  f.dialogs.answers = {false};
  f.form->RunConvertFastq(input, fasta);
  EXPECT_EQ(f.dialogs.questions,
            std::vector<std::string>{"The conversion writes three files:\r\n" + list +
                                     "Some of them exist already. Replace them?"});
  EXPECT_EQ(read(fasta), QByteArray(">s1\r\nACGT\r\n"));
  f.dialogs.answers = {true};
  f.form->RunConvertFastq(input, fasta);
  EXPECT_EQ(read(dir.filePath("out/conv.qual")), QByteArray(">s2\r\n40 40 \r\n"));
}
