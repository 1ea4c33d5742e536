#include "transport/UniIMIDIPortAccessor.h"

#include "PortText.h"

#include "utilities/GuidConversion.h"

#include "com/Guid.h"

#include <QSet>
#include <QSettings>


using transport_detail::portTextName;

namespace {

QString namesKey(bool output)
{
    return output ? QStringLiteral("/preferences/SystemPorts/Output/portNames")
                  : QStringLiteral("/preferences/SystemPorts/Input/portNames");
}

QString idsKey(bool output)
{
    return output ? QStringLiteral("/preferences/SystemPorts/Output/portIds")
                  : QStringLiteral("/preferences/SystemPorts/Input/portIds");
}

QUuid newIdentity()
{
    GUID guid{};
    CoCreateGuid(&guid);
    return toQUuid(guid);
}

// The stored identity of each stored port text. The lists come from a file that anyone can edit:
// an id that is not a uuid, that repeats an earlier one or that is missing counts as absent, so
// two devices never share an identity.
QList<QUuid> usableIds(const QStringList& names, const QStringList& ids)
{
    QList<QUuid> usable;
    QSet<QUuid> seen;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QUuid id = i < ids.size() ? QUuid::fromString(ids[i]) : QUuid();
        if (!id.isNull() && seen.contains(id))
            id = QUuid();
        if (!id.isNull())
            seen.insert(id);
        usable.append(id);
    }
    return usable;
}

} // namespace

UniIMIDIPortAccessor::UniIMIDIPortAccessor(const QString& domain, const QString& product)
    : domain_(domain)
    , product_(product)
{
}

UniIMIDIPortAccessor::~UniIMIDIPortAccessor() = default;

QSettings& UniIMIDIPortAccessor::settings()
{
    if (!settings_)
        settings_ = std::make_unique<QSettings>(QSettings::UserScope, domain_, product_);
    return *settings_;
}

void UniIMIDIPortAccessor::init()
{
    load(settings(), false);
    load(settings(), true);
}

void UniIMIDIPortAccessor::load(const QSettings& settings, bool output)
{
    const QStringList names = settings.value(namesKey(output)).toStringList();
    const QList<QUuid> ids = usableIds(names, settings.value(idsKey(output)).toStringList());

    TSystemMIDIMap& map = output ? outputs_ : inputs_;
    const int devices = numberOfDevices(output);
    for (int device = 0; device < devices; ++device) {
        // A device without a name is skipped rather than shortening the count, so the devices
        // after it keep their numbers and none is lost.
        const QString name = deviceName(device, output);
        if (name.isEmpty())
            continue;
        // The port text "<number>;<name>", joined in one go (arg would scan the pattern twice).
        const QString text = QString::number(device + 1) + u';' + name;
        QUuid identity;
        for (qsizetype i = 0; i < names.size() && identity.isNull(); ++i) {
            if (names[i] == text && !map.contains(ids[i]))
                identity = ids[i];
        }
        if (identity.isNull())
            identity = newIdentity();
        map.insert(identity, text);
    }
}

bool UniIMIDIPortAccessor::store(QSettings& settings, bool output) const
{
    QStringList names = settings.value(namesKey(output)).toStringList();
    QStringList ids = settings.value(idsKey(output)).toStringList();
    // The lists pair by position, and a hand-edited file may give them different lengths: the
    // identities are made as long as the names (an identity without a name can never be used,
    // a name without one reads as absent), so what is appended pairs up.
    ids = ids.mid(0, names.size());
    while (ids.size() < names.size())
        ids.append(QString());
    QSet<QUuid> stored;
    for (const QString& id : ids)
        stored.insert(QUuid::fromString(id));

    // Nothing is written unless an identity is new: an accessor made for each look at the ports
    // leaves the file alone while the ports stay the same, also when its lists have different
    // lengths (they are read the same way every time, and paired up when something is appended).
    bool changed = false;
    const TSystemMIDIMap& map = output ? outputs_ : inputs_;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (stored.contains(it.key()))
            continue;
        names.append(it.value());
        ids.append(it.key().toString());
        changed = true;
    }
    if (!changed)
        return false;
    settings.setValue(namesKey(output), names);
    settings.setValue(idsKey(output), ids);
    return true;
}

void UniIMIDIPortAccessor::Release()
{
    // The file may have changed since init (another program's accessor appended its ports): it
    // is read again when it did, so that what is appended extends the lists as they are now.
    // Both directions are written in one go: the file is written once, and only when a list
    // changed.
    QSettings& current = settings();
    current.sync();
    const bool inputs = store(current, false);
    if (store(current, true) || inputs)
        current.sync();
    delete this;
}

QUuid UniIMIDIPortAccessor::portIdentity(const QString& name, bool /*output*/)
{
    for (const TSystemMIDIMap* map : {&inputs_, &outputs_}) {
        for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
            if (portTextName(it.value()) == name)
                return it.key();
        }
    }
    return QUuid();
}

QString UniIMIDIPortAccessor::portName(const QUuid& identity)
{
    auto found = inputs_.constFind(identity);
    if (found != inputs_.constEnd())
        return found.value();
    found = outputs_.constFind(identity);
    if (found != outputs_.constEnd())
        return found.value();
    return QStringLiteral("<unknown port name>");
}

int UniIMIDIPortAccessor::numberOfPlugs(bool output)
{
    return static_cast<int>(plugs(output).size());
}

const TSystemMIDIMap& UniIMIDIPortAccessor::plugs(bool output)
{
    return output ? outputs_ : inputs_;
}
