#pragma once
// The progress of a send that needs no choice: the multi (execute) or whatever the adapter
// starts in startTransmit (transmit). It closes itself when the send is complete; the title-bar
// close is refused until then. A send that is over before the dialog would show (a monitoring
// send goes out at once), or that was never started, shows no dialog at all.

#include "transfer/TransferForm.h"

class QProgressBar;

class TransmittingDialog : public TransferForm {
    Q_OBJECT

public:
    explicit TransmittingDialog(QWidget* parent = nullptr);

public slots:
    void execute();
    void transmit();
    // Starts the adapter's send and answers whether one was started; none here.
    virtual bool startTransmit() { return false; }
    // From any thread; reports from the core's thread are posted to the GUI thread.
    void setProgress(int progress);
    void closeEvent(QCloseEvent* ev) override;

protected slots:
    void languageChange();

signals:
    void startBulkTransfer();

private:
    QProgressBar* progressBar_;
    bool closePermitted_ = false;
};
