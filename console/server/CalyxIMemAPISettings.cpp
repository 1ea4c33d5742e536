// The editor's settings taken into the host's preferences where those are still empty, and the
// ports they name selected.

#include "CalyxIMemAPI.h"

#include "HostPortList.h"

#include "interfaces/IPrefsQuery.h"
#include "interfaces/SettingsKeys.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "transport/TMIDIProxyInOut.h"

#include <QSettings>

#include <mutex>
#include <optional>

namespace {

struct PortKey {
    int pref;
    const char* key;
};

constexpr PortKey kPortKeys[] = {
    {kPrefInGuid, SettingsKeys::kInGuid},
    {kPrefOutGuid, SettingsKeys::kOutGuid},
    {kPrefInRGuid, SettingsKeys::kInRGuid},
    {kPrefOutRGuid, SettingsKeys::kOutRGuid},
};

QUuid prefGuid(IPrefsQuery* prefs, int id)
{
    return QUuid::fromString(prefs->GetPref(id).toString());
}

// Writes the names of the chosen ports and selects them on the port object (`index` 0 main, 1
// remote).
void selectPorts(TMIDIProxyInOut* port, IPrefsQuery* prefs, int index, int inGuid, int outGuid, int inName,
                 int outName)
{
    if (!port)
        return;
    const QUuid ports[2] = {prefGuid(prefs, inGuid), prefGuid(prefs, outGuid)};
    if (const auto name = HostPortList(port, false).nameOf(ports[0]))
        prefs->SetPref(inName, *name);
    if (const auto name = HostPortList(port, true).nameOf(ports[1]))
        prefs->SetPref(outName, *name);
    port->selectPorts(ports, index);
}

} // namespace

HRESULT CalyxIMemAPI::MAPI_loadSettings()
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    IPrefsQuery* prefs = MAPI_prefs();
    if (!prefs)
        return E_UNEXPECTED;
    // The settings file is read only when a preference is still empty: every project load runs
    // through here, and a project's preferences are usually all set.
    std::optional<QSettings> settings;
    const auto setting = [&settings](const char* key, const QVariant& fallback) {
        if (!settings)
            settings.emplace(QSettings::UserScope, SettingsKeys::kDomain, SettingsKeys::kProduct);
        return settings->value(key, fallback);
    };
    for (const PortKey& entry : kPortKeys) {
        if (!prefGuid(prefs, entry.pref).isNull())
            continue;
        const QUuid stored = QUuid::fromString(setting(entry.key, QVariant()).toString());
        prefs->SetPref(entry.pref, stored.toString());
    }
    int device = prefs->GetPref(kPrefConsoleID).toInt();
    if (device == 0) {
        device = setting(SettingsKeys::kConsoleID, 0).toInt();
        prefs->SetPref(kPrefConsoleID, device);
    }
    if (prefs->GetPref(kPrefDumpTransmitInterval).toInt() == 0)
        prefs->SetPref(kPrefDumpTransmitInterval, setting(SettingsKeys::kDumpTransmitInterval, 0).toInt());
    selectPorts(mainPort(), prefs, 0, kPrefInGuid, kPrefOutGuid, kPrefInPort, kPrefOutPort);
    selectPorts(m_remotePort, prefs, 1, kPrefInRGuid, kPrefOutRGuid, kPrefInRPort, kPrefOutRPort);
    if (m_memory) {
        for (CPrmCtrl* map : {m_memory->multiMap(), m_memory->voiceMap()})
            if (map)
                map->setDeviceNumber(static_cast<unsigned char>(device & 0xFF));
    }
    return S_OK;
}
