#pragma once
// Carries progress reports from the core's pacing thread to a dialog on the GUI thread, with at
// most one report on its way: a further report below 100 is dropped while one waits; a final
// report (100 or more) waits until the one before has run, but never longer than the wait
// given, and not at all once the dialog is going away. A report posted to a dialog that is gone
// is dropped by the posted call itself.

#include "qtappserver/TMarshallEvent.h"

#include <QMutex>
#include <QWaitCondition>

class ProgressHop {
public:
    ProgressHop() = default;
    ProgressHop(const ProgressHop&) = delete;
    ProgressHop& operator=(const ProgressHop&) = delete;
    // Lets every waiting report go and waits until they have left.
    ~ProgressHop();

    // Off the GUI thread: posts function(target, progress) to the GUI thread, or drops it.
    void report(QObject* target, TMarshallEvent::Function function, int progress, int finalWaitMs);
    // No report on its way any more: on the GUI thread once a report was shown, and before a run.
    void clear();

private:
    QMutex mutex_;
    QWaitCondition cleared_;
    bool pending_ = false;
    bool closing_ = false;
    int waiting_ = 0;
};
