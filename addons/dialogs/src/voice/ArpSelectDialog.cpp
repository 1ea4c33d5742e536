#include "voice/ArpSelectDialog.h"

#include "interfaces/IMemAPI.h"
#include "voice/OListBox.h"
#include "voice/ParameterAddress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kPresetMin = 0;
constexpr int kPresetMax = 1786;
constexpr int kUserMin = 8192;
constexpr int kUserMax = 8447;
} // namespace

ArpSelectDialog::ArpSelectDialog(QWidget* parent) : DialogForm(parent)
{
    setObjectName(QStringLiteral("ArpSelectDialog"));
    w_ = makeSelectListWidgets(this, QStringLiteral("ArpSelectDialogLayout"), QStringLiteral("ArpListBox"));
    w_.OKButton->setDefault(true);
    languageChange();
    resize(QSize(274, 328).expandedTo(minimumSizeHint()));

    connect(w_.list, &QListWidget::currentRowChanged, this, &ArpSelectDialog::selectVoice);
    connect(w_.BankCombo, &QComboBox::activated, this, &ArpSelectDialog::selectBank);
    connect(w_.OKButton, &QPushButton::clicked, this, &ArpSelectDialog::accept);
    connect(w_.CancelButton, &QPushButton::clicked, this, &ArpSelectDialog::reject);
    connect(w_.MonitorCheck, &QCheckBox::stateChanged, this, &ArpSelectDialog::selectVoice);
}

int ArpSelectDialog::parameterBound(bool maximum, int fallback)
{
    if (!useParameterRange())
        return fallback;
    const auto address = firstParameterAddress(memapi(), paramPath());
    if (!address)
        return fallback;
    return maximum ? memapi()->MAPI_maxValue(address->hi, address->lo, address->mid, nullptr)
                   : memapi()->MAPI_minValue(address->hi, address->lo, address->mid, nullptr);
}

int ArpSelectDialog::userMinValue() { return parameterBound(false, kUserMin); }
int ArpSelectDialog::userMaxValue() { return parameterBound(true, kUserMax); }
int ArpSelectDialog::presetMinValue() { return parameterBound(false, kPresetMin); }
int ArpSelectDialog::presetMaxValue() { return parameterBound(true, kPresetMax); }

void ArpSelectDialog::execute()
{
    setWindowTitle(dialogTitle());
    int minVal = 0;
    int maxVal = 0;
    getArpValue(valueAtOpening_, minVal, maxVal);
    updateList(valueAtOpening_);
    w_.MonitorCheck->hide();
    hideBankChoice(w_);
    QPointer<ArpSelectDialog> guard(this);
    exec();
    if (guard)
        deleteLater();
}

void ArpSelectDialog::selectBank(int bankNo)
{
    if (bankNo == 0)
        updateList(presetMinValue());
    else if (bankNo == 1)
        updateList(userMinValue());
    else
        updateList(kNoType);
}

void ArpSelectDialog::updateList(int arpType)
{
    if (!memapi() || !w_.list)
        return;
    const QSignalBlocker blocker(w_.list);
    w_.list->clear();
    rowValues_.clear();
    const int presetMin = presetMinValue();
    const int presetMax = presetMaxValue();
    const int userMin = userMinValue();
    const int userMax = userMaxValue();
    // A value outside every range is shown as 0 in the Preset bank.
    const bool inUser = arpType >= userMin && arpType <= userMax;
    const bool inPreset = arpType >= presetMin && arpType <= presetMax;
    const int value = (inPreset || inUser || arpType == kNoType) ? arpType : 0;
    if (inPreset || (!inUser && value != kNoType)) {
        w_.BankCombo->setCurrentIndex(0);
        if (const auto address = firstParameterAddress(memapi(), paramPath())) {
            for (int v = presetMin; v <= presetMax; ++v) {
                QString text;
                memapi()->MAPI_displayText(address->mid, 0, &text, nullptr, v, 0, address->hi, address->lo);
                if (text.isEmpty())
                    continue;
                w_.list->addItem(text);
                rowValues_.append(v);
            }
        }
    } else if (inUser) {
        w_.BankCombo->setCurrentIndex(1);
        for (int v = userMin; v <= userMax; ++v) {
            w_.list->addItem(tr("User ") + QString::number(v - userMin + 1));
            rowValues_.append(v);
        }
    } else {
        w_.list->addItem(tr("No Type"));
        rowValues_.append(kNoType);
    }
    if (const int row = rowValues_.rowOf(value); row >= 0)
        w_.list->setCurrentRow(row);
    updateFromList();
}

void ArpSelectDialog::selectVoice(int)
{
    updateFromList();
}

void ArpSelectDialog::updateFromList()
{
    if (const auto value = rowValues_.valueAt(w_.list->currentRow()))
        setArpValue(*value);
}

void ArpSelectDialog::setArpValue(int value)
{
    if (const auto address = firstParameterAddress(memapi(), paramPath()))
        memapi()->MAPI_setValue(address->hi, address->lo, address->mid, value, 0, 1);
}

void ArpSelectDialog::getArpValue(int& value, int& minVal, int& maxVal)
{
    const auto address = firstParameterAddress(memapi(), paramPath());
    if (!address)
        return;
    value = memapi()->MAPI_getValue(address->hi, address->lo, address->mid, 0, nullptr);
    minVal = memapi()->MAPI_minValue(address->hi, address->lo, address->mid, nullptr);
    maxVal = memapi()->MAPI_maxValue(address->hi, address->lo, address->mid, nullptr);
}

void ArpSelectDialog::accept()
{
    updateFromList();
    DialogForm::accept();
}

void ArpSelectDialog::reject()
{
    setArpValue(valueAtOpening_);
    DialogForm::reject();
}

void ArpSelectDialog::languageChange()
{
    setWindowTitle(tr("Arp Select"));
    w_.textLabel1->setText(tr("Bank:"));
    w_.BankCombo->clear();
    w_.BankCombo->addItem(tr("Preset"));
    w_.BankCombo->addItem(tr("User"));
    w_.MonitorCheck->setText(tr("Monitor"));
    w_.OKButton->setText(tr("OK"));
    w_.CancelButton->setText(tr("Cancel"));
}
