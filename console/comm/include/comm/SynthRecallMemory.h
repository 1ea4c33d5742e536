/*
 * Adapts a CSynthMemory pointer to the IRecallMemory interface, so recall jobs can request, send,
 * pace and stop bulk transfers without depending on the concrete memory class.
 */
#pragma once

#include "comm/IRecallMemory.h"

class CSynthMemory;

// The memory object of the server as a recall uses it.
class SynthRecallMemory : public IRecallMemory {
public:
    explicit SynthRecallMemory(CSynthMemory* memory) : m_memory(memory) {}

    bool bulkOutName(int index, QString* out) override;
    void requestMultiBulk(QObject* receiver, int extra) override;
    void requestCurrentVoiceBulk(QObject* receiver, int extra) override;
    void requestUserVoiceBulk(int bank, QObject* receiver, int extra) override;
    void requestIdentity(QObject* receiver) override;
    void sendMultiBulk(QObject* receiver) override;
    bool sendCurrentVoice(QObject* receiver) override;
    void sendUserVoiceBulk(int bank, QObject* receiver) override;
    void sendMultipleHeader() override;
    void sendMultipleFooter(QObject* receiver) override;
    bool bulkTimer() override;
    void stopBulkRequest() override;

private:
    // Not owned: the implicit destructor leaves the object alone, so it must outlive this adapter.
    CSynthMemory* m_memory;
};
