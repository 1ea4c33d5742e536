#pragma once
// The base of the transfer dialogs: the frame every execute runs, the time-out timer of the
// receive dialogs and the hop of a call from the core's thread to the GUI thread.

#include "forms/DialogForm.h"
#include "qtappserver/TMarshallEvent.h"
#include "transfer/CoreLinks.h"
#include "transfer/TransferTimings.h"

#include <QStringList>

#include <functional>

class QTimer;

// The GUI thread's end of a posted call: `slot` of the form, when the object still is one.
template <class Form, void (Form::*Slot)(int)>
void callForm(QObject* target, int argument)
{
    if (auto* form = qobject_cast<Form*>(target))
        (form->*Slot)(argument);
}

class TransferForm : public DialogForm {
    Q_OBJECT

public:
    using DialogForm::DialogForm;

    const TransferTimings& timings() const { return timings_; }
    void setTimings(const TransferTimings& timings) { timings_ = timings; }

protected:
    // Fixes the dialog at its size; with a memory API connects `links`, runs `body` (which runs
    // the modal loop) and undoes the links when the dialog still exists; then deletes the dialog
    // later. Answers false when the dialog was destroyed while `body` ran.
    bool runFrame(CoreLinks links, const std::function<void(IMemAPI*)>& body);

    // The single-shot time-out timer, a child of the dialog driving `slot`.
    QTimer* makeTimeoutTimer(const char* slot);

    // Off the GUI thread: posts function(this, argument) to the GUI thread and answers true.
    bool postedToGuiThread(TMarshallEvent::Function function, int argument);

    // The names of the core's bulk request (kind 3) or bulk dump (kind 4) list, up to the first
    // empty one.
    static QStringList bulkListNames(IMemAPI* memAPI, int kind);

    // Stops the transfer under way through the core's voice-data interface; for a dialog that is
    // gone and can no longer signal.
    static void stopCoreTransfer(IMemAPI* memAPI);

private:
    TransferTimings timings_;
};
