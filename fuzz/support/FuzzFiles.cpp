#include "FuzzFolders.h"
#include "FuzzInput.h"

#include "model/CDataFolder.h"
#include "model/CIniFileData.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace fuzzinput {

QString writeFile(const uint8_t* data, size_t size, const QString& name)
{
    static QSet<QString> madeFolders;
    // What was parsed from the folder belonged to the previous input.
    forgetInputFiles();
    const QString path = inputFolder() + "/" + name;
    const QString parent = QFileInfo(path).path();
    if (!madeFolders.contains(parent)) {
        QDir().mkpath(parent);
        madeFolders.insert(parent);
    }
    write(path, data, size);
    return path;
}

void forgetInputFiles()
{
    forgetIniFilesBelow(inputFolder());
}

QString freshFolder()
{
    // Only the latest folder is kept: the one before belonged to the previous input.
    static QString previous;
    if (!previous.isEmpty()) {
        QDir(previous).removeRecursively();
        // Its files were parsed into the process-wide cache: they go with it, so the cache
        // stays as small as one input.
        forgetIniFilesBelow(previous);
    }
    previous = processFolder().path() + QStringLiteral("/%1").arg(nextNumber());
    QDir().mkpath(previous);
    return previous;
}

QString dataFolder()
{
    return CDataFolder::moduleFolder();
}

} // namespace fuzzinput
