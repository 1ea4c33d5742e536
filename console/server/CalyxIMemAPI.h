#pragma once
// The memory-API server: the one object behind which the core stands. It owns the memory object
// (the multi and voice maps), its Qt facade, the recall engine, the notification task and the
// translator of the core's texts, and it is the server the memory model, the bulk and recall
// engines were written against.

#include "CalyxMemAPITask.h"

#include "comm/IRecallServer.h"
#include "files/LibraryLayouts.h"
#include "memapi/StdIMemAPI.h"
#include "model/CMapReaderFactory.h"
#include "model/IMemAPIServer.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class CalyxIMemAPIQObject;
class CSynthMemory;
class QTranslator;
class RecallLogic;
class SynthRecallMemory;

class CalyxIMemAPI : public StdIMemAPI, public IMemAPIServer, public IRecallServer {
public:
    // `outer` aggregates the server (null: none). The count starts at 1. The maps are read from
    // the definition files below the core library's folder, or below `dataFolder`.
    explicit CalyxIMemAPI(IUnknown* outer);
    CalyxIMemAPI(IUnknown* outer, const QString& dataFolder);

    // IUnknown, forwarded to the outer object when there is one; the last Release tears down.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // The aggregating object holds the server through these.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** out);
    ULONG NonDelegatingAddRef();
    ULONG NonDelegatingRelease();

    HRESULT MAPI_startRecall(LONG reserved1, bool upload, LONG featureMask, IMPProgressSink* sink,
                             LONG reserved2) override;
    HRESULT MAPI_recallFeatures(LONG* a, OLECHAR** featureList, LONG* b, LONG* c, LONG* flags) override;
    void MAPI_abortRecall() override;
    HRESULT MAPI_reserved23(LONG, LONG, LONG, LONG) override;
    HRESULT MAPI_reserved24(LONG, LONG, LONG) override;
    short MAPI_blockCount(LONG* err) override;
    LONG MAPI_blockAddressCount(short block, LONG* err) override;
    short MAPI_instanceCount(short group, LONG* err) override;
    LONG MAPI_reserved28(LONG, LONG, LONG, LONG, LONG, LONG, LONG) override;
    LONG MAPI_reserved29(LONG, LONG, LONG, LONG, LONG, LONG) override;
    HRESULT MAPI_reserved30(LONG, LONG, LONG, LONG, LONG, LONG) override;
    LONG MAPI_reserved34(LONG, LONG, LONG, LONG, LONG* err) override;
    LONG MAPI_minValue(short hi, short lo, short mid, LONG* err) override;
    LONG MAPI_maxValue(short hi, short lo, short mid, LONG* err) override;
    LONG MAPI_getValue(short hi, short lo, short mid, LONG ignored, LONG* err) override;
    HRESULT MAPI_setValue(short hi, short lo, short mid, LONG value, LONG flags, LONG mode) override;
    LONG MAPI_allFlags(LONG* err) override;
    LONG MAPI_noFlags(LONG* err) override;
    LONG MAPI_serverFlag(LONG* err) override;
    LONG MAPI_parseNamedAddress(MAPI_AddressList* out, const QString& namedAddress) override;
    HRESULT MAPI_connectProxy(TMemProxy* proxy, LONG index) override;
    LONG MAPI_connectWidget(QWidget* root, LONG index) override;
    LONG MAPI_reserved48(LONG) override;
    CalyxMemAPITask* MAPI_notificationTask(LONG* err) override;
    LONG MAPI_sendMIDI(const unsigned char* data, LONG length) override;
    LONG MAPI_receiveMIDI(const unsigned char* data, LONG length, bool flag, bool shortMessage) override;
    HRESULT MAPI_setMIDIPort(TMIDIProxyInOut* port, IPrefsQuery* prefs, LONG index,
                             IClientServices* services) override;
    TMIDIProxyInOut* MAPI_midiPort(LONG index) override;
    LONG MAPI_midiPortCount() override;
    LONG MAPI_reserved60(LONG, LONG, LONG, LONG) override;
    LONG MAPI_reserved61(LONG, LONG) override;
    HRESULT MAPI_testBlockByteFlags(short block, short pos, LONG ignored1, ULONG mask, LONG ignored2) override;
    LONG MAPI_reserved63(LONG, LONG, LONG) override;
    LONG MAPI_displayText(short mid, LONG kind, QString* text, void* ignored1, LONG value, LONG ignored2, short hi,
                          short lo) override;
    LONG MAPI_sampleRate(LONG* err) override;
    HRESULT MAPI_reserved66(LONG, LONG, LONG, LONG) override;
    HRESULT MAPI_reserved67(LONG, LONG, LONG, LONG) override;
    LONG MAPI_reserved68(LONG) override;
    HRESULT MAPI_resolveNamedAddresses(MAPI_NamedAddressEntry* names) override;
    LONG MAPI_reserved70(LONG) override;
    LONG MAPI_reserved72(LONG, LONG, LONG, LONG) override;
    bool MAPI_reserved73(LONG, LONG, LONG, LONG) override;
    HRESULT MAPI_notify(const GUID* id) override;
    HRESULT MAPI_saveState(QDataStream* stream) override;
    HRESULT MAPI_loadState(QDataStream* stream) override;
    HRESULT MAPI_parameterFlags(short hi, short lo, short mid, bool* shown, bool* second) override;
    HRESULT MAPI_saveToStream(IStream* stream) override;
    HRESULT MAPI_loadFromStream(IStream* stream) override;
    HRESULT MAPI_receivePortMIDI(LONG port, const unsigned char* data, LONG length, bool flag,
                                 bool shortMessage) override;
    HRESULT MAPI_loadSettings() override;
    LONG MAPI_uiEvent(ULONG state) override;
    short MAPI_resolveBlock(LONG table, short group, LONG* err) override;
    LONG MAPI_blockAlertInfo(LONG block, LONG* flags, unsigned char** table) override;
    // data[pos] of a block's per-byte table; 0 for any other pointer or a position outside it.
    LONG MAPI_byteAt(const unsigned char* data, LONG pos) override;
    LONG MAPI_nthAddress(LONG block, LONG n, unsigned char address[3]) override;

