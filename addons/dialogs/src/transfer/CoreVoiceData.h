#pragma once
// The core's voice-data interface behind a memory API: the object MAPI_qself() answers, when it
// is one; null otherwise or without a memory API.

class ICalyxVoiceData;
class IMemAPI;

ICalyxVoiceData* coreVoiceData(IMemAPI* memAPI);

// The library voice that the core's edit buffer was loaded from. A core that does not answer
// leaves it as not recorded.
struct EditBufferVoice {
    short bank = 0;
    short voice = 0;
    bool notRecorded = true;
};

EditBufferVoice editBufferVoice(ICalyxVoiceData& voiceData);
