/*
 * Unregisters a dying proxy, unless the server has already detached it.
 */
#include "memapi/TMemProxyBasic.h"

#include "interfaces/IMemAPI.h"

TMemProxyBasic::~TMemProxyBasic()
{
    if (m_registered && m_server)
        m_server->MAPI_unregisterObserver(this, kAllAddresses);
}
