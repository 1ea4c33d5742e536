/*
 * Supplies what the transfer dialogs share: a frame that keeps dialog and core linked while body
 * runs, a time-out timer, and the repeat of a call on the GUI thread. Subclasses pass in what
 * differs as links and body.
 */
#include "transfer/TransferForm.h"

#include "interfaces/ICalyxVoiceData.h"
#include "interfaces/IMemAPI.h"
#include "transfer/CoreVoiceData.h"
#include "utilities/NS_Utilities.h"

#include <QLayout>
#include <QPointer>
#include <QTimer>

bool TransferForm::runFrame(CoreLinks links, const std::function<void(IMemAPI*)>& body)
{
    // Reads null once the dialog is destroyed inside body; after that no member may be touched.
    QPointer<TransferForm> self(this);
    setFixedSize(size());
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (IMemAPI* memAPI = memapi()) {
        linkToCore(memAPI, this, links, true);
        body(memAPI);
        if (!self)
            return false;
        linkToCore(memAPI, this, links, false);
    }
    // Also reached without a memory API. Deletion waits for the event loop, so callers still on
    // the stack can finish with the object.
    deleteLater();
    return true;
}

QTimer* TransferForm::makeTimeoutTimer(const char* slot)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, SIGNAL(timeout()), this, slot);
    return timer;
}

bool TransferForm::postedToGuiThread(TMarshallEvent::Function function, int argument)
{
    if (NS_Utilities::mainThreadRunning())
        return false;
    TMarshallEvent::post(this, function, argument);
    return true;
}

QStringList TransferForm::bulkListNames(IMemAPI* memAPI, int kind)
{
    // The device has a handful of banks; a list that never ends is cut here.
    constexpr int kMaxBanks = 64;
    QStringList names;
    for (int value = 0; value < kMaxBanks; ++value) {
        QString text;
        memAPI->MAPI_displayText(0, kind, &text, nullptr, value, 0, 0, 0);
        // An empty text marks the end: "A", "B", "" gives two names.
        if (text.isEmpty())
            break;
        names.append(text);
    }
    return names;
}

void TransferForm::stopCoreTransfer(IMemAPI* memAPI)
{
    if (ICalyxVoiceData* voiceData = coreVoiceData(memAPI))
        voiceData->stopBulkRequest();
}
