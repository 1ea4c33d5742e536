#pragma once
// The observers of a server by address, and the addresses alerted for them. Alerts may come from
// any thread; they are delivered on the GUI thread by one posted event per batch, each address
// once however often it was alerted.

#include <QMutex>
#include <QObject>

#include <atomic>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TMemProxyBasic;
class TObserverProxy;

class ObserverRegistry {
public:
    ObserverRegistry();
    ~ObserverRegistry();
    ObserverRegistry(const ObserverRegistry&) = delete;
    ObserverRegistry& operator=(const ObserverRegistry&) = delete;

    void add(TMemProxyBasic* proxy, unsigned address, TObserverProxy* observer);
    // kAllAddresses removes the proxy wherever it is registered.
    void remove(TMemProxyBasic* proxy, unsigned address);
    TObserverProxy* find(unsigned address) const;

    void queue(unsigned address);
    void deliverPending();
    void notify(unsigned address, const TMemProxyBasic* except);
    void notifyAll();
    void suspend(bool on);
    int suspendDepth() const;
    // Drops undelivered alerts and detaches every proxy (their server pointers become null).
    void detachAll();

private:
    struct Entry {
        TMemProxyBasic* proxy;
        TObserverProxy* observer;
        unsigned address;
    };
    void postDelivery();
    // The entries of an address (all of them for kAllAddresses), copied under the mutex.
    std::vector<Entry> entriesOf(unsigned address) const;
    bool stillRegistered(const TMemProxyBasic* proxy, unsigned long long generation) const;
    static void call(const Entry& entry);

    mutable QMutex m_mutex;
    std::unordered_multimap<unsigned, Entry> m_byAddress;
    std::unordered_map<TMemProxyBasic*, std::vector<unsigned>> m_byProxy;
    // Raised under the mutex at every change; read without it to skip the look-up when nothing changed.
    std::atomic<unsigned long long> m_generation{0};
    std::vector<unsigned> m_pending;
    std::unordered_set<unsigned> m_pendingSet;
    bool m_deliveryPosted = false;
    int m_suspended = 0;
    QObject* m_dispatcher;
};
