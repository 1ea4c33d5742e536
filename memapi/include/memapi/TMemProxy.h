#pragma once
// The memory side of a bound control: a named address, the address list parsed from it, the
// current address the server resolved for the control's index, and the value access through the
// server. The server's binding slots read and write the binding fields below; a control derives
// from its widget class and from TMemProxy and redraws in `memoryChanged`.

#include "interfaces/MemAddress.h"
#include "memapi/TMemProxyBasic.h"

#include <QString>

class TMemProxy : public TMemProxyBasic {
public:
    TMemProxy() = default;
    ~TMemProxy() override;

    // A new named address drops the parsed list; the next binding parses it again.
    void setNamedAddress(const QString& namedAddress);
    const QString& namedAddress() const { return m_namedAddress; }

    // Registers the proxy with its server at the current address when it is connected (after
    // unregistering it from the previous one); `index` is the index it was bound for.
    virtual void applyConnection(LONG index);
    // Unregisters the proxy and marks it not connected.
    virtual void disconnectMemAPI();
    // Re-reads the value and hands it to memoryChanged (flag 1: also when it did not change).
    LONG process(const void* data, LONG length, LONG flag) override;

    // The parameter's value, minimum and maximum, and whether it is shown; false (outputs
    // untouched) when the proxy is not connected.
    bool getInformation(LONG* value, LONG* minimum, LONG* maximum, bool* shown) const;
    // Writes the value through the server, then refreshes the other observers of the address. Does
    // nothing (S_FALSE) while the server works on the proxy or when it is not connected.
    HRESULT setMemoryValue(LONG value);
    LONG lastValue() const { return m_lastValue; }
    LONG boundIndex() const { return m_index; }

    // The binding fields.
    MAPI_AddressList& addressList() { return m_list; }
    const MAPI_AddressList& addressList() const { return m_list; }
    MAPI_AddressEntry& currentAddress() { return m_current; }
    const MAPI_AddressEntry& currentAddress() const { return m_current; }
    bool isConnected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }
    bool eventFilterInstalled() const { return m_eventFilterInstalled; }
    void setEventFilterInstalled(bool installed) { m_eventFilterInstalled = installed; }
    // Raised by the server while it works on the proxy.
    int reentrancy() const { return m_reentrancy; }
    void enterServer() { ++m_reentrancy; }
    void leaveServer() { --m_reentrancy; }

protected:
    // The value read by process: `changed` when it differs from the last one read, or at a forced
    // refresh. The default does nothing.
    virtual void memoryChanged(LONG value, LONG minimum, LONG maximum, bool changed);

private:
    QString m_namedAddress;
    MAPI_AddressList m_list;
    MAPI_AddressEntry m_current{0, 0, 0, 0, 0};
    unsigned m_registeredKey = 0;
    bool m_connected = false;
    bool m_eventFilterInstalled = false;
    bool m_hasValue = false;
    int m_reentrancy = 0;
    LONG m_index = -1;
    LONG m_lastValue = 0;
};
