/*
 * Asks the core to monitor the edit buffer's library voice; notRecorded is not checked, so only a
 * missing voice-data interface makes Transmit answer false.
 */
#include "transfer/MonitorVoiceAction.h"

#include "interfaces/ICalyxVoiceData.h"
#include "transfer/CoreVoiceData.h"

bool MonitorVoiceAction::Transmit(IMemAPI* memAPI)
{
    ICalyxVoiceData* voiceData = coreVoiceData(memAPI);
    if (!voiceData)
        return false;
    const EditBufferVoice recorded = editBufferVoice(*voiceData);
    voiceData->monitorVoice(recorded.bank, recorded.voice);
    return true;
}
