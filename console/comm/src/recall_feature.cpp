/*
 * Translates each kind of job into the matching send or request call of the memory object, with
 * the owner as receiver of the progress where the call takes one. The result is true even without
 * a memory object, so it does not show that anything was sent.
 */
#include "comm/recall_feature.h"

#include "comm/IRecallMemory.h"
#include "comm/RecallLogic.h"
#include "comm/recall_current_voice.h"
#include "comm/recall_footer.h"
#include "comm/recall_header.h"
#include "comm/recall_multi.h"
#include "comm/recall_voice_bank.h"

#include <algorithm>

// An interval of 200 becomes 127 and a negative one 0, so -1 is left to mean the plain request
// form.
int recall_feature::requestExtra(int interval)
{
    // The special form sends the interval as a MIDI data byte, so it cannot pass 7F.
    if (!RecallLogic::specialRequest)
        return -1;
    return std::clamp(interval, 0, 0x7F);
}

bool recall_multi::execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval)
{
    if (!memory)
        return true;
    if (upload)
        memory->sendMultiBulk(owner);
    else
        memory->requestMultiBulk(owner, requestExtra(interval));
    return true;
}

bool recall_current_voice::execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval)
{
    if (!memory)
        return true;
    if (upload)
        memory->sendCurrentVoice(owner);
    else
        memory->requestCurrentVoiceBulk(owner, requestExtra(interval));
    return true;
}

bool recall_voice_bank::execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval)
{
    if (!memory)
        return true;
    if (upload)
        memory->sendUserVoiceBulk(m_bank, owner);
    else
        memory->requestUserVoiceBulk(m_bank, owner, requestExtra(interval));
    return true;
}

// Does nothing on a download. It passes no receiver, unlike the footer.
bool recall_header::execute(IRecallMemory* memory, bool upload, RecallLogic*, int)
{
    if (memory && upload)
        memory->sendMultipleHeader();
    return true;
}

bool recall_footer::execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int)
{
    if (memory && upload)
        memory->sendMultipleFooter(owner);
    return true;
}
