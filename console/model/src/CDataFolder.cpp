/*
 * Finds the folder of the loaded module, and finds files whose names differ from the requested
 * path only in letter case.
 */
#include "model/CDataFolder.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

QString CDataFolder::moduleFolder()
{
    Dl_info info{};
    // dladdr names the module that contains this very function, so inside a shared library the
    // result is the library's folder, not the program's.
    if (dladdr(reinterpret_cast<const void*>(&CDataFolder::moduleFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

QString CDataFolder::resolve(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString clean = QDir::cleanPath(path);
    const bool absolute = QDir::isAbsolutePath(clean);
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
        QString match;
        if (part == QLatin1String("..") || QFileInfo::exists(QDir(folder).filePath(part))) {
            match = part;
        } else {
            const QStringList entries = QDir(folder).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    match = entry;
                    break;
                }
            }
            // One part without a match returns the whole path as given, not half resolved.
            if (match.isEmpty())
                return path;
        }
        resolved = resolved.isEmpty() ? match : QDir(resolved).filePath(match);
    }
    return resolved;
}
