/*
 * Turns a proxy's refreshes into a Qt signal carrying the value. Create() sets the address,
 * connects the receiver and registers with the server, in that order, and returns false at the
 * first step that fails.
 */
#include "memapi/CSimpleNotifier.h"

#include "interfaces/IMemAPI.h"

CSimpleNotifier::CSimpleNotifier(QObject* parent, const char* name) : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

bool CSimpleNotifier::Create(IMemAPI* server, QObject* receiver, const QString& namedAddress, LONG index,
                             const char* slot, CSimpleNotifier* notifier, void*)
{
    if (!server || !notifier)
        return false;
    notifier->setNamedAddress(namedAddress);
    if (receiver && slot
        && !QObject::connect(notifier, SIGNAL(valueChanged(int)), receiver, slot, Qt::DirectConnection))
        return false;
    if (server->MAPI_connectProxy(notifier, index) != S_OK)
        return false;
    // Last, once the receiver is connected: flag 1 counts as a change, so the receiver gets the
    // starting value at once.
    notifier->process(nullptr, 0, 1);
    return true;
}

int CSimpleNotifier::getValue() const
{
    LONG value = 0;
    getInformation(&value, nullptr, nullptr, nullptr);
    return value;
}

void CSimpleNotifier::setValue(int value)
{
    setMemoryValue(value);
}

void CSimpleNotifier::memoryChanged(LONG value, LONG, LONG, bool changed)
{
    if (changed || m_alwaysUpdate)
        emit valueChanged(value);
}
