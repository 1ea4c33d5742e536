#pragma once
// The memory-API interface: the one table of slots through which the host component, the add-ons,
// the editor windows and their bound controls reach the core. Other libraries call the slots by
// their place in the table, so the declaration order below is binding; never add a slot in the
// middle or change a signature. Slots taking a device address take it as (hi, lo, mid); the
// memory model and the device use (hi, mid, lo). An `err` argument may be null; a slot that has one
// writes 0 to it unless said otherwise.

#include "com/ComTypes.h"
#include "com/Guid.h"
#include "com/IUnknown.h"
#include "interfaces/MemAddress.h"

#include <QtContainerFwd>

class CSimpleNotifier;
class IClientServices;
class IPrefsQuery;
class MemAPITask;
class QBuffer;
class QDataStream;
class QMdiArea;
class QObject;
class QString;
class QTimer;
class QUuid;
class QWidget;
class TMemProxy;
class TMemProxyBasic;
class TMIDIProxyInOut;
class TObserverProxy;
struct IMPProgressSink;
struct IStream;

inline constexpr IID IID_IMemAPI{0x276D36C7, 0xA738, 0x442A, {0xA2, 0xE4, 0xA5, 0x4D, 0x6C, 0x41, 0xE3, 0x04}};

class IMemAPI : public IUnknown {
public:
    // A base address of the input-patch slots (85, 86).
    struct TSingleBaseAddress {
        std::int16_t hi;
        std::int16_t mid;
        std::int16_t lo;
    };

