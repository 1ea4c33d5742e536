#include "voice/WaveSelectDialog.h"

#include "interfaces/ICalyxVoiceData.h"
#include "interfaces/IMemAPI.h"
#include "voice/OListBox.h"
#include "voice/ParameterAddress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kElementCount = 4;
}

WaveSelectDialog::WaveSelectDialog(QWidget* parent) : DialogForm(parent)
{
    setObjectName(QStringLiteral("WaveSelectDialog"));
    w_ = makeSelectListWidgets(this, QStringLiteral("WaveSelectDialogLayout"), QStringLiteral("WaveListBox"));
    w_.OKButton->setAutoDefault(false);
    w_.CancelButton->setAutoDefault(false);
    languageChange();
    resize(QSize(263, 344).expandedTo(minimumSizeHint()));

    connect(w_.list, &QListWidget::currentRowChanged, this, &WaveSelectDialog::selectVoice);
    connect(w_.OKButton, &QPushButton::clicked, this, &WaveSelectDialog::accept);
    connect(w_.CancelButton, &QPushButton::clicked, this, &WaveSelectDialog::reject);
    connect(w_.MonitorCheck, &QCheckBox::stateChanged, this, &WaveSelectDialog::selectVoice);
    clearElement();
}

void WaveSelectDialog::setElement(int element)
{
    if (element >= 1 && element <= kElementCount)
        element_ = element;
}

void WaveSelectDialog::execute()
{
    QPointer<WaveSelectDialog> guard(this);
    if (IMemAPI* memAPI = memapi()) {
        if (element_ != 0) {
            middleByte_ = element_ - 1;
        } else {
            auto* voiceData = dynamic_cast<ICalyxVoiceData*>(memAPI->MAPI_qself());
            middleByte_ = voiceData ? voiceData->getCurrDrumKeyChannel() : 0;
        }
        getWaveValue(valueAtOpening_, minimum_, maximum_);
        updateList(valueAtOpening_);
        w_.MonitorCheck->hide();
    }
    hideBankChoice(w_);
    exec();
    if (guard)
        deleteLater();
}

void WaveSelectDialog::updateList(int waveType)
{
    if (!memapi() || !w_.list)
        return;
    const QSignalBlocker blocker(w_.list);
    w_.list->clear();
    rowValues_.clear();
    if (const auto address = firstParameterAddress(memapi(), paramPath())) {
        for (int v = minimum_; v <= maximum_; ++v) {
            QString text;
            memapi()->MAPI_displayText(static_cast<short>(middleByte_), 0, &text, nullptr, v, 0, address->hi,
                                       address->lo);
            if (text.isEmpty())
                continue;
            w_.list->addItem(text);
            rowValues_.append(v);
        }
    }
    if (const int row = rowValues_.rowOf(waveType); row >= 0)
        w_.list->setCurrentRow(row);
    updateFromList();
}

void WaveSelectDialog::selectVoice(int)
{
    updateFromList();
}

void WaveSelectDialog::updateFromList()
{
    if (const auto value = rowValues_.valueAt(w_.list->currentRow()))
        setWaveValue(*value);
}

void WaveSelectDialog::setWaveValue(int value)
{
    if (const auto address = firstParameterAddress(memapi(), paramPath()))
        memapi()->MAPI_setValue(address->hi, address->lo, static_cast<short>(middleByte_), value, 0, 1);
}

void WaveSelectDialog::getWaveValue(int& value, int& minVal, int& maxVal)
{
    const auto address = firstParameterAddress(memapi(), paramPath());
    if (!address)
        return;
    const auto mid = static_cast<short>(middleByte_);
    value = memapi()->MAPI_getValue(address->hi, address->lo, mid, 0, nullptr);
    minVal = memapi()->MAPI_minValue(address->hi, address->lo, mid, nullptr);
    maxVal = memapi()->MAPI_maxValue(address->hi, address->lo, mid, nullptr);
}

void WaveSelectDialog::accept()
{
    updateFromList();
    DialogForm::accept();
}

void WaveSelectDialog::reject()
{
    setWaveValue(valueAtOpening_);
    DialogForm::reject();
}

void WaveSelectDialog::languageChange()
{
    setWindowTitle(tr("Wave Select"));
    w_.textLabel1->setText(tr("Bank:"));
    w_.BankCombo->clear();
    w_.BankCombo->addItem(tr("Preset"));
    w_.BankCombo->addItem(tr("User"));
    w_.MonitorCheck->setText(tr("Monitor"));
    w_.OKButton->setText(tr("OK"));
    w_.CancelButton->setText(tr("Cancel"));
}
