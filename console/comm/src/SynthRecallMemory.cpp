/*
 * Passes each call of the recall interface straight on to a CSynthMemory, so that the jobs and
 * RecallLogic depend only on the interface. Nothing is checked or locked here: m_memory must point
 * to a live object, and RecallLogic holds the server's lock around its calls.
 */
#include "comm/SynthRecallMemory.h"

#include "model/CSynthMemory.h"

bool SynthRecallMemory::bulkOutName(int index, QString* out)
{
    return m_memory->bulkOutName(index, out);
}

void SynthRecallMemory::requestMultiBulk(QObject* receiver, int extra)
{
    m_memory->requestMultiBulk(receiver, extra);
}

void SynthRecallMemory::requestCurrentVoiceBulk(QObject* receiver, int extra)
{
    m_memory->requestCurrentVoiceBulk(receiver, extra);
}

void SynthRecallMemory::requestUserVoiceBulk(int bank, QObject* receiver, int extra)
{
    m_memory->requestUserVoiceBulk(bank, receiver, extra);
}

void SynthRecallMemory::requestIdentity(QObject* receiver)
{
    m_memory->requestIdentity(receiver);
}

void SynthRecallMemory::sendMultiBulk(QObject* receiver)
{
    m_memory->sendMultiBulk(receiver);
}

bool SynthRecallMemory::sendCurrentVoice(QObject* receiver)
{
    return m_memory->sendCurrentVoice(receiver);
}

void SynthRecallMemory::sendUserVoiceBulk(int bank, QObject* receiver)
{
    m_memory->sendUserVoiceBulk(bank, receiver);
}

void SynthRecallMemory::sendMultipleHeader()
{
    m_memory->sendMultipleHeader();
}

void SynthRecallMemory::sendMultipleFooter(QObject* receiver)
{
    m_memory->sendMultipleFooter(receiver);
}

// RecallLogic::timeOut() goes on ticking while this returns true; false makes it stop the pacer.
bool SynthRecallMemory::bulkTimer()
{
    return m_memory->bulkTimer();
}

void SynthRecallMemory::stopBulkRequest()
{
    m_memory->stopBulkRequest();
}
