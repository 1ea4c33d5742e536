#pragma once
// Runs one of the add-on's actions once, a while after it was asked for. The helper is a child of
// the add-on, so that a helper whose add-on is released (and whose library is unloaded) before
// its time has come goes with it instead of calling into freed memory.

#include <QObject>

class DialogsAddOn;

class DialogsAddOnHelper final : public QObject {
    Q_OBJECT

public:
    // Invokes `action` of `addOn` after `delayMs`, then deletes itself.
    DialogsAddOnHelper(DialogsAddOn* addOn, int action, int delayMs);

public slots:
    void performAction();

private:
    DialogsAddOn* const addOn_;
    const int action_;
};
