#pragma once
// Asks the user to load the device's preset voices, when the project has none stored
// (preference 518 is 0): Setup to choose the ports, Start to receive; errors and the time-out
// show in the red status line.

#include "transfer/TransferForm.h"

class QLabel;
class QProgressBar;
class QPushButton;

class PresetReceiveDialog : public TransferForm {
    Q_OBJECT

public:
    explicit PresetReceiveDialog(QWidget* parent = nullptr);

    QTimer* timeoutTimer() const { return timer_; }

public slots:
    // Ending the dialog while a transfer runs stops the transfer.
    void execute();
    void StartTransfer();
    void stopTransfer();
    // From any thread; reports from the core's thread are posted to the GUI thread.
    void setProgress(int progress);
    // From any thread; 0 is no error.
    void getBulkRcvError(int progress);
    void timeout();
    // Opens the Setup dialog in the adapter; nothing here.
    void setupDialog() override {}
    void launchSetup();

protected slots:
    void languageChange();

signals:
    void startBulkTransfer();
    void stopBulkTransfer();

private:
    void returnToIdle();

    QLabel* textLabel_;
    QPushButton* closeButton_;
    QPushButton* setupButton_;
    QProgressBar* progressBar_;
    QLabel* status_;
    QPushButton* startButton_;
    QPushButton* stopButton_;
    QTimer* timer_;
    bool running_ = false;
};
