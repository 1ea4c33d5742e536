#include "transport/TMIDIEventPushThread.h"

#include "transport/TMIDITransport.h"

TMIDIEventPushThread::TMIDIEventPushThread(TMIDITransport* transport)
    : transport_(transport)
{
}

void TMIDIEventPushThread::requestStop()
{
    flags_ |= kStopRequest;
}

void TMIDIEventPushThread::run()
{
    // The stop request is tested after each pass, so a stop costs one more pass.
    while (!(flags_.load() & kStopRequest)) {
        transport_->waitForWake();
        static_cast<TMIDIReaderRefConInterface*>(transport_)->read(0, nullptr, true, false);
    }
}
