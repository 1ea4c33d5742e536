/*
 * Builds the host's record of one action from a constant table. Each record starts with the
 * add-on's identity and the command flags; a search of the menu table by action id then either
 * copies a whole menu entry and ends, or falls through to a plain title and a few changes for
 * particular ids. An id found in neither keeps just the identity and the flags. No state is held
 * between calls, and the strings and key sequences are allocated anew for each record.
 */
#include "DialogsDescriptors.h"

#include "DialogsActions.h"
#include "addons/AddOnIds.h"
#include "addons/TActionDescriptor.h"
#include "addons/Translated.h"

#include <QKeySequence>
#include <QString>

namespace {

// Rows of one menu repeat its text, order and id, such as "&File", 1 and 1040. itemOrder, not the
// row's place in the table, gives the position: "Set&up..." is the third Setup row but has
// itemOrder 0.
struct MenuItem {
    int action;
    const char* title;
    const char* menu;
    std::uint16_t menuOrder;
    int menuId;
    const char* item;
    std::uint16_t itemOrder;
    int itemId;
    const char* accelerator;
    std::uint16_t flags;
};

constexpr std::uint16_t kCommand = kActionSingleInstance | kActionCommand;
constexpr std::uint16_t kFileCommand = kCommand | kActionNoLock;

// Menu texts and accelerators are translated in the context "@default" (QT_TRANSLATE_NOOP marks
// them for the translator); titles are plain.
const MenuItem kMenuItems[] = {
    {kDlgManual, "Manual", QT_TRANSLATE_NOOP("@default", "&Help"), 100, 1050, QT_TRANSLATE_NOOP("@default", "&Manual..."), 0, 1150,
     QT_TRANSLATE_NOOP("@default", "F1"), kCommand},
    {kDlgAbout, "About", "&Help", 100, 1050, QT_TRANSLATE_NOOP("@default", "&About..."), 1, 1151, "",
     kCommand | kActionSeparatorBefore},
    {kDlgReceiveVoice, "ReceiveVoice", QT_TRANSLATE_NOOP("@default", "&Setup"), 2, 1020,
     QT_TRANSLATE_NOOP("@default", "Receive Voice Bulk"), 4, 1111, "", kCommand},
    {kDlgReceiveMulti, "Receive Multi", "&Setup", 2, 1020, QT_TRANSLATE_NOOP("@default", "Receive Multi Bulk"), 2, 1109,
     QT_TRANSLATE_NOOP("@default", "Ctrl+R"), kCommand},
    {kDlgSetup, "Setup", "&Setup", 2, 1020, QT_TRANSLATE_NOOP("@default", "Set&up..."), 0, 1107, "", kCommand},
    {kDlgTransmitVoice, "TransmitVoice", "&Setup", 2, 1020, QT_TRANSLATE_NOOP("@default", "Transmit Voice Bulk..."), 3, 1110,
     "", kCommand},
    {kDlgTransmitMulti, "Transmit Multi", "&Setup", 2, 1020, QT_TRANSLATE_NOOP("@default", "Transmit Multi Bulk"), 1, 1108,
     QT_TRANSLATE_NOOP("@default", "Ctrl+T"), kCommand},
    {kDlgFileNew, "New", QT_TRANSLATE_NOOP("@default", "&File"), 1, 1040, QT_TRANSLATE_NOOP("@default", "&New"), 1, 1113,
     QT_TRANSLATE_NOOP("@default", "Ctrl+N"), kFileCommand},
    {kDlgFileOpen, "Open", "&File", 1, 1040, QT_TRANSLATE_NOOP("@default", "&Open..."), 2, 1114,
     QT_TRANSLATE_NOOP("@default", "Ctrl+O"), kFileCommand},
    {kDlgImportVoice, "Import", "&File", 1, 1040, QT_TRANSLATE_NOOP("@default", "&Import Voice..."), 3, 1115,
     QT_TRANSLATE_NOOP("@default", "Ctrl+I"), kFileCommand},
    {kDlgFileSave, "Save", "&File", 1, 1040, QT_TRANSLATE_NOOP("@default", "&Save"), 4, 1116,
     QT_TRANSLATE_NOOP("@default", "Ctrl+S"), kFileCommand},
    {kDlgFileSaveAs, "SaveAs", "&File", 1, 1040, QT_TRANSLATE_NOOP("@default", "Save &As..."), 5, 1117, "", kFileCommand},
};

// The title of an action without a menu item; null for the actions that have none.
const char* plainTitle(int action)
{
    // The range is half open: kDlgPartVoiceList + 15 is the last of its 16 ids.
    if (action >= kDlgPartVoiceList && action < kDlgPartVoiceList + 16)
        return "Part Voice";
    if (action == kDlgWaveListDrumKey || (action >= kDlgWaveListElement && action < kDlgWaveListElement + 4))
        return "Wave Select";
    // Both ends belong to the range, so an id placed between them in the enumeration gets this
    // title too.
    if (action >= kDlgAuditionPhraseNormal && action <= kDlgAuditionPhraseBoard)
        return "Phrase Select";
    switch (action) {
    case kDlgVoiceList:
        return "Voice List";
    case kDlgReceivePresetVoices:
        return "Receive Preset Voices";
    case kDlgArpSelect:
        return "Arp Select";
    case kDlgToolbar:
        return "Toolbar";
    case kDlgClose:
        return "Close";
    default:
        return nullptr;
    }
}

} // namespace

void describeDialogsAction(int actionId, TActionDescriptor& d)
{
    d.addOnId = kDialogsAddOnId;
    d.flags = kCommand;
    for (const MenuItem& item : kMenuItems) {
        if (item.action != actionId)
            continue;
        // The record receives raw pointers to new objects, and whatever its members pointed to
        // before is not freed. It must therefore come in with its defaults and be filled once.
        d.title = new QString(QString::fromLatin1(item.title));
        d.accelerator = new QKeySequence(translated(item.accelerator));
        // Both texts are translated before they are joined, so "[/]" stays the same in every
        // language; untranslated, Open gives "&File[/]&Open...".
        d.menuPath = new QString(translated(item.menu) + QStringLiteral("[/]") + translated(item.item));
        d.menuOrder = item.menuOrder;
        d.menuId = item.menuId;
        d.itemOrder = item.itemOrder;
        d.itemId = item.itemId;
        d.flags = item.flags;
        // Leaving here keeps the title and flag rules below away from menu actions.
        return;
    }
    if (const char* title = plainTitle(actionId))
        d.title = new QString(QString::fromLatin1(title));
    // The toolbar is a single instance but no command, so this replaces the default flags instead
    // of adding to them.
    if (actionId == kDlgToolbar)
        d.flags = kActionSingleInstance;
    if (actionId == kDlgClose) {
        d.flags = kFileCommand | kActionSeparatorBefore;
        d.itemOrder = 100;
    }
    if (actionId >= kDlgPartVoiceList && actionId < kDlgPartVoiceList + 16)
        d.accelerator = new QKeySequence;
}