    // Queues (hi, lo, mid) for its observers, with the eight receive-bit pseudo addresses of a
    // part's receive-switch byte, and wakes the task; nothing without a task. hi -1 only wakes it.
    void alertAddress(int hi, int lo, int mid);
    // Alerts every address of the multi map's change queue; the task's drain, under the memory
    // lock, so that a new document re-creating the maps cannot free what it reads.
    void drainChanges(const CalyxMemAPITask* task);

    CSynthMemory* memory() const { return m_memory; }
    CalyxIMemAPIQObject* facade() const { return m_facade; }
    RecallLogic* recall() const { return m_recall; }
    TMIDIProxyInOut* remotePort() const { return m_remotePort; }
    bool hasTranslator() const { return m_translator != nullptr; }
    LONG referenceCount() const { return m_count.load(); }

    // What the memory model asks of its server.
    INotificationTask* MAPI_notificationTask() override;
    void MAPI_lock() override;
    void MAPI_unlock() override;
    std::unique_ptr<ILibraryFile> createLibraryFile(CPrmCtrl* map, const QString& name) override;

    // What a recall asks of its server.
    IRecallMemory* recallMemory() override;
    void MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect) override;
    void updateAllObservers() override;
    int releaseLock() override;
    void restoreLock(int depth) override;

    using StdIMemAPI::MAPI_lock;
    using StdIMemAPI::MAPI_slotSignal;

    // The ports the host component lent are set up: port object 0 has an input and an output.
    bool portsConfigured();
    // The surface's ports chosen anew from the host's property; under the memory lock.
    void chooseSurfacePorts();

private:
    class PrefsSnapshot;

    ~CalyxIMemAPI() override;
    // A channel message of the surface, under the memory lock with a memory.
    void receiveSurfaceMessage(const unsigned char* data, LONG length);
    HRESULT loadOlderProject(IStream* stream, const unsigned char first[4]);
    void loadTranslator();
    void tearDown();
    void disposeFacade();

    LibraryLayouts m_libraryLayouts;

    std::atomic<LONG> m_count{1};
    IUnknown* m_outer;
    CMapReaderFactory m_readers;
    CSynthMemory* m_memory = nullptr;
    std::unique_ptr<SynthRecallMemory> m_recallMemory;
    CalyxIMemAPIQObject* m_facade = nullptr;
    TMIDIProxyInOut* m_remotePort = nullptr;
    RecallLogic* m_recall = nullptr;
    QTranslator* m_translator = nullptr;
    // Set when the teardown starts: no task is made any more.
    std::atomic<bool> m_tearingDown{false};
};
