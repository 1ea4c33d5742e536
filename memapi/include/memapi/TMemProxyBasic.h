#pragma once
// The observer side of anything that follows a parameter of the memory API: the server's observer
// registry calls `process` when the observed address changed. A registered proxy unregisters
// itself when it is destroyed; the server detaches every proxy when it terminates, so a proxy that
// outlives its server touches it no more.

#include "com/ComTypes.h"

class IMemAPI;

// Unregisters a proxy from every address it observes.
inline constexpr unsigned kAllAddresses = 0xFFFFFFFFu;

class TMemProxyBasic {
public:
    TMemProxyBasic() = default;
    TMemProxyBasic(const TMemProxyBasic&) = delete;
    TMemProxyBasic& operator=(const TMemProxyBasic&) = delete;
    virtual ~TMemProxyBasic();

    // Called without data (null, 0): flag 0 after the observed parameter changed, 1 to refresh
    // whatever the value (after binding).
    virtual LONG process(const void* data, LONG length, LONG flag) = 0;

    IMemAPI* memAPI() const { return m_server; }
    void setMemAPI(IMemAPI* server) { m_server = server; }

    // Kept by the server's registry: whether the proxy is registered with it.
    bool isRegistered() const { return m_registered; }
    void setRegistered(bool registered) { m_registered = registered; }

protected:
    IMemAPI* m_server = nullptr;

private:
    bool m_registered = false;
};
