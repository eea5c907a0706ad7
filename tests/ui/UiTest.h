// SPDX-License-Identifier: GPL-3.0-or-later
// What every widget test uses: Google Test, Qt Widgets and Qt Test, files written and read.
#pragma once
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QtWidgets>

inline QString WriteText(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
  f.write(bytes);
  return f.fileName();
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The number of pixels in `r` (the whole image if empty) darker than `below`.
inline int DarkPixels(const QImage& image, QRect r = {}, int below = 100) {
  if (r.isEmpty()) r = image.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(image.pixel(x, y)) < below ? 1 : 0;
  return n;
}
