#pragma once
// Receives one bank of user voices or the device's preset voices: the user picks which, starts
// and stops; the group title tells how the last transfer ended.

#include "transfer/BankTransferForm.h"
#include "transfer/ProgressHop.h"

class ReceiveDialog : public BankTransferForm {
    Q_OBJECT

public:
    explicit ReceiveDialog(QWidget* parent = nullptr);

    QTimer* timeoutTimer() const { return timer_; }

public slots:
    void execute();
    void StartTransfer();
    void stopTransfer();
    // From any thread; reports from the core's thread hop to the GUI thread one at a time.
    void setProgress(int progress);
    // From any thread; 0 is no error.
    void getBulkRcvError(int progress);
    void timeout();
    // Refused while a transfer runs; a close tells the control surface to show the new data.
    void closeEvent(QCloseEvent* ev) override;

protected slots:
    void languageChange();
    void reject() override;

signals:
    void startBulkTransfer(int bank);
    void stopBulkTransfer();
    void startPresetTransfer();
    void timeoutBulkReceive();
    void updateBulk();

private:
    QTimer* timer_;
    ProgressHop hop_;
};
