#pragma once
// The progress of a send that needs no choice: the multi (execute) or whatever the adapter
// starts in startTransmit (transmit). It closes itself when the send is complete; the title-bar
// close is refused until then.

#include "transfer/TransferForm.h"

class QProgressBar;

class TransmittingDialog : public TransferForm {
    Q_OBJECT

public:
    explicit TransmittingDialog(QWidget* parent = nullptr);

public slots:
    void execute();
    void transmit();
    // Starts the adapter's send; nothing here.
    virtual void startTransmit() {}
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