    // QueryInterface, AddRef and Release come first, from IUnknown.
    virtual LONG MAPI_stringList(int list, QStringList* out) const = 0;
    virtual LONG MAPI_translateErrorCode(LONG code, QString* text) = 0;
    virtual LONG MAPI_forceRecursiveUpdate(QWidget* root) = 0;
    virtual LONG MAPI_associateEditor(short hi, short lo, short mid, int index, const QUuid& editor, int window) = 0;
    virtual LONG MAPI_getAssociatedEditor(short hi, short lo, short mid, int index, QUuid& editor, int& window) = 0;
    virtual LONG MAPI_registerWindowControl(const char* name, const QUuid& editor, int window) = 0;
    virtual LONG MAPI_sendWindowControl(const char* name, unsigned short command) = 0;
    virtual LONG MAPI_performUndoRedo(bool redo) = 0;
    virtual LONG MAPI_save4undo(TMemProxy* proxy) = 0;
    virtual LONG MAPI_pushUndoObject(QBuffer* object) = 0;
    virtual LONG MAPI_flushUndoBuffers() = 0;
    // Slot 14: starts a recall with the interval of preference 516.
    virtual HRESULT MAPI_startRecall(LONG reserved1, bool upload, LONG featureMask, IMPProgressSink* sink,
                                     LONG reserved2) = 0;
    // The recall names as "All;name;...", in COM task memory that the caller frees.
    virtual HRESULT MAPI_recallFeatures(LONG* a, OLECHAR** featureList, LONG* b, LONG* c, LONG* flags) = 0;
    virtual void MAPI_abortRecall() = 0;
    virtual LONG MAPI_ignoreIntermediateChanges() const = 0;
    virtual LONG MAPI_setIgnoreIntermediateChanges(bool ignore) const = 0;
    // Slot 19: with true the host announces the shut-down; asked with false it answers S_OK once
    // the shut-down was announced, E_FAIL before.
    virtual LONG MAPI_closingDown(bool announce) const = 0;
    // Slot 20: the published Qt object of the server (its facade).
    virtual QObject* MAPI_qself() const = 0;
    virtual unsigned MAPI_online() const = 0;
    virtual LONG MAPI_setOnline(unsigned online) = 0;
    virtual HRESULT MAPI_reserved23(LONG, LONG, LONG, LONG) = 0;
    virtual HRESULT MAPI_reserved24(LONG, LONG, LONG) = 0;
    // Slot 25: the number of blocks of the multi map.
    virtual short MAPI_blockCount(LONG* err) = 0;
    virtual LONG MAPI_blockAddressCount(short block, LONG* err) = 0;
    // Slot 27: the number of instances of a group: 73 for every group.
    virtual short MAPI_instanceCount(short group, LONG* err) = 0;
    virtual LONG MAPI_reserved28(LONG, LONG, LONG, LONG, LONG, LONG, LONG) = 0;
    virtual LONG MAPI_reserved29(LONG, LONG, LONG, LONG, LONG, LONG) = 0;
    virtual HRESULT MAPI_reserved30(LONG, LONG, LONG, LONG, LONG, LONG) = 0;
    // Slots 31 to 33: the observers of addresses; `address` is MAPI_addressKey(hi, mid, lo).
    virtual LONG MAPI_registerObserver(TMemProxyBasic* proxy, unsigned address, TObserverProxy* observer) = 0;
    virtual LONG MAPI_unregisterObserver(TMemProxyBasic* proxy, unsigned address) = 0;
    virtual TObserverProxy* MAPI_findObserver(unsigned address, LONG* err) const = 0;
    virtual LONG MAPI_reserved34(LONG, LONG, LONG, LONG, LONG* err) = 0;
    // Slots 35 to 38: parameter access.
    virtual LONG MAPI_minValue(short hi, short lo, short mid, LONG* err) = 0;
    virtual LONG MAPI_maxValue(short hi, short lo, short mid, LONG* err) = 0;
    virtual LONG MAPI_getValue(short hi, short lo, short mid, LONG ignored, LONG* err) = 0;
    virtual HRESULT MAPI_setValue(short hi, short lo, short mid, LONG value, LONG flags, LONG mode) = 0;
    virtual LONG MAPI_allFlags(LONG* err) = 0;
    virtual LONG MAPI_noFlags(LONG* err) = 0;
    // Slot 41: the flag bit that marks the server's own writes.
    virtual LONG MAPI_serverFlag(LONG* err) = 0;
    // Slot 42: fills `out` (which must be empty) from a named address; always answers 0.
    virtual LONG MAPI_parseNamedAddress(MAPI_AddressList* out, const QString& namedAddress) = 0;
    // Slot 43: binds one control for an index; E_FAIL for a negative index.
    virtual HRESULT MAPI_connectProxy(TMemProxy* proxy, LONG index) = 0;
    // Slot 44: binds every control at or below `root` for an index.
    virtual LONG MAPI_connectWidget(QWidget* root, LONG index) = 0;
    // Slots 45 and 46: the recursive memory lock; true takes, false releases; tryLock answers 0
    // when it took the lock.
    virtual LONG MAPI_lock(bool take) const = 0;
    virtual LONG MAPI_tryLock() const = 0;
    virtual LONG MAPI_suspendNotifications(bool suspend) const = 0;
    virtual LONG MAPI_reserved48(LONG) = 0;
    // Slot 49: the notification task, made and started on first use.
    virtual MemAPITask* MAPI_notificationTask(LONG* err) = 0;
    // Slot 50: non-zero makes the write slot alert the written address itself.
    virtual LONG MAPI_blocked() const = 0;
    virtual LONG MAPI_sendMIDI(const unsigned char* data, LONG length) = 0;
    virtual LONG MAPI_receiveMIDI(const unsigned char* data, LONG length, bool flag, bool shortMessage) = 0;
    // Slot 53: attaches port object 0 (the device) or 1 (the control surface).
    virtual HRESULT MAPI_setMIDIPort(TMIDIProxyInOut* port, IPrefsQuery* prefs, LONG index,
                                     IClientServices* services) = 0;
    virtual LONG MAPI_setWorkspace(QMdiArea* workspace) = 0;
    virtual QMdiArea* MAPI_workspace(LONG* err) const = 0;
    virtual TMIDIProxyInOut* MAPI_midiPort(LONG index) = 0;
    virtual LONG MAPI_midiPortCount() = 0;
    virtual IClientServices* MAPI_cs() const = 0;
    virtual IPrefsQuery* MAPI_prefs() const = 0;
    virtual LONG MAPI_reserved60(LONG, LONG, LONG, LONG) = 0;
    virtual LONG MAPI_reserved61(LONG, LONG) = 0;
    // Slot 62: S_OK when `mask` and the block's flag byte at `pos` share a bit, else E_FAIL.
    virtual HRESULT MAPI_testBlockByteFlags(short block, short pos, LONG ignored1, ULONG mask, LONG ignored2) = 0;
    virtual LONG MAPI_reserved63(LONG, LONG, LONG) = 0;
    // Slot 64: a display text by kind 0 to 7; always answers 0.
    virtual LONG MAPI_displayText(short mid, LONG kind, QString* text, void* ignored1, LONG value, LONG ignored2,
                                  short hi, short lo) = 0;
    virtual LONG MAPI_sampleRate(LONG* err) = 0;
    virtual HRESULT MAPI_reserved66(LONG, LONG, LONG, LONG) = 0;
    virtual HRESULT MAPI_reserved67(LONG, LONG, LONG, LONG) = 0;
    virtual LONG MAPI_reserved68(LONG) = 0;
    // Slot 69: fills the address of the first name of a list when its hi is -1.
    virtual HRESULT MAPI_resolveNamedAddresses(MAPI_NamedAddressEntry* names) = 0;
    virtual LONG MAPI_reserved70(LONG) = 0;
    virtual QTimer* MAPI_blinkingTimer(bool* on, LONG* err) const = 0;
    virtual LONG MAPI_reserved72(LONG, LONG, LONG, LONG) = 0;
    virtual bool MAPI_reserved73(LONG, LONG, LONG, LONG) = 0;
    // Slots 74 and 75: connect (or disconnect) a signal of the published object to a receiver's
    // slot, or a sender's signal to a slot of the published object. Names in Qt's encoded form
    // ("2" signal, "1" slot); the connection is direct.
    virtual LONG MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot, bool connect) const = 0;
    virtual LONG MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect) const = 0;
    virtual LONG MAPI_serviceFrequentTasks() = 0;
    virtual HRESULT MAPI_notify(const GUID* id) = 0;
    virtual HRESULT MAPI_saveState(QDataStream* stream) = 0;
    virtual HRESULT MAPI_loadState(QDataStream* stream) = 0;
    // Slot 80: whether the parameter is shown, and its second flag.
    virtual HRESULT MAPI_parameterFlags(short hi, short lo, short mid, bool* shown, bool* second) = 0;
    virtual HRESULT MAPI_saveToStream(IStream* stream) = 0;
    virtual HRESULT MAPI_loadFromStream(IStream* stream) = 0;
    virtual HRESULT MAPI_receivePortMIDI(LONG port, const unsigned char* data, LONG length, bool flag,
                                         bool shortMessage) = 0;
    virtual HRESULT MAPI_loadSettings() = 0;
    virtual int MAPI_getKQ310FromInpatch(short hi, short lo, short mid, bool* found, TSingleBaseAddress* base,
                                         LONG* err) = 0;
    virtual LONG MAPI_setKQ310FromInpatch(short hi, short lo, short mid, int value) = 0;
    virtual LONG MAPI_reqMeterData(bool on, TMemProxyBasic* proxy, short hi, short lo, short mid) const = 0;
    virtual const unsigned short* MAPI_meterTable(int table, int& size, LONG* err) const = 0;
    virtual LONG MAPI_reqTimeCodeCounter(bool on, TMemProxyBasic* proxy) const = 0;
    virtual CSimpleNotifier* MAPI_fsNotifier(LONG* err) const = 0;
    // Slot 91: hands a UI state of the host component to the facade on the GUI thread.
    virtual LONG MAPI_uiEvent(ULONG state) = 0;
    // Slot 92. Objects are destroyed by their last Release, never through this pointer.
    virtual ~IMemAPI() = default;
    virtual LONG MAPI_suspended() const = 0;
    virtual LONG initialize() = 0;
    virtual LONG terminate() = 0;
    // Slots 96 to 99, used inside the core.
    virtual short MAPI_resolveBlock(LONG table, short group, LONG* err) = 0;
    virtual LONG MAPI_blockAlertInfo(LONG block, LONG* flags, unsigned char** table) = 0;
    virtual LONG MAPI_byteAt(const unsigned char* data, LONG pos) = 0;
    // 0 when address n of the block was found, 1 when not.
    virtual LONG MAPI_nthAddress(LONG block, LONG n, unsigned char address[3]) = 0;
};

// The key under which observers of an address are registered: the three address bytes.
constexpr unsigned MAPI_addressKey(int hi, int mid, int lo)
{
    return (static_cast<unsigned>(hi & 0xFF) << 16) | (static_cast<unsigned>(mid & 0xFF) << 8)
           | static_cast<unsigned>(lo & 0xFF);
}
