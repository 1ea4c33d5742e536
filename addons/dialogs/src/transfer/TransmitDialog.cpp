/*
 * Sends the chosen bank from a modal loop. StartTransfer emits the bank's index and puts the
 * dialog into its running state; a report of 100 or more, or the Stop button, takes it back
 * through returnToIdle. Unlike the receive dialogs it has no time-out timer, so a send whose
 * reports cease stays open until the user presses Stop.
 */
#include "transfer/TransmitDialog.h"

#include "transfer/TransferWidgets.h"
#include "utilities/NS_Utilities.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

const CoreLinks kLinks = {
    {CoreLink::FormSignalToCore, "1sendUserVoiceBulk(int)", "2startBulkTransfer(int)"},
    kBulkProgressLink,
    kStopBulkRequestLink,
};

} // namespace

TransmitDialog::TransmitDialog(QWidget* parent) : BankTransferForm(parent)
{
    setObjectName(QStringLiteral("TransmitDialog"));
    typeLabel_ = placed<QLabel>(this, "TransmitTypeLabel", {10, 10, 65, 41});
    typeCombo_ = placed<QComboBox>(this, "TransmitTypeComboBox", {80, 20, 210, 20});
    // A combo box drops entries beyond its maximum count, so at most 20 of the names from
    // bulkListNames are offered.
    typeCombo_->setMaxCount(20);
    typeCombo_->setMaxVisibleItems(20);
    groupBox_ = placed<QGroupBox>(this, "GroupBox", {10, 60, 281, 100});
    progressBar_ = placed<QProgressBar>(groupBox_, "TransmitProgressBar", {10, 20, 261, 31});
    startButton_ = placed<QPushButton>(groupBox_, "StartButton", {90, 60, 101, 31});
    stopButton_ = placed<QPushButton>(groupBox_, "StopButton", {90, 60, 101, 31});
    closeButton_ = placed<QPushButton>(this, "CloseButton", {190, 170, 101, 31});
    languageChange();
    resize(QSize(313, 214).expandedTo(minimumSizeHint()));
    linkButtons(&TransmitDialog::StartTransfer, &TransmitDialog::stopTransfer);
}

void TransmitDialog::languageChange()
{
    setWindowTitle(tr("Transmit"));
    typeLabel_->setText(tr("TransmitType"));
    groupBox_->setTitle(tr("Transmit"));
    startButton_->setText(tr("Start"));
    stopButton_->setText(tr("Stop"));
    closeButton_->setText(tr("Close"));
}

void TransmitDialog::execute()
{
    // Kept outside the lambda because the dialog, and memapi() with it, may be gone when runFrame
    // returns. runFrame answers false only after body has run, so the pointer is set by the time
    // it is needed.
    IMemAPI* used = nullptr;
    const bool alive = runFrame(kLinks, [this, &used](IMemAPI* memAPI) {
        used = memAPI;
        progressBar_->setTextVisible(true);
        typeCombo_->addItems(bulkListNames(memAPI, 4));
        typeCombo_->setCurrentIndex(0);
        stopButton_->hide();
        exec();
    });
    if (!alive)
        stopCoreTransfer(used);
}

void TransmitDialog::StartTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    // A completed send leaves the bar full, so it is emptied before the next one.
    progressBar_->setValue(0);
    // Covers the time the core spends inside the emit. Qt stacks override cursors, so this call
    // needs exactly one matching restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    emit startBulkTransfer(typeCombo_->currentIndex());
    QApplication::restoreOverrideCursor();
    startButton_->hide();
    stopButton_->show();
    closeButton_->setEnabled(false);
    typeCombo_->setEnabled(false);
    groupBox_->setTitle(tr("Transmitting..."));
}

void TransmitDialog::stopTransfer()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    groupBox_->setTitle(tr("Transmit"));
    returnToIdle();
    progressBar_->setValue(0);
    emit stopBulkTransfer();
}

void TransmitDialog::setProgress(int progress)
{
    // Reports are posted one by one without a ProgressHop, so the core's thread does not wait here
    // for an earlier one to be shown.
    if (postedToGuiThread(callForm<TransmitDialog, &TransmitDialog::setProgress>, progress))
        return;
    // With the bar's default range a count of 104 shows as 100, and the test below still takes it
    // as finished.
    showPercent(progressBar_, progress);
    // A count past 100 is as finished as 100: waiting for an exact 100 would leave the dialog
    // open for good.
    if (progress >= 100) {
        groupBox_->setTitle(tr("Transmit completed successfully"));
        returnToIdle();
    }
}

void TransmitDialog::closeEvent(QCloseEvent* ev)
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    // StartTransfer disables the Close button, which makes its state the sign of a running send
    // for the title bar and Escape too.
    if (closeButton_->isEnabled())
        ev->accept();
    else
        ev->ignore();
}

void TransmitDialog::reject()
{
    if (NS_Utilities::mainThreadRunning())
        close();
}
