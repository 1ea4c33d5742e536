/*
 * Forwards property reads and writes to a reference-counted store, and answers E_FAIL to both when
 * it was built without one.
 */
#include "HostProperties.h"

#include "tq5host/IMPPropertyStore.h"

// The editor reads and writes whole properties, without instance data.

HostProperties::HostProperties(IMPPropertyStore* store) : m_store(store)
{
    // The destructor's Release balances this; a null store is skipped in both places.
    if (m_store)
        m_store->AddRef();
}

HostProperties::~HostProperties()
{
    if (m_store)
        m_store->Release();
}

HRESULT HostProperties::getProperty(const GUID& set, ULONG property, void* data, ULONG size)
{
    return m_store ? m_store->GetProperty(set, property, nullptr, 0, data, size, nullptr) : E_FAIL;
}

HRESULT HostProperties::setProperty(const GUID& set, ULONG property, const void* data, ULONG size)
{
    return m_store ? m_store->SetProperty(set, property, nullptr, 0, data, size) : E_FAIL;
}
