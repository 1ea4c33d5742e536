#pragma once

// Copies of the shipped data set with changed definitions, and whole-file reads and writes, for
// the library-file tests and fuzz target.

#include "model/CDataFolder.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// The shipped data set copied into the folder `to`.
inline void copyDataSet(const QString& to)
{
    const QString from = CDataFolder::moduleFolder();
    QDirIterator files(from + "/TZEDITOR", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

inline QString voiceDefinition(const QString& dataFolder)
{
    return dataFolder + "/TZEDITOR/CALYX-VELAZN/CALYX-VELAZN(Voice)/VECALYX-VELAZN.tpm";
}

// Replaces `from` by `to` in a definition file of a copied data set.
inline bool editDefinition(const QString& path, const QByteArray& from, const QByteArray& to)
{
    QByteArray text = readFile(path);
    if (!text.contains(from))
        return false;
    writeFile(path, text.replace(from, to));
    return true;
}
