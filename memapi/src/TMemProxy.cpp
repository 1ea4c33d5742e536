/*
 * Ties a proxy to one parameter of the server. applyConnection() registers it under the key of
 * m_current, process() reads the value back and hands it to memoryChanged(), and setMemoryValue()
 * writes it and tells the other observers. The last value seen is kept to tell a real change from
 * a mere refresh.
 */
#include "memapi/TMemProxy.h"

#include "memapi/AddressList.h"
#include "memapi/StdIMemAPI.h"

TMemProxy::~TMemProxy()
{
    MAPI_freeAddressList(&m_list);
}

void TMemProxy::setNamedAddress(const QString& namedAddress)
{
    if (namedAddress == m_namedAddress)
        return;
    m_namedAddress = namedAddress;
    MAPI_freeAddressList(&m_list);
}

void TMemProxy::applyConnection(LONG index)
{
    m_index = index;
    if (!m_server)
        return;
    // The old registration goes first, so after a rebind the proxy hears only of its new address.
    if (isRegistered())
        m_server->MAPI_unregisterObserver(this, kAllAddresses);
    if (!m_connected)
        return;
    m_registeredKey = MAPI_addressKey(m_current.hi, m_current.mid, m_current.lo);
    m_server->MAPI_registerObserver(this, m_registeredKey, nullptr);
}

void TMemProxy::disconnectMemAPI()
{
    if (m_server && isRegistered())
        m_server->MAPI_unregisterObserver(this, kAllAddresses);
    m_connected = false;
    m_hasValue = false;
}

LONG TMemProxy::process(const void*, LONG, LONG flag)
{
    LONG value = 0;
    LONG minimum = 0;
    LONG maximum = 0;
    if (!getInformation(&value, &minimum, &maximum, nullptr))
        return S_FALSE;
    // A first reading counts as changed, as does flag 1. With 100 last seen, reading 100 under
    // flag 0 does not.
    const bool changed = flag != 0 || !m_hasValue || value != m_lastValue;
    m_lastValue = value;
    m_hasValue = true;
    memoryChanged(value, minimum, maximum, changed);
    return S_OK;
}

bool TMemProxy::getInformation(LONG* value, LONG* minimum, LONG* maximum, bool* shown) const
{
    if (!m_server || !m_connected)
        return false;
    // The server's calls take hi, lo, mid, whereas MAPI_addressKey takes hi, mid, lo.
    const MAPI_AddressEntry& a = m_current;
    if (value)
        *value = m_server->MAPI_getValue(a.hi, a.lo, a.mid, 0, nullptr);
    if (minimum)
        *minimum = m_server->MAPI_minValue(a.hi, a.lo, a.mid, nullptr);
    if (maximum)
        *maximum = m_server->MAPI_maxValue(a.hi, a.lo, a.mid, nullptr);
    if (shown) {
        bool second = false;
        *shown = true;
        m_server->MAPI_parameterFlags(a.hi, a.lo, a.mid, shown, &second);
    }
    return true;
}

HRESULT TMemProxy::setMemoryValue(LONG value)
{
    if (!m_server || !m_connected || m_reentrancy > 0)
        return S_FALSE;
    HRESULT result;
    {
        // The scope ends before the observers are told, so their code does not run as part of this
        // write.
        StdIMemAPI::ProxyWriteScope scope;
        result = m_server->MAPI_setValue(m_current.hi, m_current.lo, m_current.mid, value, 0, 0);
    }
    // Recorded so that a later alert for this write finds no change here.
    m_lastValue = value;
    m_hasValue = true;
    if (auto* base = dynamic_cast<StdIMemAPI*>(m_server))
        base->notifyObservers(MAPI_addressKey(m_current.hi, m_current.mid, m_current.lo), this);
    return result;
}

void TMemProxy::memoryChanged(LONG, LONG, LONG, bool) {}
