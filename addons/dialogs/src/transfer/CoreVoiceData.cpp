/*
 * Finds the core's voice data and reads the edit buffer's origin, with the struct's defaults
 * standing when the call writes nothing.
 */
#include "transfer/CoreVoiceData.h"

#include "interfaces/ICalyxVoiceData.h"
#include "interfaces/IMemAPI.h"

#include <QObject>

ICalyxVoiceData* coreVoiceData(IMemAPI* memAPI)
{
    return memAPI ? dynamic_cast<ICalyxVoiceData*>(memAPI->MAPI_qself()) : nullptr;
}

EditBufferVoice editBufferVoice(ICalyxVoiceData& voiceData)
{
    EditBufferVoice recorded;
    voiceData.getEditBufferVoice(recorded.bank, recorded.voice, recorded.notRecorded);
    return recorded;
}
