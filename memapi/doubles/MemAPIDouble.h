/*
 * Keeps parameter values in memory and answers the server slots that StdIMemAPI leaves open, most
 * of them with fixed results. A write goes through MAPI_setValue, which stores the value under the
 * memory lock, appends it to the record and queues an alert; the inherited registry later
 * refreshes the observers of that address on the GUI thread. A proxy joins this path through
 * MAPI_connectProxy, which parses its named address and has the proxy register itself. Base setup
 * and teardown run in the constructor and destructor, so a test only creates the object.
 */
#pragma once
// A memory-API server for tests of whatever sits on the memory-API library (controls, notifiers,
// views) without the core: parameters are values in a map, a named address is read as three hex
// bytes "hhmmll" (hi, mid, lo) and binds as it stands, writes are recorded, and the notification
// task is the test's own when it sets one.

#include "memapi/AddressList.h"
#include "memapi/StdIMemAPI.h"
#include "memapi/TMemProxy.h"

#include <QString>

#include <map>
#include <tuple>
#include <vector>

// The using declarations below make protected base members public, so a test can hold the memory
// lock or install and stop a task from outside.
class MemAPIDouble : public StdIMemAPI {
public:
    struct Write {
        int hi, mid, lo;
        LONG value;
    };

    MemAPIDouble() { initialize(); }
    // The destructor body runs before the members are destroyed, so terminate() ends the task and
    // detaches the proxies while `values` and `writes` still exist.
    ~MemAPIDouble() override { terminate(); }

    // The key order is hi, mid, lo, while the value slots take hi, lo, mid: MAPI_setValue(1, 3, 2,
    // 64, ...) stores 64 under {1, 2, 3}. Filling the map directly takes no lock, records no write
    // and alerts no observer.
    std::map<std::tuple<int, int, int>, LONG> values;
    // In call order; writing an unchanged value adds an entry too.
    std::vector<Write> writes;
    // One range serves every address. It is only reported: writes are not clamped to it, and an
    // address never written reads 0 even when the minimum is higher.
    LONG minimum = 0;
    LONG maximum = 127;

    using StdIMemAPI::memoryLock;
    using StdIMemAPI::setPublishedObject;
    using StdIMemAPI::setTask;
    using StdIMemAPI::stopTask;

