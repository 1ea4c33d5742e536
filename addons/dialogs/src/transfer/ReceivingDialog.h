#pragma once
// Receives the multi: the request starts at once, the dialog shows only progress and closes
// itself on completion, on a time-out or on an error (both shown in a message box). The user
// cannot close it.

#include "transfer/ProgressHop.h"
#include "transfer/TransferForm.h"

class QGroupBox;
class QProgressBar;

class ReceivingDialog : public TransferForm {
    Q_OBJECT

public:
    explicit ReceivingDialog(QWidget* parent = nullptr);

    QTimer* timeoutTimer() const { return timer_; }

public slots:
    void execute();
    // From any thread; reports from the core's thread hop to the GUI thread one at a time.
    void setProgress(int progress);
    // From any thread; 0 is no error.
    void getBulkRcvError(int progress);
    void timeout();
    void closeEvent(QCloseEvent* ev) override;

protected slots:
    void languageChange();
    void reject() override;

signals:
    void startBulkTransfer();
    void stopBulkTransfer();

private:
    void closeNow();
    void showBox(const QString& text);

    QGroupBox* groupBox_;
    QProgressBar* progressBar_;
    QTimer* timer_;
    ProgressHop hop_;
    bool closePermitted_ = false;
};
