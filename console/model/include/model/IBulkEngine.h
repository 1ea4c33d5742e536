#pragma once

#include <QString>

#include <cstdint>

class QObject;
struct BULKOUTITEM;

// What the parameter maps and the memory object need of a map's bulk-dump engine. Its signals
// ("bulkRcvProgressChanged(int)", "bulkSendProgressChanged(int,int)",
// "bulkRcvErrorOccurred(int)", "identityReplyRecieved()", "bulkRecieved()") are emitted by
// signalSource() and connected by name.
class IBulkEngine {
public:
    virtual ~IBulkEngine() = default;

    virtual QObject* signalSource() = 0;
    virtual int load(const QString& fileName) = 0;

    virtual int bulkOutCount() const = 0;
    virtual void bulkOutName(QString* out, int index) const = 0;
    virtual int bulkRequestCount() const = 0;
    virtual bool getBulkOutItem(BULKOUTITEM* out, int index) const = 0;

    virtual bool sendMultiBulk() = 0;
    virtual int sendVoice(int bank, int voice) = 0;
    virtual int sendImportVoice(void* libraryFile, int bank, int voice) = 0;
    virtual int sendEditBufferVoice(int listIndex, bool secondImage, int altIndex) = 0;
    virtual int sendUserVoiceBulk(int bank) = 0;
    virtual void sendMultipleHeader() = 0;
    virtual void sendMultipleFooter() = 0;
    virtual bool sendNext() = 0;
    virtual int sendProgress() = 0;
    virtual void stop() = 0;

    virtual void requestIdentity() = 0;
    virtual void requestMultiBulk(int extra) = 0;
    virtual void requestUserVoiceBulk(int bank, int extra) = 0;
    virtual void requestPresetVoiceBulk(int index, int extra) = 0;
    virtual void requestCurrentVoiceBulk(int extra) = 0;
    // One complete system-exclusive message, F0 to F7.
    virtual void receive(const uint8_t* message, int length) = 0;

    virtual int editBufferVoiceType() const = 0;
    virtual int editBufferVoiceBank() const = 0;
    virtual int editBufferVoiceNumber() const = 0;
    virtual void setEditBufferVoice(int bank, int voice) = 0;
};
