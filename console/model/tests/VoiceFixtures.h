#pragma once

#include <QFile>
#include <QString>

#include "testsupport/TestFolders.h"

// Definition fixtures are written per test under a fresh folder: the parsed-file cache keeps
// every path for the life of the process, so no two tests may share one.
inline QString writeFixture(const QString& folder, const QString& name, const QByteArray& text)
{
    const QString path = testsupport::freshFolder(folder) + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    file.write(crlf);
    return path;
}
