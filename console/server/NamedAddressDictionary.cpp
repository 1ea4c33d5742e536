/*
 * Maps a group name and a parameter name to an address code, a low byte and a size, from constant
 * tables that each end with a null name. The single dictionary object maps group names to tables;
 * the first acquire builds it and it stays until the process ends. Acquire and release change only
 * a use count and a pointer, both under one mutex, and bound() gives that pointer while the count
 * is above 0. A user therefore acquires, takes bound(), looks up without a lock, and releases once
 * for each acquire.
 */
#include "NamedAddressDictionary.h"

#include <mutex>

namespace {

// The multi's parameter groups. kCommon and kEditorSwitches mix codes: the master volume lives in
// block 00 of its own, and the editor switches are the memory's part-switch (1) and receive-bit (2)
// pseudo addresses.
const NamedAddressParameter kCommonTable[] = {
    {"kCommMasterVol", 0x0000, 0x00, 1},
    {"kCommMultiName1", 0x3600, 0x00, 1},
    {"kCommMultiName2", 0x3600, 0x01, 1},
    {"kCommMultiName3", 0x3600, 0x02, 1},
    {"kCommMultiName4", 0x3600, 0x03, 1},
    {"kCommMultiName5", 0x3600, 0x04, 1},
    {"kCommMultiName6", 0x3600, 0x05, 1},
    {"kCommMultiName7", 0x3600, 0x06, 1},
    {"kCommMultiName8", 0x3600, 0x07, 1},
    {"kCommMultiName9", 0x3600, 0x08, 1},
    {"kCommMultiName10", 0x3600, 0x09, 1},
    {"kCommARPMIDISw", 0x3600, 0x11, 1},
    {"kCommARPMIDICh", 0x3600, 0x12, 1},
    {"kCommARPType", 0x3600, 0x14, 1},
    {"kCommARPSw", 0x3600, 0x16, 1},
    {"kCommARPHold", 0x3600, 0x17, 1},
    {"kCommARPUnitMulti", 0x3600, 0x18, 1},
    {"kCommARPNoteLmtLo", 0x3600, 0x19, 1},
    {"kCommARPNoteLmtHi", 0x3600, 0x1A, 1},
    {"kCommARPVeloLmtLo", 0x3600, 0x1B, 1},
    {"kCommARPVeloLmtHi", 0x3600, 0x1C, 1},
    {"kCommARPKeyMode", 0x3600, 0x1D, 1},
    {"kCommARPVeloMode", 0x3600, 0x1E, 1},
    {"kCommARPChangeTiming", 0x3600, 0x1F, 1},
    {"kCommARPQuantValue", 0x3600, 0x20, 1},
    {"kCommARPQuantStrength", 0x3600, 0x21, 1},
    {"kCommARPVeloRate", 0x3600, 0x22, 1},
    {"kCommARPGateRate", 0x3600, 0x24, 1},
    {"kCommARPSwing", 0x3600, 0x26, 1},
    {"kCommARPTempo", 0x3600, 0x28, 1},
    {"kCommARPSF1Type", 0x3600, 0x2A, 1},
    {"kCommARPSF2Type", 0x3600, 0x2C, 1},
    {"kCommARPSF3Type", 0x3600, 0x2E, 1},
    {"kCommARPSF4Type", 0x3600, 0x30, 1},
    {"kCommARPSF5Type", 0x3600, 0x32, 1},
    {"kCommKnobA", 0x3600, 0x3E, 1},
    {"kCommKnobB", 0x3600, 0x3F, 1},
    {"kCommEQLoGain", 0x3600, 0x41, 1},
    {"kCommEQLoMidGain", 0x3600, 0x42, 1},
    {"kCommEQHiMidGain", 0x3600, 0x43, 1},
    {"kCommEQHiGain", 0x3600, 0x44, 1},
    {"kCommAssign1", 0x3600, 0x45, 1},
    {"kCommAssign2", 0x3600, 0x46, 1},
    {"kCommAssign1CtrlNo", 0x3600, 0x58, 1},
    {"kCommAssign2CtrlNo", 0x3600, 0x59, 1},
    {"kCommBCCtrlNo", 0x3600, 0x5A, 1},
    {"kCommFC2CtrlNo", 0x3600, 0x5B, 1},
    {"kCommFC1CtrlNo", 0x3600, 0x5C, 1},
    {"kCommRBCtrlNo", 0x3600, 0x5E, 1},
    {"kCommInsertPartSw", 0x3600, 0x60, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// The code is above 0xFF, so it holds two address bytes: 0x3601 is high 0x36 and middle 0x01.
// Parameter n lies at lo 2n, which puts kRevParam16 at 0x20; the odd offsets between the
// parameters have no name here.
const NamedAddressParameter kCommonReverbTable[] = {
    {"kRevType", 0x3601, 0x00, 1},
    {"kRevParam1", 0x3601, 0x02, 1},
    {"kRevParam2", 0x3601, 0x04, 1},
    {"kRevParam3", 0x3601, 0x06, 1},
    {"kRevParam4", 0x3601, 0x08, 1},
    {"kRevParam5", 0x3601, 0x0A, 1},
    {"kRevParam6", 0x3601, 0x0C, 1},
    {"kRevParam7", 0x3601, 0x0E, 1},
    {"kRevParam8", 0x3601, 0x10, 1},
    {"kRevParam9", 0x3601, 0x12, 1},
    {"kRevParam10", 0x3601, 0x14, 1},
    {"kRevParam11", 0x3601, 0x16, 1},
    {"kRevParam12", 0x3601, 0x18, 1},
    {"kRevParam13", 0x3601, 0x1A, 1},
    {"kRevParam14", 0x3601, 0x1C, 1},
    {"kRevParam15", 0x3601, 0x1E, 1},
    {"kRevParam16", 0x3601, 0x20, 1},
    {"kRevReturn", 0x3601, 0x22, 1},
    {"kRevPan", 0x3601, 0x23, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// Laid out as the reverb table under middle byte 0x02, with one more entry at 0x24 after the pan.
const NamedAddressParameter kCommonChorusTable[] = {
    {"kChoType", 0x3602, 0x00, 1},
    {"kChoParam1", 0x3602, 0x02, 1},
    {"kChoParam2", 0x3602, 0x04, 1},
    {"kChoParam3", 0x3602, 0x06, 1},
    {"kChoParam4", 0x3602, 0x08, 1},
    {"kChoParam5", 0x3602, 0x0A, 1},
    {"kChoParam6", 0x3602, 0x0C, 1},
    {"kChoParam7", 0x3602, 0x0E, 1},
    {"kChoParam8", 0x3602, 0x10, 1},
    {"kChoParam9", 0x3602, 0x12, 1},
    {"kChoParam10", 0x3602, 0x14, 1},
    {"kChoParam11", 0x3602, 0x16, 1},
    {"kChoParam12", 0x3602, 0x18, 1},
    {"kChoParam13", 0x3602, 0x1A, 1},
    {"kChoParam14", 0x3602, 0x1C, 1},
    {"kChoParam15", 0x3602, 0x1E, 1},
    {"kChoParam16", 0x3602, 0x20, 1},
    {"kChoReturn", 0x3602, 0x22, 1},
    {"kChoPan", 0x3602, 0x23, 1},
    {"kChoChoToRev", 0x3602, 0x24, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// Band n starts at lo 4(n - 1) with its gain, then frequency and Q, so kEQGain5 is at 0x10. The
// fourth place of a band is named for bands 1 and 5 only, which is why 0x07, 0x0B and 0x0F are
// absent.
const NamedAddressParameter kCommonEQTable[] = {
    {"kEQGain1", 0x3610, 0x00, 1},
    {"kEQFreq1", 0x3610, 0x01, 1},
    {"kEQQ1", 0x3610, 0x02, 1},
    {"kEQShape1", 0x3610, 0x03, 1},
    {"kEQGain2", 0x3610, 0x04, 1},
    {"kEQFreq2", 0x3610, 0x05, 1},
    {"kEQQ2", 0x3610, 0x06, 1},
    {"kEQGain3", 0x3610, 0x08, 1},
    {"kEQFreq3", 0x3610, 0x09, 1},
    {"kEQQ3", 0x3610, 0x0A, 1},
    {"kEQGain4", 0x3610, 0x0C, 1},
    {"kEQFreq4", 0x3610, 0x0D, 1},
    {"kEQQ4", 0x3610, 0x0E, 1},
    {"kEQGain5", 0x3610, 0x10, 1},
    {"kEQFreq5", 0x3610, 0x11, 1},
    {"kEQQ5", 0x3610, 0x12, 1},
    {"kEQShape5", 0x3610, 0x13, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// Type and parameters use the same offsets as the reverb table; 0x22 holds the switch here instead
// of a return level.
const NamedAddressParameter kCommonMasterEFTable[] = {
    {"kMasterEFType", 0x3611, 0x00, 1},
    {"kMasterEFParam1", 0x3611, 0x02, 1},
    {"kMasterEFParam2", 0x3611, 0x04, 1},
    {"kMasterEFParam3", 0x3611, 0x06, 1},
    {"kMasterEFParam4", 0x3611, 0x08, 1},
    {"kMasterEFParam5", 0x3611, 0x0A, 1},
    {"kMasterEFParam6", 0x3611, 0x0C, 1},
    {"kMasterEFParam7", 0x3611, 0x0E, 1},
    {"kMasterEFParam8", 0x3611, 0x10, 1},
    {"kMasterEFParam9", 0x3611, 0x12, 1},
    {"kMasterEFParam10", 0x3611, 0x14, 1},
    {"kMasterEFParam11", 0x3611, 0x16, 1},
    {"kMasterEFParam12", 0x3611, 0x18, 1},
    {"kMasterEFParam13", 0x3611, 0x1A, 1},
    {"kMasterEFParam14", 0x3611, 0x1C, 1},
    {"kMasterEFParam15", 0x3611, 0x1E, 1},
    {"kMasterEFParam16", 0x3611, 0x20, 1},
    {"kMasterEFSw", 0x3611, 0x22, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// Code 0x0037 is not above 0xFF, so it is a high byte alone and the parser takes the middle byte
// from the part digits of the text: "03kMixPart/kPartVolume" becomes 0x37, 3, 0x0D. Writing the
// code as 0x3700 would fix the middle byte at 0 and lose the part.
const NamedAddressParameter kMixPartTable[] = {
    {"kPartBankSelMSB", 0x0037, 0x00, 1},
    {"kPartBankSelLSB", 0x0037, 0x01, 1},
    {"kPartPrgNo", 0x0037, 0x02, 1},
    {"kPartRcvCh", 0x0037, 0x03, 1},
    {"kPartPartMode", 0x0037, 0x04, 1},
    {"kPartVeloLmtLo", 0x0037, 0x05, 1},
    {"kPartVeloLmtHi", 0x0037, 0x06, 1},
    {"kPartNoteLmtLo", 0x0037, 0x07, 1},
    {"kPartNoteLmtHi", 0x0037, 0x08, 1},
    {"kPartPBRngUp", 0x0037, 0x09, 1},
    {"kPartPBRngLo", 0x0037, 0x0A, 1},
    {"kPartVeloSnsDepth", 0x0037, 0x0B, 1},
    {"kPartVeloSnsOfst", 0x0037, 0x0C, 1},
    {"kPartVolume", 0x0037, 0x0D, 1},
    {"kPartPan", 0x0037, 0x0E, 1},
    {"kPartDetune", 0x0037, 0x10, 1},
    {"kPartRevSend", 0x0037, 0x12, 1},
    {"kPartChoSend", 0x0037, 0x13, 1},
    {"kPartDryLevel", 0x0037, 0x15, 1},
    {"kPartNoteShift", 0x0037, 0x16, 1},
    {"kPartCutoff", 0x0037, 0x17, 1},
    {"kPartResonance", 0x0037, 0x18, 1},
    {"kPartPortamentoSw", 0x0037, 0x1A, 1},
    {"kPartPortamentoTime", 0x0037, 0x1B, 1},
    {"kPartPortamentoMode", 0x0037, 0x1C, 1},
    {"kPartOutputSel", 0x0037, 0x1E, 1},
    {"kPartRcvSw1", 0x0037, 0x1F, 1},
    {"kPartRcvSw2", 0x0037, 0x20, 1},
    {"kPartRcvSw3", 0x0037, 0x21, 1},
    {"kPartAEGDecay2Lvl", 0x0037, 0x22, 1},
    {"kPartAEGAttackTime", 0x0037, 0x23, 1},
    {"kPartVoicePanSw", 0x0037, 0x24, 1},
    {"kPartAEGDecay2Time", 0x0037, 0x25, 1},
    {"kPartAEGReleaseTime", 0x0037, 0x26, 1},
    {"kPartFEGDecay2Lvl", 0x0037, 0x27, 1},
    {"kPartFEGAttackTime", 0x0037, 0x28, 1},
    {"kPartFEGDecay2Time", 0x0037, 0x2A, 1},
    {"kPartFEGReleaseTime", 0x0037, 0x2B, 1},
    {"kPartFEGDepth", 0x0037, 0x2C, 1},
    {"kPartEQLoFreq", 0x0037, 0x2E, 1},
    {"kPartEQLoGain", 0x0037, 0x30, 1},
    {"kPartEQMidFreq", 0x0037, 0x32, 1},
    {"kPartEQMidGain", 0x0037, 0x34, 1},
    {"kPartEQResonance", 0x0037, 0x35, 1},
    {"kPartEQHiFreq", 0x0037, 0x36, 1},
    {"kPartEQHiGain", 0x0037, 0x38, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// Codes 1 and 2 are high bytes alone as well, so these switches exist once per part and the part
// digits choose which. Rows may stand in any order after the first, since a look-up goes by name.
const NamedAddressParameter kEditorSwitchesTable[] = {
    {"kPartMute", 0x0001, 0x00, 1},
    {"kPartSolo", 0x0001, 0x01, 1},
    {"kPartInsert", 0x0001, 0x02, 1},
    {"kPartArpeggioSw", 0x0002, 0x01, 1},
    {"kPartControlSw", 0x0002, 0x02, 1},
    {"kPartBankSw", 0x0002, 0x03, 1},
    {"kPartProgramSw", 0x0002, 0x04, 1},
    {"kPartAfterTouchSw", 0x0002, 0x05, 1},
    {"kPartPitchBendSw", 0x0002, 0x06, 1},
    {"kPartVolSw", 0x0002, 0x08, 1},
    {"kPartPanSw", 0x0002, 0x09, 1},
    {"kPartSustnSw", 0x0002, 0x0B, 1},
    {"kPartModSw", 0x0002, 0x0D, 1},
    {"kPartFootCtrl1Sw", 0x0002, 0x12, 1},
    {"kPartFootCtrl2Sw", 0x0002, 0x10, 1},
    {"kPartFootSwitchSw", 0x0002, 0x11, 1},
    {"kPartBreathSw", 0x0002, 0x13, 1},
    {"kPartAssign1Sw", 0x0002, 0x14, 1},
    {"kPartAssign2Sw", 0x0002, 0x15, 1},
    {"kPartRibbonSw", 0x0002, 0x16, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};
// The edit buffers' voice names as the multi map holds them (the current-voice receive writes
// there): character n of a normal voice, a drum kit and a board voice, for the voice-name
// notifiers of the voice data operations.
const NamedAddressParameter kNormalCommonExtraTable[] = {
    {"kNrmComVoiceName1", 0x3000, 0x00, 1},
    {"kNrmComVoiceName2", 0x3000, 0x01, 1},
    {"kNrmComVoiceName3", 0x3000, 0x02, 1},
    {"kNrmComVoiceName4", 0x3000, 0x03, 1},
    {"kNrmComVoiceName5", 0x3000, 0x04, 1},
    {"kNrmComVoiceName6", 0x3000, 0x05, 1},
    {"kNrmComVoiceName7", 0x3000, 0x06, 1},
    {"kNrmComVoiceName8", 0x3000, 0x07, 1},
    {"kNrmComVoiceName9", 0x3000, 0x08, 1},
    {"kNrmComVoiceName10", 0x3000, 0x09, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// Same offsets as the normal voice's name under high byte 0x40: character n is at lo n - 1, so the
// tenth is at 0x09. The code also fixes the middle byte at 0, so part digits in a named address
// have no effect on it.
const NamedAddressParameter kDrumCommonExtraTable[] = {
    {"kDrmComVoiceName1", 0x4000, 0x00, 1},
    {"kDrmComVoiceName2", 0x4000, 0x01, 1},
    {"kDrmComVoiceName3", 0x4000, 0x02, 1},
    {"kDrmComVoiceName4", 0x4000, 0x03, 1},
    {"kDrmComVoiceName5", 0x4000, 0x04, 1},
    {"kDrmComVoiceName6", 0x4000, 0x05, 1},
    {"kDrmComVoiceName7", 0x4000, 0x06, 1},
    {"kDrmComVoiceName8", 0x4000, 0x07, 1},
    {"kDrmComVoiceName9", 0x4000, 0x08, 1},
    {"kDrmComVoiceName10", 0x4000, 0x09, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// The board voice's name, again with character n at lo n - 1, under high byte 0x50.
const NamedAddressParameter kPluginCommonExtraTable[] = {
    {"kBrdComVoiceName1", 0x5000, 0x00, 1},
    {"kBrdComVoiceName2", 0x5000, 0x01, 1},
    {"kBrdComVoiceName3", 0x5000, 0x02, 1},
    {"kBrdComVoiceName4", 0x5000, 0x03, 1},
    {"kBrdComVoiceName5", 0x5000, 0x04, 1},
    {"kBrdComVoiceName6", 0x5000, 0x05, 1},
    {"kBrdComVoiceName7", 0x5000, 0x06, 1},
    {"kBrdComVoiceName8", 0x5000, 0x07, 1},
    {"kBrdComVoiceName9", 0x5000, 0x08, 1},
    {"kBrdComVoiceName10", 0x5000, 0x09, 1},
    {nullptr, 0xFFFF, 0xFF, 0},
};

// Guards the use count and the bound pointer. As a local static it is built on the first call, so
// code that runs during static initialisation can already lock it.
std::mutex& useMutex()
{
    static std::mutex mutex;
    return mutex;
}
// Number of acquires not yet released; it does not go below 0.
int g_useCount = 0;
// Whenever the mutex is free, this is non-null exactly while the use count is above 0.
const NamedAddressDictionary* g_bound = nullptr;

} // namespace

// The map stores views of string literals and pointers to the static tables, so it owns and copies
// none of them. A group added here needs a name and a table that live as long as the process, and
// the table needs a real first row and a null-name last row.
NamedAddressDictionary::NamedAddressDictionary()
    : m_groups{
          {"kCommon", kCommonTable},
          {"kCommonReverb", kCommonReverbTable},
          {"kCommonChorus", kCommonChorusTable},
          {"kCommonEQ", kCommonEQTable},
          {"kCommonMasterEF", kCommonMasterEFTable},
          {"kMixPart", kMixPartTable},
          {"kEditorSwitches", kEditorSwitchesTable},
          {"kNormalCommonExtra", kNormalCommonExtraTable},
          {"kDrumCommonExtra", kDrumCommonExtraTable},
          {"kPluginCommonExtra", kPluginCommonExtraTable},
      }
{
}

// Building is separate from binding: the object outlives the last release, so a pointer taken from
// bound() earlier does not dangle, and a later acquire binds the same object again.
const NamedAddressDictionary& NamedAddressDictionary::instance()
{
    static const NamedAddressDictionary dictionary;
    return dictionary;
}

// The first call binds the dictionary and answers 1, a second answers 2 and leaves the binding as
// it is.
int NamedAddressDictionary::acquire()
{
    std::lock_guard<std::mutex> guard(useMutex());
    // Bound before the count rises and under the same lock, so no other thread can see a count
    // above 0 with a null pointer.
    if (!g_bound)
        g_bound = &instance();
    return ++g_useCount;
}

int NamedAddressDictionary::release()
{
    std::lock_guard<std::mutex> guard(useMutex());
    // A release without an acquire answers 0 and changes nothing. Counting down to -1 instead
    // would let the next acquire answer 0 although the dictionary is in use.
    if (g_useCount == 0)
        return 0;
    // Only the last user unbinds: from 2 the count goes to 1 and the pointer stays, from 1 it goes
    // to 0 and the pointer is cleared.
    if (--g_useCount == 0)
        g_bound = nullptr;
    return g_useCount;
}

// The count as it was under the lock; another thread may change it before the caller looks at the
// answer.
int NamedAddressDictionary::useCount()
{
    std::lock_guard<std::mutex> guard(useMutex());
    return g_useCount;
}

// The lock covers reading the pointer, not its later use. A caller that needs the dictionary to
// remain bound must hold its own acquire.
const NamedAddressDictionary* NamedAddressDictionary::bound()
{
    std::lock_guard<std::mutex> guard(useMutex());
    return g_bound;
}

// Finds the group in the map, then walks its table row by row, and returns a copy of the row. For
// example "kCommonEQ" with "kEQGain2" gives code 0x3610, lo 0x04, size 1.
std::optional<NamedAddressParameter> NamedAddressDictionary::lookup(std::string_view group,
                                                                    std::string_view parameter) const
{
    // The map compares views by length and bytes, so the names need no terminating null and no
    // string is built for the search.
    const auto found = m_groups.find(group);
    if (found == m_groups.end())
        return std::nullopt;
    const NamedAddressParameter* table = found->second;
    // Each table has a real row before its end row, so this never hands out the end marker with
    // its null name. The first row is thus part of the behaviour: "kMixPart" alone means
    // kPartBankSelMSB, and moving another row to the top would change that.
    if (parameter.empty())
        return table[0];
    // Only the null name stops the walk; the 0xFFFF and 0xFF beside it are not tested. A table
    // without that row would be read past its end.
    for (const NamedAddressParameter* entry = table; entry->name; ++entry) {
        // Whole names are compared, so "kRevParam1" does not match kRevParam10.
        if (parameter == entry->name)
            return *entry;
    }
    // A missing parameter in a known group gets the same answer as an unknown group; the caller
    // cannot tell them apart.
    return std::nullopt;
}
