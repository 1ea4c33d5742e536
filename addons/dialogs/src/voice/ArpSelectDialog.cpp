/*
 * Lists the values of one arpeggio parameter as a preset bank, a user bank or a single "No Type"
 * row. execute reads the current value and updateList fills the list with the bank that value
 * belongs to; selectBank reaches the same code by passing a bank's first value. The address is
 * resolved from paramPath() at each access and not stored, and without one nothing is read or
 * written.
 */
#include "voice/ArpSelectDialog.h"

#include "interfaces/IMemAPI.h"
#include "voice/OListBox.h"
#include "voice/ParameterAddress.h"

#include <QComboBox>
#include <QPushButton>

namespace {
// Both ranges include their ends and must not overlap, since updateList tells the bank from the
// value alone. The user range holds 8447 - 8192 + 1 = 256 values.
constexpr int kPresetMin = 0;
constexpr int kPresetMax = 1786;
constexpr int kUserMin = 8192;
constexpr int kUserMax = 8447;
} // namespace

ArpSelectDialog::ArpSelectDialog(QWidget* parent)
    : ValueListDialog(parent, QStringLiteral("ArpSelectDialog"), QStringLiteral("ArpSelectDialogLayout"),
                      QStringLiteral("ArpListBox"))
{
    w_.OKButton->setDefault(true);
    languageChange();
    resize(QSize(274, 328).expandedTo(minimumSizeHint()));
    // activated fires for a choice by the user and not for setCurrentIndex, so updateList can move
    // the combo box without coming back through selectBank.
    connect(w_.BankCombo, &QComboBox::activated, this, &ArpSelectDialog::selectBank);
}

// With useParameterRange() the preset and user bounds become the same pair, and updateList then
// lists everything as presets because it tests that bank first. An address is found only with a
// memory API, so memapi() is not null below the check.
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
    runModal();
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
    // Holds back the list's signals until the method returns, so that clearing, filling and
    // selecting do not look like choices by the user.
    const QSignalBlocker blocker(w_.list);
    clearList();
    const int presetMin = presetMinValue();
    const int presetMax = presetMaxValue();
    const int userMin = userMinValue();
    const int userMax = userMaxValue();
    // A value outside every range is shown as 0 in the Preset bank.
    const bool inUser = arpType >= userMin && arpType <= userMax;
    const bool inPreset = arpType >= presetMin && arpType <= presetMax;
    // With the default ranges 8200 stays and opens the user bank, 16383 stays as no type, and 5000
    // lies in neither range and becomes 0.
    const int value = (inPreset || inUser || arpType == kNoType) ? arpType : 0;
    if (inPreset || (!inUser && value != kNoType)) {
        w_.BankCombo->setCurrentIndex(0);
        if (const auto address = firstParameterAddress(memapi(), paramPath()))
            addNamedValues(*address, address->mid, presetMin, presetMax);
    } else if (inUser) {
        w_.BankCombo->setCurrentIndex(1);
        // Labels count from 1: 8192 is "User 1" and 8447 is "User 256".
        for (int v = userMin; v <= userMax; ++v)
            addRow(tr("User ") + QString::number(v - userMin + 1), v);
    } else {
        addRow(tr("No Type"), kNoType);
    }
    showValue(value);
}

void ArpSelectDialog::setArpValue(int value)
{
    if (const auto address = firstParameterAddress(memapi(), paramPath()))
        memapi()->MAPI_setValue(address->hi, address->lo, address->mid, value, 0, 1);
}

// Leaves the three arguments untouched when the address is not found, so callers must give them
// values first.
void ArpSelectDialog::getArpValue(int& value, int& minVal, int& maxVal)
{
    if (const auto address = firstParameterAddress(memapi(), paramPath()))
        readValue(*address, address->mid, value, minVal, maxVal);
}

void ArpSelectDialog::languageChange()
{
    setWindowTitle(tr("Arp Select"));
    setCommonTexts();
}