    HRESULT QueryInterface(REFIID, void** out) override
    {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    // No references are counted, so Release never deletes; the object lives as long as its owner
    // keeps it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT MAPI_startRecall(LONG, bool, LONG, IMPProgressSink*, LONG) override { return E_NOTIMPL; }
    HRESULT MAPI_recallFeatures(LONG*, OLECHAR**, LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
    void MAPI_abortRecall() override {}
    HRESULT MAPI_reserved23(LONG, LONG, LONG, LONG) override { return E_FAIL; }
    HRESULT MAPI_reserved24(LONG, LONG, LONG) override { return E_FAIL; }
    short MAPI_blockCount(LONG*) override { return 0; }
    LONG MAPI_blockAddressCount(short, LONG*) override { return 0; }
    short MAPI_instanceCount(short, LONG*) override { return 73; }
    LONG MAPI_reserved28(LONG, LONG, LONG, LONG, LONG, LONG, LONG) override { return 0; }
    LONG MAPI_reserved29(LONG, LONG, LONG, LONG, LONG, LONG) override { return 0; }
    HRESULT MAPI_reserved30(LONG, LONG, LONG, LONG, LONG, LONG) override { return E_FAIL; }
    LONG MAPI_reserved34(LONG, LONG, LONG, LONG, LONG* err) override
    {
        if (err)
            *err = 0;
        return 0;
    }
    LONG MAPI_minValue(short, short, short, LONG*) override { return minimum; }
    LONG MAPI_maxValue(short, short, short, LONG*) override { return maximum; }
    LONG MAPI_getValue(short hi, short lo, short mid, LONG, LONG*) override
    {
        MemoryLockScope scope(this);
        // Looks up with find rather than operator[], so that reading an unknown address does not
        // add it to the map.
        const auto found = values.find({hi, mid, lo});
        return found == values.end() ? 0 : found->second;
    }
    HRESULT MAPI_setValue(short hi, short lo, short mid, LONG value, LONG, LONG) override
    {
        MemoryLockScope scope(this);
        values[{hi, mid, lo}] = value;
        writes.push_back({hi, mid, lo, value});
        // MAPI_blocked answers 0 on a thread inside a ProxyWriteScope, where the writing control
        // refreshes the other observers itself; an alert here would refresh them a second time.
        if (MAPI_blocked())
            queueAlert(MAPI_addressKey(hi, mid, lo));
        return S_OK;
    }
    LONG MAPI_allFlags(LONG*) override { return -1; }
    LONG MAPI_noFlags(LONG*) override { return 0; }
    LONG MAPI_serverFlag(LONG*) override { return 1; }
    // Answers 0 for bad text as well; the caller recognises failure by the empty list. "010203"
    // gives one entry with hi 1, mid 2, lo 3.
    LONG MAPI_parseNamedAddress(MAPI_AddressList* out, const QString& text) override
    {
        bool ok = false;
        const unsigned bytes = text.toUInt(&ok, 16);
        // The length test turns away text such as "10203", which is a valid hex number but lacks a
        // digit.
        if (!ok || text.size() != 6) {
            MAPI_freeAddressList(out);
            return 0;
        }
        MAPI_AddressEntry* entry = MAPI_allocateAddressList(out, 1);
        *entry = {std::int16_t(bytes >> 16), std::int16_t((bytes >> 8) & 0xFF), std::int16_t(bytes & 0xFF), 0, 73};
        return 0;
    }
    // `index` does not select an address: the first entry is used for any index, and the number is
    // only passed on. S_OK does not prove a connection, since an unreadable name leaves the
    // connected flag as it was.
    HRESULT MAPI_connectProxy(TMemProxy* proxy, LONG index) override
    {
        if (!proxy || index < 0)
            return E_FAIL;
        proxy->setMemAPI(this);
        // A list that is already filled is kept; setNamedAddress drops it, which makes the next
        // binding parse again.
        if (proxy->addressList().count == 0)
            MAPI_parseNamedAddress(&proxy->addressList(), proxy->namedAddress());
        if (proxy->addressList().count > 0) {
            proxy->currentAddress() = proxy->addressList().entries[0];
            proxy->setConnected(true);
        }
        // Must come last, because it registers the proxy with its server at the current address,
        // and only when it is connected.
        proxy->applyConnection(index);
        return S_OK;
    }
    LONG MAPI_connectWidget(QWidget*, LONG) override { return 0; }
    LONG MAPI_reserved48(LONG) override { return 0; }
    // Null until a task is set, with `err` still 0.
    MemAPITask* MAPI_notificationTask(LONG* err) override
    {
        if (err)
            *err = 0;
        return task();
    }
    LONG MAPI_sendMIDI(const unsigned char*, LONG) override { return 0; }
    LONG MAPI_receiveMIDI(const unsigned char*, LONG, bool, bool) override { return 0; }
    HRESULT MAPI_setMIDIPort(TMIDIProxyInOut*, IPrefsQuery*, LONG, IClientServices*) override { return S_OK; }
    // Null for every index, although the count below is 2, so code that walks the ports has to
    // accept null.
    TMIDIProxyInOut* MAPI_midiPort(LONG) override { return nullptr; }
    LONG MAPI_midiPortCount() override { return 2; }
    LONG MAPI_reserved60(LONG, LONG, LONG, LONG) override { return 0; }
    LONG MAPI_reserved61(LONG, LONG) override { return 1; }
    HRESULT MAPI_testBlockByteFlags(short, short, LONG, ULONG, LONG) override { return E_FAIL; }
    LONG MAPI_reserved63(LONG, LONG, LONG) override { return 0; }
    LONG MAPI_displayText(short, LONG, QString* text, void*, LONG value, LONG, short, short) override
    {
        if (text)
            *text = QString::number(value);
        return 0;
    }
    LONG MAPI_sampleRate(LONG*) override { return 48000; }
    HRESULT MAPI_reserved66(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT MAPI_reserved67(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    LONG MAPI_reserved68(LONG) override { return 0; }
    HRESULT MAPI_resolveNamedAddresses(MAPI_NamedAddressEntry*) override { return 0; }
    LONG MAPI_reserved70(LONG) override { return 0; }
    LONG MAPI_reserved72(LONG, LONG, LONG, LONG) override { return 0; }
    bool MAPI_reserved73(LONG, LONG, LONG, LONG) override { return false; }
    HRESULT MAPI_notify(const GUID*) override { return S_FALSE; }
    HRESULT MAPI_saveState(QDataStream*) override { return E_NOTIMPL; }
    HRESULT MAPI_loadState(QDataStream*) override { return E_NOTIMPL; }
    HRESULT MAPI_parameterFlags(short, short, short, bool* shown, bool* second) override
    {
        if (shown)
            *shown = true;
        if (second)
            *second = false;
        return S_OK;
    }
    HRESULT MAPI_saveToStream(IStream*) override { return E_NOTIMPL; }
    HRESULT MAPI_loadFromStream(IStream*) override { return E_NOTIMPL; }
    HRESULT MAPI_receivePortMIDI(LONG, const unsigned char*, LONG, bool, bool) override { return S_OK; }
    HRESULT MAPI_loadSettings() override { return 0; }
    LONG MAPI_uiEvent(ULONG) override { return 0; }
    short MAPI_resolveBlock(LONG, short group, LONG*) override { return group; }
    LONG MAPI_blockAlertInfo(LONG, LONG*, unsigned char**) override { return 0; }
    LONG MAPI_byteAt(const unsigned char*, LONG) override { return 0; }
    LONG MAPI_nthAddress(LONG, LONG, unsigned char*) override { return 1; }

private:
    // Holds the memory lock for the enclosing block. The lock is recursive, so a thread that
    // already holds it can still call the value slots.
    class MemoryLockScope {
    public:
        explicit MemoryLockScope(MemAPIDouble* server) : m_server(server) { m_server->MAPI_lock(true); }
        ~MemoryLockScope() { m_server->MAPI_lock(false); }

    private:
        MemAPIDouble* m_server;
    };
};
