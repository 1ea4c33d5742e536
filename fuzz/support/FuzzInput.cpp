#include "FuzzInput.h"

#include "FuzzFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzzinput {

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

QString overwriteFile(const uint8_t* data, size_t size)
{
    static const QString path = processFolder().path() + QStringLiteral("/scratch");
    write(path, data, size);
    return path;
}

QString ownFolder(const QString& name)
{
    const QString folder = processFolder().path() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    return folder;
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
