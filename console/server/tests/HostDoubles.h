#pragma once
// The host component as the server sees it: the preferences with the host's property store
// behind them, and port objects with the host's port lists. Each double records what the server
// asked of it.

#include "interfaces/IPrefsQuery.h"
#include "tq5host/IMPPropertyStore.h"
#include "transport/IMIDIPortAccessor.h"
#include "PlainPortObject.h"
#include "transport/TSystemMIDIMap.h"
#include "utilities/GuidConversion.h"
#include "utilities/PrefsStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QMap>
#include <QVariant>

#include <cstring>

// Properties by set id, read and written whole; a property that is not there fails.
class PropertyStoreDouble : public IMPPropertyStore {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++count); }
    ULONG Release() override { return static_cast<ULONG>(--count); }
    HRESULT GetProperty(REFGUID set, ULONG, const void*, ULONG, void* data, ULONG size, ULONG* returned) override
    {
        ++reads;
        const auto found = properties.constFind(toQUuid(set));
        if (found == properties.constEnd() || ULONG(found->size()) != size)
            return E_FAIL;
        std::memcpy(data, found->constData(), size);
        if (returned)
            *returned = size;
        return S_OK;
    }
    HRESULT SetProperty(REFGUID set, ULONG, const void*, ULONG, const void* data, ULONG size) override
    {
        properties[toQUuid(set)] = QByteArray(static_cast<const char*>(data), int(size));
        return S_OK;
    }

    template <class Value>
    void set(const GUID& id, const Value& value)
    {
        properties[toQUuid(id)] = QByteArray(reinterpret_cast<const char*>(&value), int(sizeof value));
    }

    QMap<QUuid, QByteArray> properties;
    int count = 1;
    int reads = 0;
};

// The preferences as the host component keeps them, saved at Qt 3.3's stream version; the layout
// is one text.
class PrefsDouble : public IPrefsQuery {
public:
    QVariant GetPref(int id) override { return values.value(id); }
    QUuid GetPortGuid(bool output) override { return QUuid::fromString(values.value(output ? 9 : 8).toString()); }
    HRESULT SetPref(int id, QVariant value) override
    {
        values[id] = value;
        return S_OK;
    }
    HRESULT GetHostProperties(IMPPropertyStore** out) override
    {
        if (!out || !store)
            return E_FAIL;
        store->AddRef();
        *out = store;
        return S_OK;
    }
    HRESULT SavePrefs(QDataStream* stream) override
    {
        *stream << values;
        return stream->status() == QDataStream::Ok ? S_OK : E_FAIL;
    }
    HRESULT LoadPrefs(QDataStream* stream) override
    {
        QMap<int, QVariant> read;
        if (!NS_Utilities::readPrefsMap(*stream, &read))
            return E_FAIL;
        values = read;
        return S_OK;
    }
    HRESULT SaveLayout(QDataStream* stream) override
    {
        *stream << layout;
        return S_OK;
    }
    HRESULT LoadLayout(QDataStream* stream) override
    {
        *stream >> layout;
        return stream->status() == QDataStream::Ok ? S_OK : E_FAIL;
    }

    QMap<int, QVariant> values;
    QString layout;
    PropertyStoreDouble* store = nullptr;
};

// A port object with the host's port lists ("number;name" texts) that records what it was
// asked to select and what it sent.
class PortObjectDouble : public RecordingPort, public IMIDIPortAccessor {
public:
    struct Selection {
        QUuid input;
        QUuid output;
        int index;
    };

    void Release() override {}
    QUuid portIdentity(const QString&, bool) override { return {}; }
    QString portName(const QUuid&) override { return {}; }
    int numberOfPlugs(bool output) override { return int(plugs(output).size()); }
    const TSystemMIDIMap& plugs(bool output) override { return output ? outputs : inputs; }

    QUuid selectedPort(int direction) override
    {
        return direction == 0 ? selectedInput : direction == 1 ? selectedOutput : QUuid();
    }
    int selectPorts(const QUuid ports[2], int index) override
    {
        selections.append({ports[0], ports[1], index});
        selectedInput = ports[0];
        selectedOutput = ports[1];
        return 0;
    }

    void addPort(bool output, int number, const QUuid& id, const QString& name)
    {
        (output ? outputs : inputs)[id] = QStringLiteral("%1;%2").arg(number).arg(name);
    }

    TSystemMIDIMap inputs;
    TSystemMIDIMap outputs;
    QUuid selectedInput;
    QUuid selectedOutput;
    QList<Selection> selections;
};
