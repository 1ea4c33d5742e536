#pragma once

#include "testsupport/TestFolders.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// A fixture file of the tests' data folder with one text replaced, written to a new file (the
// parsed-file cache keeps every path's first content for the process).
inline QString fixtureVariant(const char* fixture, const char* from, const char* to)
{
    QFile file(QStringLiteral(VELA_MODEL_FIXTURES "/") + fixture);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixture;
    QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains(from)) << from;
    content.replace(from, to);
    const QString path = testsupport::freshFolder(QStringLiteral("variant")) + "/" + fixture;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return path;
}
