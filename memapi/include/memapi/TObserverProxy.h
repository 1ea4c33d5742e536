#pragma once
// What a proxy may register beside itself to hear of its address's changes in place of its own
// refresh.

class TMemProxyBasic;

class TObserverProxy {
public:
    virtual void observedAddressChanged(TMemProxyBasic* proxy, unsigned address) = 0;

protected:
    ~TObserverProxy() = default;
};
