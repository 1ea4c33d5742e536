/*
 * Keeps a parameter in step with the highlighted row of a list. A derived dialog fills the list
 * through addRow() or addNamedValues(), sets valueAtOpening_, and uses showValue() and runModal()
 * to present it. The list widget and rowValues_ are filled and emptied together, so a row's index
 * finds its value. Row changes, the check box and OK meet in updateFromList(), which hands the
 * value to the derived writeValue().
 */
#include "voice/ValueListDialog.h"

#include "interfaces/IMemAPI.h"
#include "voice/OListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

ValueListDialog::ValueListDialog(QWidget* parent, const QString& name, const QString& layoutName,
                                 const QString& listName)
    : DialogForm(parent)
{
    setObjectName(name);
    w_ = makeSelectListWidgets(this, layoutName, listName);
    connect(w_.list, &QListWidget::currentRowChanged, this, &ValueListDialog::selectVoice);
    connect(w_.OKButton, &QPushButton::clicked, this, &ValueListDialog::accept);
    connect(w_.CancelButton, &QPushButton::clicked, this, &ValueListDialog::reject);
    connect(w_.MonitorCheck, &QCheckBox::stateChanged, this, &ValueListDialog::selectVoice);
}

void ValueListDialog::readValue(const MAPI_AddressEntry& address, short mid, int& value, int& minVal, int& maxVal)
{
    IMemAPI* memAPI = memapi();
    // Without a core the three outputs keep the caller's values, so they need initialising before
    // the call.
    if (!memAPI)
        return;
    value = memAPI->MAPI_getValue(address.hi, address.lo, mid, 0, nullptr);
    minVal = memAPI->MAPI_minValue(address.hi, address.lo, mid, nullptr);
    maxVal = memAPI->MAPI_maxValue(address.hi, address.lo, mid, nullptr);
}

void ValueListDialog::clearList()
{
    w_.list->clear();
    rowValues_.clear();
}

void ValueListDialog::addRow(const QString& text, int value)
{
    w_.list->addItem(text);
    rowValues_.append(value);
}

void ValueListDialog::addNamedValues(const MAPI_AddressEntry& address, short mid, int from, int to)
{
    IMemAPI* memAPI = memapi();
    for (int v = from; memAPI && v <= to; ++v) {
        QString text;
        memAPI->MAPI_displayText(mid, 0, &text, nullptr, v, 0, address.hi, address.lo);
        // Rows and values drift apart here: for 0 to 3 with 1 unnamed, rows 0, 1 and 2 stand for
        // 0, 2 and 3.
        if (!text.isEmpty())
            addRow(text, v);
    }
}

void ValueListDialog::showValue(int value)
{
    if (const int row = rowValues_.rowOf(value); row >= 0)
        w_.list->setCurrentRow(row);
    // Needed even after setCurrentRow(), which emits no change when the row was already current.
    updateFromList();
}

void ValueListDialog::runModal()
{
    w_.MonitorCheck->hide();
    hideBankChoice(w_);
    QPointer<ValueListDialog> guard(this);
    exec();
    if (guard)
        deleteLater();
}

void ValueListDialog::selectVoice(int)
{
    updateFromList();
}

void ValueListDialog::updateFromList()
{
    if (const auto value = rowValues_.valueAt(w_.list->currentRow()))
        writeValue(*value);
}

void ValueListDialog::accept()
{
    updateFromList();
    DialogForm::accept();
}

void ValueListDialog::reject()
{
    // Relies on the derived class having set valueAtOpening_ before the dialog runs; otherwise 0
    // is written.
    writeValue(valueAtOpening_);
    DialogForm::reject();
}

void ValueListDialog::setCommonTexts()
{
    // metaObject() is virtual and gives the derived class's name, but not while the base
    // constructor is still running, so call this from the derived constructor or later.
    const char* context = metaObject()->className();
    w_.textLabel1->setText(QCoreApplication::translate(context, "Bank:"));
    w_.BankCombo->clear();
    w_.BankCombo->addItem(QCoreApplication::translate(context, "Preset"));
    w_.BankCombo->addItem(QCoreApplication::translate(context, "User"));
    w_.MonitorCheck->setText(QCoreApplication::translate(context, "Monitor"));
    w_.OKButton->setText(QCoreApplication::translate(context, "OK"));
    w_.CancelButton->setText(QCoreApplication::translate(context, "Cancel"));
}
