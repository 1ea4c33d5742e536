#pragma once
// The voice banks as the control surface steps through them: banks in list order, each with its
// bank select bytes, short name and voices.

#include <QString>

class IRemoteVoiceList {
public:
    virtual ~IRemoteVoiceList() = default;
    virtual int bankCount() const = 0;
    // List position of the bank selected by (msb, lsb); -1 when the list has none.
    virtual int bankPosition(int msb, int lsb) const = 0;
    virtual bool bankSelect(int position, int* msb, int* lsb) const = 0;
    virtual QString bankName(int position) const = 0;
    virtual int voiceCount(int position) const = 0;
    virtual QString voiceName(int position, int program) const = 0;
};
