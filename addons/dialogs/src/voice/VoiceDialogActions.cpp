/*
 * Turns an action number into a newly created dialog, ready for its caller to run. Blocks of
 * consecutive numbers cover the parts, the arpeggio selections and the elements, and the offset
 * within a block picks the target; the remaining actions match single numbers. The list and wave
 * dialogs are told which parameter they edit by an address string, while the part and element
 * dialogs get their target through a setter after construction.
 */
#include "voice/VoiceDialogActions.h"

#include "DialogsActions.h"
#include "addons/Translated.h"
#include "voice/ListSelectIEditorExtensions.h"
#include "voice/StoreDialog.h"
#include "voice/VoiceList.h"
#include "voice/VoiceListCategory.h"
#include "voice/WaveListIEditorExtensions.h"

namespace {

constexpr int kParts = 16;
constexpr int kArpSelectSFCount = 5;
constexpr int kElementCount = 4;

} // namespace

QWidget* createVoiceDialog(int actionId, IGenericEditorPluginInterface* addOn, IClientServices* services,
                           QWidget* parent)
{
    // The offset is passed on counted from 0: kDlgPartVoiceList + 3 gives channel 3, and the last
    // one accepted is 15.
    if (actionId >= kDlgPartVoiceList && actionId < kDlgPartVoiceList + kParts) {
        auto* dialog = new DialogsIEditorExtensions<VoiceList>(addOn, services, parent);
        dialog->setChannel(actionId - kDlgPartVoiceList);
        return dialog;
    }
    if (actionId == kDlgArpSelect)
        return new ListSelectIEditorExtensions(addOn, services, parent, QStringLiteral("00kCommon/kCommARPType"),
                                               false, translated("Arp Select Dialog"));
    // The parameter names count from 1, so kDlgArpSelectSF + 2 opens the dialog on
    // kCommARPSF3Type, and the five actions cover SF1 to SF5.
    if (actionId >= kDlgArpSelectSF && actionId < kDlgArpSelectSF + kArpSelectSFCount)
        return new ListSelectIEditorExtensions(
            addOn, services, parent,
            QStringLiteral("00kCommon/kCommARPSF%1Type").arg(actionId - kDlgArpSelectSF + 1), false,
            translated("Arp Select Dialog"));
    switch (actionId) {
    case kDlgVoiceList:
        return new DialogsIEditorExtensions<VoiceListCategory>(addOn, services, parent);
    case kDlgStore:
        return new DialogsIEditorExtensions<StoreDialog>(addOn, services, parent);
    case kDlgAuditionPhraseNormal:
        return new ListSelectIEditorExtensions(addOn, services, parent,
                                               QStringLiteral("00kNormalAudition/kNrmAudPhraseNumber"), true,
                                               translated("Audition Phrase List"));
    case kDlgAuditionPhraseDrum:
        return new ListSelectIEditorExtensions(addOn, services, parent,
                                               QStringLiteral("00kDrumAudition/kDrmAudPhraseNumber"), true,
                                               translated("Audition Phrase List"));
    case kDlgAuditionPhraseBoard:
        return new ListSelectIEditorExtensions(addOn, services, parent,
                                               QStringLiteral("00kPluginAudition/kBrdAudPhraseNumber"), true,
                                               translated("Audition Phrase List"));
    case kDlgWaveListDrumKey:
        return new WaveListIEditorExtensions(addOn, services, parent, QStringLiteral("FEkDrumKey/kDrmKeyWaveNumber"));
    default:
        break;
    }
    // All four elements share one address string, so setElement() has to tell them apart. It
    // counts from 1, unlike setChannel() above: the first action gives element 1, the last element
    // 4.
    if (actionId >= kDlgWaveListElement && actionId < kDlgWaveListElement + kElementCount) {
        auto* dialog = new WaveListIEditorExtensions(addOn, services, parent,
                                                     QStringLiteral("FEkNormalElement/kNrmElmWaveNumber"));
        dialog->setElement(actionId - kDlgWaveListElement + 1);
        return dialog;
    }
    // Reached for an action outside the ranges and cases above; the caller has to check for null.
    return nullptr;
}
