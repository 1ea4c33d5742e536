/*
 * Keeps the tab order and the idle state shared by the bank transfer dialogs; each setTabOrder()
 * call continues the chain from the widget placed last.
 */
#include "transfer/BankTransferForm.h"

#include <QComboBox>

void BankTransferForm::orderTabs()
{
    setTabOrder(typeCombo_, stopButton_);
    setTabOrder(stopButton_, startButton_);
    setTabOrder(startButton_, closeButton_);
}

void BankTransferForm::returnToIdle()
{
    closeButton_->setEnabled(true);
    typeCombo_->setEnabled(true);
    startButton_->show();
    stopButton_->hide();
}
