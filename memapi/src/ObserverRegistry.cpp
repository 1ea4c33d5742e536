/*
 * Keeps the registrations in two tables, by address and by proxy, which must change together, plus
 * a list of alerted addresses awaiting delivery. queue() fills the list and posts an event;
 * deliverPending() takes the list and has notify() call the observers of each address. The mutex
 * guards the tables, but callbacks run without it, since they may register, unregister or queue
 * again and the mutex is not recursive. Suspension holds back delivery, not queueing.
 */
#include "ObserverRegistry.h"

#include "memapi/TMemProxyBasic.h"
#include "memapi/TObserverProxy.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>

namespace {

const QEvent::Type kDeliveryEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Lives on the GUI thread and delivers the pending alerts when its event arrives.
class AlertDispatcher : public QObject {
public:
    explicit AlertDispatcher(ObserverRegistry* registry) : m_registry(registry)
    {
        // Qt runs event() in the thread the object lives in, so this move is what brings
        // deliveries to the application's thread.
        if (QCoreApplication::instance())
            moveToThread(QCoreApplication::instance()->thread());
    }
    bool event(QEvent* e) override
    {
        if (e->type() != kDeliveryEvent)
            return QObject::event(e);
        m_registry->deliverPending();
        return true;
    }

private:
    ObserverRegistry* m_registry;
};

} // namespace

ObserverRegistry::ObserverRegistry() : m_dispatcher(new AlertDispatcher(this)) {}

ObserverRegistry::~ObserverRegistry()
{
    QCoreApplication::removePostedEvents(m_dispatcher);
    delete m_dispatcher;
}

void ObserverRegistry::add(TMemProxyBasic* proxy, unsigned address, TObserverProxy* observer)
{
    if (!proxy)
        return;
    QMutexLocker locker(&m_mutex);
    auto& addresses = m_byProxy[proxy];
    // Registering the same pair twice keeps the first entry and its observer, so a proxy is called
    // once per address.
    if (std::find(addresses.begin(), addresses.end(), address) != addresses.end())
        return;
    addresses.push_back(address);
    m_byAddress.emplace(address, Entry{proxy, observer, address});
    proxy->setRegistered(true);
    ++m_generation;
}

void ObserverRegistry::remove(TMemProxyBasic* proxy, unsigned address)
{
    QMutexLocker locker(&m_mutex);
    const auto found = m_byProxy.find(proxy);
    if (found == m_byProxy.end())
        return;
    auto& addresses = found->second;
    for (auto it = addresses.begin(); it != addresses.end();) {
        if (address != kAllAddresses && *it != address) {
            ++it;
            continue;
        }
        // Several proxies can share an address, so only this proxy's entry goes. add() admits no
        // duplicates, hence one erase is enough, and the break avoids using the erased iterator.
        auto [first, last] = m_byAddress.equal_range(*it);
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second.proxy == proxy) {
                m_byAddress.erase(entry);
                break;
            }
        }
        it = addresses.erase(it);
    }
    // The key must go with its last address, because stillRegistered() takes the presence of the
    // key as the answer.
    if (addresses.empty()) {
        m_byProxy.erase(found);
        proxy->setRegistered(false);
    }
    ++m_generation;
}

TObserverProxy* ObserverRegistry::find(unsigned address) const
{
    QMutexLocker locker(&m_mutex);
    auto [first, last] = m_byAddress.equal_range(address);
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second.observer)
            return entry->second.observer;
    }
    return nullptr;
}

void ObserverRegistry::queue(unsigned address)
{
    QMutexLocker locker(&m_mutex);
    // The set filters repeats while the vector keeps the order of first alerts: 5, 7, 5 is
    // delivered as 5, 7.
    if (m_pendingSet.insert(address).second)
        m_pending.push_back(address);
    if (!m_deliveryPosted && m_suspended == 0)
        postDelivery();
}

void ObserverRegistry::postDelivery()
{
    m_deliveryPosted = true;
    QCoreApplication::postEvent(m_dispatcher, new QEvent(kDeliveryEvent));
}

void ObserverRegistry::deliverPending()
{
    std::vector<unsigned> addresses;
    {
        QMutexLocker locker(&m_mutex);
        // Cleared even if delivery is suspended now; otherwise the last resume would believe an
        // event is still on its way and post none.
        m_deliveryPosted = false;
        if (m_suspended > 0)
            return;
        // Taking the whole batch lets alerts raised by the callbacks below start a new one.
        addresses.swap(m_pending);
        m_pendingSet.clear();
    }
    for (unsigned address : addresses)
        notify(address, nullptr);
}

std::vector<ObserverRegistry::Entry> ObserverRegistry::entriesOf(unsigned address) const
{
    std::vector<Entry> entries;
    QMutexLocker locker(&m_mutex);
    if (address == kAllAddresses) {
        entries.reserve(m_byAddress.size());
        for (const auto& [key, entry] : m_byAddress)
            entries.push_back(entry);
    } else {
        auto [first, last] = m_byAddress.equal_range(address);
        for (auto entry = first; entry != last; ++entry)
            entries.push_back(entry->second);
    }
    return entries;
}

bool ObserverRegistry::stillRegistered(const TMemProxyBasic* proxy, unsigned long long generation) const
{
    if (generation == m_generation.load())
        return true;
    QMutexLocker locker(&m_mutex);
    return m_byProxy.count(const_cast<TMemProxyBasic*>(proxy)) != 0;
}

void ObserverRegistry::call(const Entry& entry)
{
    if (entry.observer)
        entry.observer->observedAddressChanged(entry.proxy, entry.address);
    else
        entry.proxy->process(nullptr, 0, 0);
}

// An observer's refresh may rebind or delete other observers, so each one is looked up again
// before it is called once the registry changed.
void ObserverRegistry::notify(unsigned address, const TMemProxyBasic* except)
{
    // Read before the entries are copied, so a change between the two steps also forces the
    // look-up.
    const unsigned long long generation = m_generation.load();
    for (const Entry& entry : entriesOf(address)) {
        if (entry.proxy != except && stillRegistered(entry.proxy, generation))
            call(entry);
    }
}

void ObserverRegistry::notifyAll()
{
    notify(kAllAddresses, nullptr);
}

void ObserverRegistry::suspend(bool on)
{
    QMutexLocker locker(&m_mutex);
    if (on) {
        ++m_suspended;
        return;
    }
    // Only the step from 1 to 0 posts, and only if alerts were kept back. A resume without a
    // suspend leaves the depth at 0.
    if (m_suspended > 0 && --m_suspended == 0 && !m_pending.empty() && !m_deliveryPosted)
        postDelivery();
}

int ObserverRegistry::suspendDepth() const
{
    QMutexLocker locker(&m_mutex);
    return m_suspended;
}

void ObserverRegistry::detachAll()
{
    QMutexLocker locker(&m_mutex);
    for (auto& [proxy, addresses] : m_byProxy) {
        // With flag and server pointer cleared, a proxy destroyed later does not call the server
        // to unregister.
        proxy->setRegistered(false);
        proxy->setMemAPI(nullptr);
    }
    m_byProxy.clear();
    m_byAddress.clear();
    m_pending.clear();
    m_pendingSet.clear();
    ++m_generation;
}
