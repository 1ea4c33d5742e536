/*
 * Runs a user-driven receive inside a modal loop. StartTransfer emits the request and arms the
 * timer; progress reports stop and rearm that timer until 100 arrives. Completion, Stop, a receive
 * error and a time-out all go through returnToIdle. No separate running flag exists: closeEvent
 * reads the enabled state of the Close button, which StartTransfer switches off.
 */
#include "transfer/ReceiveDialog.h"

#include "transfer/BulkErrorText.h"
#include "transfer/TransferWidgets.h"
#include "utilities/NS_Utilities.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The leading digits are the codes Qt's SLOT (1) and SIGNAL (2) macros put before a signature, so
// an entry names a core slot and then a signal of this dialog. The compiler does not check these
// strings: renaming a signal or changing its arguments means changing the text here too.
const CoreLinks kLinks = {
    {CoreLink::FormSignalToCore, "1requestUserVoiceBulk(int)", "2startBulkTransfer(int)"},
    kBulkProgressLink,
    kBulkRcvErrorLink,
    {CoreLink::FormSignalToCore, "1cancelBulkReceive()", "2stopBulkTransfer()"},
    {CoreLink::FormSignalToCore, "1requestPresetVoiceBulk()", "2startPresetTransfer()"},
    {CoreLink::FormSignalToCore, "1stopBulkRequest()", "2timeoutBulkReceive()"},
    {CoreLink::FormSignalToCore, "1updateRemote()", "2updateBulk()"},
};

} // namespace

ReceiveDialog::ReceiveDialog(QWidget* parent) : BankTransferForm(parent)
{
    setObjectName(QStringLiteral("ReceiveDialog"));
    typeLabel_ = placed<QLabel>(this, "ReceiveTypeLabel", {10, 10, 70, 41});
    typeCombo_ = placed<QComboBox>(this, "ReceiveTypeComboBox", {80, 20, 210, 20});
    groupBox_ = placed<QGroupBox>(this, "GroupBox", {10, 60, 281, 100});
    progressBar_ = placed<QProgressBar>(groupBox_, "ReceiveProgressBar", {10, 20, 261, 31});
    // Start and Stop share one spot in the group box, so one of them has to be hidden: execute
    // hides Stop before the loop and StartTransfer swaps the two.
    startButton_ = placed<QPushButton>(groupBox_, "StartButton", {90, 60, 101, 31});
    stopButton_ = placed<QPushButton>(groupBox_, "StopButton", {89, 60, 101, 31});
    closeButton_ = placed<QPushButton>(this, "CloseButton", {190, 170, 101, 31});
    languageChange();
    resize(QSize(313, 212).expandedTo(minimumSizeHint()));
    linkButtons(&ReceiveDialog::StartTransfer, &ReceiveDialog::stopTransfer);
    timer_ = makeTimeoutTimer(SLOT(timeout()));
}

void ReceiveDialog::languageChange()
{
    setWindowTitle(tr("Receive"));
    typeLabel_->setText(tr("ReceiveType"));
    groupBox_->setTitle(tr("Receive"));
    startButton_->setText(tr("Start"));
    stopButton_->setText(tr("Stop"));
    closeButton_->setText(tr("Close"));
}

void ReceiveDialog::execute()
{
    hop_.clear();
    runFrame(kLinks, [this](IMemAPI* memAPI) {
        progressBar_->setTextVisible(true);
        typeCombo_->addItems(bulkListNames(memAPI, 3));
        // Must stay the last entry, because StartTransfer recognises the presets by position. With
        // five bank names it sits at index 5 of a count of 6.
        typeCombo_->addItem(tr("Preset Voices"));
        typeCombo_->setCurrentIndex(0);
        stopButton_->hide();
        exec();
    });
}

void ReceiveDialog::StartTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    startButton_->hide();
    stopButton_->show();
    closeButton_->setEnabled(false);
    typeCombo_->setEnabled(false);
    groupBox_->setTitle(tr("Receiving..."));
    // Armed before the request goes out. If a reply were handled inside the emit, starting the
    // timer afterwards would undo the stop or the shorter wait that setProgress had just set.
    timer_->start(timings().firstReplyMs);
    const int index = typeCombo_->currentIndex();
    // The other rows carry the bank number as their index, since bulkListNames lists the values
    // from 0 without a gap.
    if (index == typeCombo_->count() - 1)
        emit startPresetTransfer();
    else
        emit startBulkTransfer(index);
}

void ReceiveDialog::stopTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    // Before any data the request is still out; after data a receive is under way.
    if (progressBar_->value() < 1)
        emit timeoutBulkReceive();
    else
        emit stopBulkTransfer();
    timer_->stop();
    progressBar_->setValue(0);
    returnToIdle();
}

void ReceiveDialog::setProgress(int progress)
{
    if (!NS_Utilities::mainThreadRunning()) {
        // Widgets belong to the GUI thread, so the report goes to hop_ with callForm, which enters
        // this same method again over there.
        hop_.report(this, callForm<ReceiveDialog, &ReceiveDialog::setProgress>, progress, timings().finalReportWaitMs);
        return;
    }
    timer_->stop();
    showPercent(progressBar_, progress);
    // A report below 100 starts the wait for the next message, 4000 ms by default. From 100 on the
    // timer stays stopped; otherwise timeout would later replace the success title.
    if (progress < 100) {
        timer_->start(timings().nextReplyMs);
    } else {
        groupBox_->setTitle(tr("Receive completed successfully"));
        returnToIdle();
    }
    hop_.clear();
}

void ReceiveDialog::getBulkRcvError(int progress)
{
    // The argument is an error code despite its name. Off the GUI thread the call is posted and
    // ends here, and the same slot then runs again on the GUI thread with the same code.
    if (progress == 0 || postedToGuiThread(callForm<ReceiveDialog, &ReceiveDialog::getBulkRcvError>, progress))
        return;
    timer_->stop();
    emit stopBulkTransfer();
    const QString text = bulkErrorText(progress);
    if (!text.isEmpty())
        groupBox_->setTitle(text);
    returnToIdle();
}

void ReceiveDialog::timeout()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    emit timeoutBulkReceive();
    groupBox_->setTitle(bulkTimeoutText());
    returnToIdle();
}

void ReceiveDialog::closeEvent(QCloseEvent* ev)
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    // A disabled Close button means a transfer is running, so the title-bar close is turned away
    // as well.
    if (!closeButton_->isEnabled()) {
        ev->ignore();
        return;
    }
    ev->accept();
    // Sent on every accepted close, even when nothing was received.
    emit updateBulk();
}

// Goes through close() so that Escape meets the same check in closeEvent as the title bar.
void ReceiveDialog::reject()
{
    if (NS_Utilities::mainThreadRunning())
        close();
}
