// The saved port-identity lists: the fuzzed bytes are the settings file that holds them (the
// user can edit it), read by a port accessor whose devices are named by the file's own
// "devices" lists, or two fixed devices per direction when it names none. Every named device must
// get an identity of its own, and an accessor made after the first one stored its identities must
// give every device the identity it had (unless the file is one that Qt will not write over).

#include "FuzzInput.h"
#include "ListedPortAccessor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

const QString kProduct = QStringLiteral("ports");

QString settingsFolder()
{
    // The settings of this process live in its own folder.
    static const QString folder = [] {
        const QString path = fuzzinput::freshFolder();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
        fuzzinput::ensureApplication();
        QDir().mkpath(path + "/vela-tests");
        return path + "/vela-tests";
    }();
    return folder;
}

// Writes the input over the one settings file of every run. Qt keeps each settings file it read
// with its size and time of change, and reads it again only when one of them differs: each run's
// file gets a time of change of its own (the run's number in seconds), never one a write of Qt
// gave, so an input of the same size as the one before is read afresh. (A product name of its
// own for each run did the same, with a new file and new paths for Qt to look up every run.)
void writeSettings(const uint8_t* data, size_t size)
{
    static const QString path = settingsFolder() + "/" + kProduct + ".conf";
    static qint64 run = 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)
        || !file.setFileTime(QDateTime::fromSecsSinceEpoch(++run, Qt::UTC), QFileDevice::FileModificationTime))
        fuzzinput::fail("cannot write the settings file");
}

QStringList devices(const QSettings& settings, bool output)
{
    const QStringList named = settings.value(output ? "/devices/output" : "/devices/input").toStringList();
    if (!named.isEmpty())
        return named.mid(0, 64);
    return output ? QStringList{"Synth<[Out]>", "Surface<[Out]>"} : QStringList{"Synth<[Inp]>", "Surface<[Inp]>"};
}

// The first accessor of a run: it names the devices of the file's "devices" lists, read through
// its own settings object before init, so the files are looked up and parsed once for both.
class FileListedPortAccessor : public ListedPortAccessor {
public:
    FileListedPortAccessor()
        : ListedPortAccessor(kProduct)
    {
        const QSettings& file = settings();
        readable = file.status() == QSettings::NoError;
        inputs = devices(file, false);
        outputs = devices(file, true);
        setDevices(inputs, outputs);
        init();
    }

    bool readable = false;
    QStringList inputs;
    QStringList outputs;
};

// Port text -> identity of one direction, with every named device present.
QMap<QString, QUuid> identities(UniIMIDIPortAccessor& accessor, const QStringList& names, bool output)
{
    QMap<QString, QUuid> out;
    const TSystemMIDIMap& map = accessor.plugs(output);
    int named = 0;
    for (const QString& name : names)
        named += name.isEmpty() ? 0 : 1;
    if (map.size() != named)
        fuzzinput::fail("a named device has no identity of its own");
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.key().isNull())
            fuzzinput::fail("a device without an identity");
        out.insert(it.value(), it.key());
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeSettings(data, size);
    auto* first = new FileListedPortAccessor;
    const bool readable = first->readable;
    const QStringList inputs = first->inputs;
    const QStringList outputs = first->outputs;
    const QMap<QString, QUuid> firstInputs = identities(*first, inputs, false);
    const QMap<QString, QUuid> firstOutputs = identities(*first, outputs, true);
    first->Release();
    // Settings that Qt cannot read are never written over, so nothing was stored.
    if (!readable)
        return 0;
    auto* second = new ListedPortAccessor(kProduct, inputs, outputs);
    if (identities(*second, inputs, false) != firstInputs || identities(*second, outputs, true) != firstOutputs)
        fuzzinput::fail("a stored identity was not given back");
    second->Release();
    return 0;
}
