#pragma once
// The core's side of the transfer and Setup dialogs for their tests: a facade that records the
// transfer slots reached and emits the progress and error signals, a memory API with bank lists,
// preferences and two port objects, preferences that log their writes, and port objects that list
// fixed host ports and log what they are told.

#include "FormWithMemAPI.h"
#include "MemAPIDouble.h"
#include "VoiceDataDouble.h"
#include "interfaces/IPrefsQuery.h"
#include "transport/IMIDIPortAccessor.h"
#include "transport/TMIDIProxyInOut.h"
#include "utilities/TDocuSaveLoad.h"

#include <QMap>
#include <QStringList>

// The core's published object with the transfer slots and signals of the facade, and the
// document's modified flag.
class TransferFacadeDouble : public VoiceDataDouble, public NS_Utilities::TDocuSaveLoad {
    Q_OBJECT

public:
    QStringList calls;

    QString DSL_moduleName() const override { return {}; }
    void DSL_newSession() override {}
    HRESULT DSL_saveViaStream(QDataStream&, int) override { return E_FAIL; }
    HRESULT DSL_loadViaStream(QDataStream&, int) override { return E_FAIL; }
    void DSL_eraseCurrentDocument(int) override {}
    void DSL_updateDocumentStatus(QString&) override {}
    const char* DSL_hostAppName() const override { return ""; }

signals:
    void bulkProgressChanged(int progress);
    void bulkRcvErrorOccurred(int code);

public slots:
    void requestUserVoiceBulk(int bank) { calls.append(QStringLiteral("requestUserVoiceBulk %1").arg(bank)); }
    void requestPresetVoiceBulk() { calls.append(QStringLiteral("requestPresetVoiceBulk")); }
    void requestMultiBulk() { calls.append(QStringLiteral("requestMultiBulk")); }
    void sendUserVoiceBulk(int bank) { calls.append(QStringLiteral("sendUserVoiceBulk %1").arg(bank)); }
    void sendMultiBulk() { calls.append(QStringLiteral("sendMultiBulk")); }
    void cancelBulkReceive() { calls.append(QStringLiteral("cancelBulkReceive")); }
    void stopBulkRequest() override { calls.append(QStringLiteral("stopBulkRequest")); }
    void updateRemote() { calls.append(QStringLiteral("updateRemote")); }
};

// Preferences in a map; `log`, when set, gets "SetPref <id> <value>" per write.
class PrefsDouble : public IPrefsQuery {
public:
    QMap<int, QVariant> values;
    QStringList* log = nullptr;

    QVariant GetPref(int id) override { return values.value(id); }
    QUuid GetPortGuid(bool output) override { return QUuid::fromString(GetPref(output ? 9 : 8).toString()); }
    HRESULT SetPref(int id, QVariant value) override
    {
        values[id] = value;
        if (log)
            log->append(QStringLiteral("SetPref %1 %2").arg(id).arg(value.toString()));
        return S_OK;
    }
    HRESULT GetHostProperties(IMPPropertyStore**) override { return E_FAIL; }
    HRESULT SavePrefs(QDataStream*) override { return E_FAIL; }
    HRESULT LoadPrefs(QDataStream*) override { return E_FAIL; }
    HRESULT SaveLayout(QDataStream*) override { return E_FAIL; }
    HRESULT LoadLayout(QDataStream*) override { return E_FAIL; }
};

using PortTexts = std::initializer_list<std::pair<QUuid, const char*>>;

// A port object over fixed host ports ("<number>;<name>" texts); `log` gets its selectPorts.
class PortObjectDouble : public TMIDIProxyInOut, public IMIDIPortAccessor {
public:
    TSystemMIDIMap inputs, outputs;
    QUuid selected[2];
    QStringList* log = nullptr;

    static TSystemMIDIMap map(PortTexts texts)
    {
        TSystemMIDIMap ports;
        for (const auto& [identity, text] : texts)
            ports.insert(identity, QString::fromUtf8(text));
        return ports;
    }

    int read(int, const void*, bool, bool) override { return 0; }
    bool outputData(int, const void*) override { return true; }
    QUuid selectedPort(int direction) override { return direction == 0 || direction == 1 ? selected[direction] : QUuid(); }
    int selectPorts(const QUuid ports[2], int portIndex) override
    {
        if (log)
            log->append(QStringLiteral("selectPorts %1 %2 %3").arg(portIndex).arg(ports[0].toString(), ports[1].toString()));
        return 0;
    }
    void setRemote(bool) override {}
    bool isRemote() override { return false; }

    void Release() override {}
    QUuid portIdentity(const QString&, bool) override { return {}; }
    QString portName(const QUuid&) override { return {}; }
    int numberOfPlugs(bool output) override { return int(plugs(output).size()); }
    const TSystemMIDIMap& plugs(bool output) override { return output ? outputs : inputs; }
};

// The memory API of the dialogs: kind 3 and 4 texts are the bank names given, the preferences
// and port objects are the test's; `log` gets the port registrations.
class TransferMemAPI : public MemAPIDouble {
public:
    using StdIMemAPI::setPrefs;
    QStringList requestBanks, dumpBanks;
    PortObjectDouble* ports[2] = {nullptr, nullptr};
    QStringList* log = nullptr;

    LONG MAPI_displayText(short, LONG kind, QString* text, void*, LONG value, LONG, short, short) override
    {
        if (text)
            *text = (kind == 3 ? requestBanks : kind == 4 ? dumpBanks : QStringList()).value(value);
        return 0;
    }
    TMIDIProxyInOut* MAPI_midiPort(LONG index) override { return index == 0 || index == 1 ? ports[index] : nullptr; }
    HRESULT MAPI_setMIDIPort(TMIDIProxyInOut* port, IPrefsQuery*, LONG index, IClientServices* services) override
    {
        if (log)
            log->append(QStringLiteral("MAPI_setMIDIPort %1 %2 %3")
                            .arg(port == ports[index & 1] ? "same" : "other")
                            .arg(index)
                            .arg(services ? "services" : "null"));
        return S_OK;
    }
};
