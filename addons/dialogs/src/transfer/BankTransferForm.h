#pragma once
// The base of the dialogs that transfer one bank the user picks from a list (Receive and
// Transmit): the list with its label, a group holding the progress bar and the Start and Stop
// buttons in one place, and Close. While a transfer runs only Stop is live.

#include "transfer/TransferForm.h"

#include <QPushButton>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;

class BankTransferForm : public TransferForm {
    Q_OBJECT

public:
    using TransferForm::TransferForm;

protected:
    // Once the widgets are placed: the tab order list, Stop, Start, Close; Close closes the dialog,
    // Start and Stop run `start` and `stop` of the dialog.
    template <class Form>
    void linkButtons(void (Form::*start)(), void (Form::*stop)())
    {
        orderTabs();
        connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
        connect(startButton_, &QPushButton::clicked, static_cast<Form*>(this), start);
        connect(stopButton_, &QPushButton::clicked, static_cast<Form*>(this), stop);
    }

    // The list and Close live again, Start in the place of Stop.
    void returnToIdle();

    QLabel* typeLabel_ = nullptr;
    QComboBox* typeCombo_ = nullptr;
    QGroupBox* groupBox_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;

private:
    void orderTabs();
};
