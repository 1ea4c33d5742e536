/*
 * Runs a receive without any controls: execute emits the request, starts the timer and enters the
 * modal loop. From then on setProgress, getBulkRcvError or timeout decides the end, and their way
 * out is closeNow. That method alone sets closePermitted_, without which closeEvent refuses to
 * close.
 */
#include "transfer/ReceivingDialog.h"

#include "transfer/BulkErrorText.h"
#include "transfer/TransferWidgets.h"
#include "utilities/NS_Utilities.h"
#include "utilities/Prompt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QTimer>

namespace {

const CoreLinks kLinks = {
    {CoreLink::FormSignalToCore, "1requestMultiBulk()", "2startBulkTransfer()"},
    kBulkProgressLink,
    kBulkRcvErrorLink,
    kStopBulkRequestLink,
};

} // namespace

ReceivingDialog::ReceivingDialog(QWidget* parent) : TransferForm(parent)
{
    setObjectName(QStringLiteral("ReceivingDialog"));
    groupBox_ = placed<QGroupBox>(this, "groupBox6", {10, 10, 311, 81});
    progressBar_ = placed<QProgressBar>(groupBox_, "ReceiveProgressBar", {10, 30, 290, 31});
    languageChange();
    resize(QSize(332, 108).expandedTo(minimumSizeHint()));
    timer_ = makeTimeoutTimer(SLOT(timeout()));
}

void ReceivingDialog::languageChange()
{
    setWindowTitle(tr("Receiving Bulk Data"));
    groupBox_->setTitle(tr("Receive"));
}

void ReceivingDialog::execute()
{
    hop_.clear();
    runFrame(kLinks, [this](IMemAPI*) {
        progressBar_->setValue(0);
        emit startBulkTransfer();
        timer_->start(timings().firstReplyMs);
        closePermitted_ = false;
        exec();
    });
}

void ReceivingDialog::setProgress(int progress)
{
    if (!NS_Utilities::mainThreadRunning()) {
        hop_.report(this, callForm<ReceivingDialog, &ReceivingDialog::setProgress>, progress, timings().finalReportWaitMs);
        return;
    }
    timer_->stop();
    showPercent(progressBar_, progress);
    // From 100 on the timer stays stopped, so no time-out box can follow a complete receive. The
    // pause is tied to this dialog as its context object and lapses if the dialog is destroyed
    // first.
    if (progress < 100) {
        timer_->start(timings().nextReplyMs);
    } else {
        // A short look at the full bar before the dialog goes.
        QTimer::singleShot(timings().completionPauseMs, this, &ReceivingDialog::closeNow);
    }
    hop_.clear();
}

void ReceivingDialog::getBulkRcvError(int progress)
{
    if (progress == 0 || postedToGuiThread(callForm<ReceivingDialog, &ReceivingDialog::getBulkRcvError>, progress))
        return;
    // Timer and core are stopped before the box opens. A timer left running could fire while the
    // user reads the message and put up a second box.
    timer_->stop();
    emit stopBulkTransfer();
    // The dialog may be destroyed while the box is open; self then reads null and closeNow is
    // skipped.
    QPointer<ReceivingDialog> self(this);
    const QString text = bulkErrorText(progress);
    if (!text.isEmpty())
        showBox(text);
    if (self)
        closeNow();
}

// Entered when the 8000 ms for the first reply or the 4000 ms for a further one pass without a
// report. The timer is single-shot, so it needs no stop here.
void ReceivingDialog::timeout()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    QPointer<ReceivingDialog> self(this);
    showBox(bulkTimeoutText());
    emit stopBulkTransfer();
    if (self)
        closeNow();
}

void ReceivingDialog::closeEvent(QCloseEvent* ev)
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    if (closePermitted_)
        ev->accept();
    else
        ev->ignore();
}

// Escape arrives here; through close() it is refused like any other close until closePermitted_ is
// set.
void ReceivingDialog::reject()
{
    if (NS_Utilities::mainThreadRunning())
        close();
}

void ReceivingDialog::closeNow()
{
    // Set before close(), which calls closeEvent at once and reads the flag there.
    closePermitted_ = true;
    close();
}

void ReceivingDialog::showBox(const QString& text)
{
    // The title is looked up twice, first in the "@default" context and then in this class's own.
    // A lookup without a translation returns its input, so the English text is the fallback.
    NS_Utilities::showMessage(this, NS_Utilities::PromptIcon::Information,
                              tr(qPrintable(QCoreApplication::translate("@default", "CALYX-VELA ZN Editor"))), text);
}
