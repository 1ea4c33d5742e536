#pragma once
// An observer without a widget: it follows one parameter and calls a receiver's slot with the new
// value when the parameter changes (or at every refresh once setAlwaysUpdate(true) was called).

#include "memapi/TMemProxy.h"

#include <QObject>

class CSimpleNotifier : public QObject, public TMemProxy {
    Q_OBJECT
public:
    CSimpleNotifier(QObject* parent, const char* name);

    // Binds `notifier` to the named address for the index on `server` and connects its change to
    // `slot` of `receiver` (a slot taking an int, in Qt's encoded form); the slot is called once
    // with the current value. False when an argument is missing or the connection failed.
    static bool Create(IMemAPI* server, QObject* receiver, const QString& namedAddress, LONG index, const char* slot,
                       CSimpleNotifier* notifier, void* reserved);

    void setAlwaysUpdate(bool always) { m_alwaysUpdate = always; }
    int getValue() const;
    // Writes the value through the server.
    void setValue(int value);

signals:
    void valueChanged(int value);

protected:
    void memoryChanged(LONG value, LONG minimum, LONG maximum, bool changed) override;

private:
    bool m_alwaysUpdate = false;
};
