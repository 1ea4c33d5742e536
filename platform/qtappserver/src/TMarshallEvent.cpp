/*
 * Carries a function pointer, a target and a number as a Qt event; post queues it and deliver runs
 * it, unless the target has gone meanwhile.
 */
#include "qtappserver/TMarshallEvent.h"

#include "qtappserver/CAppServer.h"

#include <QCoreApplication>

const QEvent::Type TMarshallEvent::kType = static_cast<QEvent::Type>(QEvent::registerEventType());

TMarshallEvent::TMarshallEvent(QObject* target, Function function, int argument)
    : QEvent(kType), m_target(target), m_function(function), m_argument(argument)
{
}

void TMarshallEvent::post(QObject* target, Function function, int argument)
{
    QObject* server = CAppServer::MS();
    if (!server)
        return;
    // The event must come from new, because Qt's queue takes ownership and deletes it after
    // delivery.
    QCoreApplication::postEvent(server, new TMarshallEvent(target, function, argument));
}

void TMarshallEvent::deliver()
{
    if (m_target && m_function)
        m_function(m_target.data(), m_argument);
}
