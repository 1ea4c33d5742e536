#pragma once
// Sends one bank of user voices: the user picks the bank, starts and stops; no close while a
// transfer runs.

#include "transfer/BankTransferForm.h"

class TransmitDialog : public BankTransferForm {
    Q_OBJECT

public:
    explicit TransmitDialog(QWidget* parent = nullptr);

public slots:
    // A dialog destroyed during its loop stops the transfer in the core.
    void execute();
    void stopTransfer();
    void StartTransfer();
    // From any thread; reports from the core's thread are posted to the GUI thread.
    void setProgress(int progress);

protected slots:
    void languageChange();
    void reject() override;

signals:
    void startBulkTransfer(int bank);
    void stopBulkTransfer();

protected:
    void closeEvent(QCloseEvent* ev) override;
};
