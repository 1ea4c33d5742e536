#pragma once
// The carrier of the component's disposal on the GUI thread: a posted call or a zero-time timer
// runs one step of it, then the carrier goes.

#include <QObject>

class CompIMPInitialise;

class ObjectWrapper : public QObject {
public:
    // Lives on the GUI thread wherever it is made, so that its deferred deletion runs.
    explicit ObjectWrapper(CompIMPInitialise* component);

    // Runs the pending events once (user input excluded), then the disposal again, now on the
    // GUI thread.
    static void doReleaseSelf(QObject* wrapper, int);
    // The last step: the component is deleted, the object count falls when the application
    // ends, and the component's reference on the Qt application server is dropped.
    void doDisposeSelfAndFramework();

private:
    CompIMPInitialise* const m_component;
};
