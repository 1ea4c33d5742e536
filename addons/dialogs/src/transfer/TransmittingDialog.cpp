#include "transfer/TransmittingDialog.h"

#include "transfer/TransferWidgets.h"
#include "utilities/NS_Utilities.h"

#include <QCloseEvent>

namespace {

const CoreLinks kMultiLinks = {
    {CoreLink::FormSignalToCore, "1sendMultiBulk()", "2startBulkTransfer()"},
    kBulkProgressLink,
};

} // namespace

TransmittingDialog::TransmittingDialog(QWidget* parent) : TransferForm(parent)
{
    setObjectName(QStringLiteral("TransmittingDialog"));
    progressBar_ = placed<QProgressBar>(this, "TransmitProgressBar", {30, 30, 300, 31});
    languageChange();
    resize(QSize(340, 77).expandedTo(minimumSizeHint()));
}

void TransmittingDialog::languageChange()
{
    setWindowTitle(tr("Transmitting bulk data....."));
}

void TransmittingDialog::execute()
{
    runFrame(kMultiLinks, [this](IMemAPI*) {
        progressBar_->setValue(0);
        // Cleared before the start: a send reporting its end at once must not be waited for.
        closePermitted_ = false;
        emit startBulkTransfer();
        if (!closePermitted_)
            exec();
    });
}

void TransmittingDialog::transmit()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    runFrame({kBulkProgressLink}, [this](IMemAPI*) {
        progressBar_->setValue(0);
        closePermitted_ = false;
        if (startTransmit() && !closePermitted_)
            exec();
    });
}

void TransmittingDialog::setProgress(int progress)
{
    if (postedToGuiThread(callForm<TransmittingDialog, &TransmittingDialog::setProgress>, progress))
        return;
    showPercent(progressBar_, progress);
    // A count past 100 is as finished as 100: waiting for an exact 100 would leave the dialog
    // open for good.
    if (progress >= 100) {
        closePermitted_ = true;
        close();
    }
}

void TransmittingDialog::closeEvent(QCloseEvent* ev)
{
    if (!NS_Utilities::mainThreadRunning() || !isVisible())
        return;
    if (closePermitted_)
        ev->accept();
    else
        ev->ignore();
}
