#pragma once

#include "testsupport/TestFolders.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <initializer_list>

// Bytes from a list of values, for golden byte strings in tests.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Writes a small definition file into a fresh folder and answers its path. Every call gives a
// new path, because the parsed-file cache keeps each path's first content for the process.
inline QString writeDefinition(const QByteArray& text, const QString& name = QStringLiteral("map.tpm"))
{
    const QString path = testsupport::freshFolder(QStringLiteral("definition")) + "/" + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}
