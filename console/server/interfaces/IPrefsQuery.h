#pragma once
// The editor's per-project preferences, integer-keyed values with fixed defaults, and the way to
// the host's own property store and to the window layout. A plain interface without reference
// counting, owned by the host component; the slots come in this order.

#include "com/ComTypes.h"

#include <QUuid>
#include <QVariant>

class QDataStream;
struct IMPPropertyStore;

class IPrefsQuery {
public:
    // The value, else the default, else an invalid QVariant.
    virtual QVariant GetPref(int id) = 0;
    // The port identity of preference 9 (output true) or 8.
    virtual QUuid GetPortGuid(bool output) = 0;
    virtual HRESULT SetPref(int id, QVariant value) = 0;
    // The host's property store, which the caller releases; E_FAIL for a null out or without host.
    virtual HRESULT GetHostProperties(IMPPropertyStore** store) = 0;
    virtual HRESULT SavePrefs(QDataStream* stream) = 0;
    virtual HRESULT LoadPrefs(QDataStream* stream) = 0;
    virtual HRESULT SaveLayout(QDataStream* stream) = 0;
    virtual HRESULT LoadLayout(QDataStream* stream) = 0;
    virtual ~IPrefsQuery() = default;
};

// The preference ids.
enum PrefId : int {
    kPrefConsoleID = 0,
    kPrefInGuid = 8,
    kPrefOutGuid = 9,
    kPrefInPort = 11,
    kPrefOutPort = 12,
    kPrefInRGuid = 512,
    kPrefOutRGuid = 513,
    kPrefInRPort = 514,
    kPrefOutRPort = 515,
    kPrefDumpTransmitInterval = 516,
    kPrefPresetVoicesStored = 518,
    kPrefMidiCh = 519,
};
