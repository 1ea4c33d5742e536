#include "FuzzInput.h"

#include "model/CDataFolder.h"
#include "model/CIniFileData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzzinput {

namespace {

QTemporaryDir& processFolder()
{
    // Every run writes its input as a file: in memory when the system offers it, or the disk
    // becomes what the fuzzer waits for.
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                 : QDir::tempPath();
    static QTemporaryDir folder(base + QStringLiteral("/vela-fuzz-XXXXXX"));
    return folder;
}

quint64 nextNumber()
{
    static quint64 number = 0;
    return ++number;
}

void write(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    // Unbuffered: the bytes go out in one write, without a buffer made for every input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        fail("cannot write the input file");
}

// The same folder for every input: making and removing a folder per input costs more than most
// runs.
const QString& inputFolder()
{
    static const QString folder = processFolder().path() + QStringLiteral("/input");
    return folder;
}

} // namespace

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

QString overwriteFile(const uint8_t* data, size_t size)
{
    static const QString path = processFolder().path() + QStringLiteral("/scratch");
    write(path, data, size);
    return path;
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

QString ownFolder(const QString& name)
{
    const QString folder = processFolder().path() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    return folder;
}

QString dataFolder()
{
    return CDataFolder::moduleFolder();
}

void keepUserFoldersPrivate()
{
    const QString own = processFolder().path();
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        if (QFile::decodeName(qgetenv(variable)).startsWith(own + QLatin1Char('/')))
            continue;
        const QString folder = own + QLatin1Char('/') + QString::fromLatin1(variable).toLower();
        QDir().mkpath(folder);
        qputenv(variable, QFile::encodeName(folder));
    }
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    keepUserFoldersPrivate();
    // The product's debug traces (a line per surface window change) would fill a campaign's log
    // with millions of lines and cost a write each; warnings still show.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    static int argc = 1;
    static char name[] = "vela-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

QByteArray overwrittenBase(Bytes& in, const std::vector<QByteArray>& bases)
{
    const QByteArray& base = bases[in.byte() % bases.size()];
    const size_t offset = in.offset();
    const QByteArray rest = in.rest();
    if (base.isEmpty())
        return rest;
    QByteArray bytes = base;
    const qsizetype at = qsizetype(offset % size_t(base.size()));
    bytes.replace(at, std::min(rest.size(), bytes.size() - at), rest.left(bytes.size() - at));
    return bytes;
}

} // namespace fuzzinput
