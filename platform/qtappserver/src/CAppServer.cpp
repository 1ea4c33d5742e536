/*
 * Keeps a reference count for the Qt application the host made, and gives other threads a way into
 * its GUI thread. Calls posted as TMarshallEvents go to one hidden object living in that thread,
 * whose event handler runs them. The object is made on first demand under a lock, because the
 * first request may come from a host thread.
 */
#include "qtappserver/CAppServer.h"

#include "qtappserver/TMarshallEvent.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace {

// Runs the calls posted to the GUI thread; a child of the application, so it ends with it.
class MarshallTarget : public QObject {
public:
    bool event(QEvent* event) override
    {
        // Other events, such as timers or deferred deletion, keep QObject's own handling.
        if (event->type() != TMarshallEvent::kType)
            return QObject::event(event);
        static_cast<TMarshallEvent*>(event)->deliver();
        return true;
    }
};

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

CAppServer* CAppServer::Instance()
{
    static CAppServer server;
    ++server.m_references;
    return &server;
}

void CAppServer::release()
{
    // A failed exchange loads the current count into count, so the loop tests it against zero
    // again and a surplus release changes nothing.
    int count = m_references.load();
    while (count > 0 && !m_references.compare_exchange_weak(count, count - 1)) {
    }
}

QObject* CAppServer::MS()
{
    static std::mutex lock;
    // A QPointer turns null when the application deletes its children, so a later application gets
    // a new target instead of a dangling one.
    static QPointer<QObject> target;
    std::lock_guard guard(lock);
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    if (!target) {
        auto* made = new MarshallTarget;
        // The move comes first: Qt refuses to move an object that has a parent, and a parent must
        // live in its child's thread.
        made->moveToThread(application->thread());
        made->setParent(application);
        target = made;
    }
    return target.data();
}

void CAppServer::PrepareForBusyAction()
{
    static bool busy = false;
    if (busy || !onGuiThread() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The zero timer fires only once the event loop runs again. Until then busy makes further
    // calls return, so one override cursor is pushed and one restored.
    QTimer::singleShot(0, [] {
        QApplication::restoreOverrideCursor();
        busy = false;
    });
}

void CAppServer::wakeUpGuiThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(application->thread()))
        dispatcher->wakeUp();
}
