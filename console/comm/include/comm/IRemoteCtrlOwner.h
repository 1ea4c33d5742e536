#pragma once
// What the control-surface manager asks of the parameter map that owns it: parameter reads and
// writes by message set and address, value conversions and texts, part switches, the change queue
// and the surface port. The multi map answers through an adapter; tests answer with a small map.
//
// Byte buffers are the parameter's bytes in device order (big-endian values).

#include <QByteArray>
#include <QString>

#include <utility>

class TMIDIProxyInOut;

struct RemoteParamInfo {
    int size = 0;          // bytes of the parameter
    int dispStyle = -1;    // -1: the parameter has no display style and shows the filler
    QString name;
};

// A parameter as the surface shows it: its record, its editor value and the value's text.
struct RemoteParamValue {
    RemoteParamInfo info;
    QByteArray editorBytes;
    QString text;
    bool hasText = false;  // false when the style gives no text (or none was asked for)
};

class IRemoteCtrlOwner {
public:
    virtual ~IRemoteCtrlOwner() = default;

    // Host state: the surface port is in use / the host's surface property equals 1.
    virtual bool remoteInUse() const = 0;
    virtual bool remoteMode() const = 0;
    // Output port object `index` (1 is the surface); null while none is attached or output is off.
    virtual TMIDIProxyInOut* outPort(int index) const = 0;
    // Address length of message set `midi`; 0 for an unknown set.
    virtual int addressLength(int midi) const = 0;

    virtual bool paramInfo(int midi, const QByteArray& address, RemoteParamInfo* info) const = 0;
    virtual bool currentBytes(int midi, const QByteArray& address, QByteArray* bytes) const = 0;
    // `count` bytes starting `offset` bytes after the parameter's own.
    virtual bool bytesAt(int midi, const QByteArray& address, int offset, int count, QByteArray* bytes) const = 0;
    virtual bool initialBytes(int midi, const QByteArray& address, QByteArray* bytes) const = 0;
    // The address of the parameter `offset` entries after this one in its block.
    virtual bool addressAt(int midi, const QByteArray& address, int offset, QByteArray* out) const = 0;

    // Assign-style conversions in place, and the range as editor bytes.
    virtual bool toEditorValue(int midi, const QByteArray& address, QByteArray* bytes) const = 0;
    virtual bool toDeviceValue(int midi, const QByteArray& address, QByteArray* bytes) const = 0;
    virtual bool minValue(int midi, const QByteArray& address, QByteArray* bytes) const = 0;
    virtual bool maxValue(int midi, const QByteArray& address, QByteArray* bytes) const = 0;
    // The display text of an editor value; false when the style gives none.
    virtual bool valueText(int midi, const QByteArray& address, const QByteArray& editorBytes, QString* text) const = 0;
    virtual QString styleText(int table, int value) const = 0;
    // Rewrites the data linked to the parameter's current device bytes.
    virtual void applyInitLink(int midi, const QByteArray& address, const QByteArray& deviceBytes) = 0;
    // The parameter's record and current bytes, the data linked to those bytes rewritten, then
    // the bytes as editor value and (withText) its text: what these calls answer in this order.
    // A map may answer it with one look-up of the address.
    virtual bool shownValue(int midi, const QByteArray& address, bool withText, RemoteParamValue* out)
    {
        QByteArray bytes;
        if (!out || !paramInfo(midi, address, &out->info) || !currentBytes(midi, address, &bytes))
            return false;
        applyInitLink(midi, address, bytes);
        toEditorValue(midi, address, &bytes);
        out->hasText = withText && valueText(midi, address, bytes, &out->text);
        out->editorBytes = std::move(bytes);
        return true;
    }

    // A write from the surface: stored, linked data applied, sent to the device, the surface not
    // told. 1 when something was written, 0 otherwise.
    virtual int writeParam(int midi, const QByteArray& address, const QByteArray& deviceBytes) = 0;
    // Copies the selected voice's parameters into the part the address triggers.
    virtual void applyCopyParam(int midi, const QByteArray& address, const QByteArray& deviceBytes) = 0;
    virtual void addChange(const QByteArray& address) = 0;

    virtual int insertPartSw(int part) const = 0;
    virtual void setInsertPartSw(int part, bool on) = 0;
    virtual bool isPartMuted(int part) const = 0;
    virtual bool isPartSoloed(int part) const = 0;
    virtual void setPartMute(int part, bool on, bool send) = 0;
    virtual void setPartSolo(int part, bool on, bool send) = 0;
};
