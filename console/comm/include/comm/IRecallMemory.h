#pragma once

#include <QString>

class QObject;

// What a recall needs of the memory object: the bulk transfers of both maps. Every transfer
// connects the bulk engine's signals by name to the slots of `receiver`
// ("onRcvProgressChanged(int)", "onSendProgressChanged(int,int)", "OnRcvErrorOccured(int)",
// "onRcvBulk()", "onRcvIdentityReply()"); `extra` is the special request form's data byte, or -1
// for the plain form.
class IRecallMemory {
public:
    virtual ~IRecallMemory() = default;

    // Name of row `index` of the voice map's bulk output list; false past its end.
    virtual bool bulkOutName(int index, QString* out) = 0;

    virtual void requestMultiBulk(QObject* receiver, int extra) = 0;
    virtual void requestCurrentVoiceBulk(QObject* receiver, int extra) = 0;
    virtual void requestUserVoiceBulk(int bank, QObject* receiver, int extra) = 0;
    virtual void requestIdentity(QObject* receiver) = 0;

    virtual void sendMultiBulk(QObject* receiver) = 0;
    virtual bool sendCurrentVoice(QObject* receiver) = 0;
    virtual void sendUserVoiceBulk(int bank, QObject* receiver) = 0;
    virtual void sendMultipleHeader() = 0;
    virtual void sendMultipleFooter(QObject* receiver) = 0;

    // Sends one queued message of each bulk engine; true while messages remain.
    virtual bool bulkTimer() = 0;
    // Stops both bulk engines and drops what they still had queued.
    virtual void stopBulkRequest() = 0;
};
