/*
 * Lists the named values of one wave parameter and reads or writes that parameter through the
 * core. execute() must settle the middle byte first, because reading, listing and writing all use
 * it, and then read the limits that updateList() lists between. The address is looked up from
 * paramPath() at each access.
 */
#include "voice/WaveSelectDialog.h"

#include "interfaces/ICalyxVoiceData.h"
#include "interfaces/IMemAPI.h"
#include "voice/OListBox.h"
#include "voice/ParameterAddress.h"

#include <QPushButton>

namespace {
constexpr int kElementCount = 4;
}

WaveSelectDialog::WaveSelectDialog(QWidget* parent)
    : ValueListDialog(parent, QStringLiteral("WaveSelectDialog"), QStringLiteral("WaveSelectDialogLayout"),
                      QStringLiteral("WaveListBox"))
{
    w_.OKButton->setAutoDefault(false);
    w_.CancelButton->setAutoDefault(false);
    languageChange();
    resize(QSize(263, 344).expandedTo(minimumSizeHint()));
    clearElement();
}

void WaveSelectDialog::setElement(int element)
{
    // A number outside 1 to 4 is ignored and the earlier choice stays.
    if (element >= 1 && element <= kElementCount)
        element_ = element;
}

void WaveSelectDialog::execute()
{
    if (IMemAPI* memAPI = memapi()) {
        if (element_ != 0) {
            // Elements count from 1 and the middle byte from 0, so element 3 gives 2.
            middleByte_ = element_ - 1;
        } else {
            auto* voiceData = dynamic_cast<ICalyxVoiceData*>(memAPI->MAPI_qself());
            middleByte_ = voiceData ? voiceData->getCurrDrumKeyChannel() : 0;
        }
        getWaveValue(valueAtOpening_, minimum_, maximum_);
        updateList(valueAtOpening_);
    }
    runModal();
}

void WaveSelectDialog::updateList(int waveType)
{
    if (!memapi() || !w_.list)
        return;
    // Blocked before clearing, so that neither emptying nor refilling the list emits its signals.
    const QSignalBlocker blocker(w_.list);
    clearList();
    if (const auto address = firstParameterAddress(memapi(), paramPath()))
        addNamedValues(*address, static_cast<short>(middleByte_), minimum_, maximum_);
    showValue(waveType);
}

void WaveSelectDialog::setWaveValue(int value)
{
    if (const auto address = firstParameterAddress(memapi(), paramPath()))
        memapi()->MAPI_setValue(address->hi, address->lo, static_cast<short>(middleByte_), value, 0, 1);
}

void WaveSelectDialog::getWaveValue(int& value, int& minVal, int& maxVal)
{
    // Without an address the three arguments keep the values they came with.
    if (const auto address = firstParameterAddress(memapi(), paramPath()))
        readValue(*address, static_cast<short>(middleByte_), value, minVal, maxVal);
}

void WaveSelectDialog::languageChange()
{
    setWindowTitle(tr("Wave Select"));
    setCommonTexts();
}
