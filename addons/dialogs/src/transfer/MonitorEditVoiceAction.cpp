/*
 * Starts monitoring the edit buffer only when the core reports a recorded library voice.
 */
#include "transfer/MonitorEditVoiceAction.h"

#include "interfaces/ICalyxVoiceData.h"
#include "transfer/CoreVoiceData.h"

bool MonitorEditVoiceAction::Transmit(IMemAPI* memAPI)
{
    ICalyxVoiceData* voiceData = coreVoiceData(memAPI);
    const EditBufferVoice recorded = voiceData ? editBufferVoice(*voiceData) : EditBufferVoice();
    // Also covers a missing core: the default EditBufferVoice has notRecorded true, so voiceData
    // is not null below.
    if (recorded.notRecorded)
        return false;
    voiceData->monitorEditBuffVoice(recorded.bank, recorded.voice);
    return true;
}
