/*
 * Drains a server's queued changes on the task's thread, once at the start and again after each
 * alert, until waitForAlert answers false. Block alerts skip that queue. They run on the thread
 * that calls them.
 */
#include "CalyxMemAPITask.h"

#include "CalyxIMemAPI.h"

#include "interfaces/IMemAPI.h"

#include "utilities/NS_Utilities.h"

CalyxMemAPITask::CalyxMemAPITask(IMemAPI* server)
    : MemAPITask(server), m_drained(dynamic_cast<CalyxIMemAPI*>(server)), m_retryPause([] { NS_Utilities::milisecondDelay(1); })
{
}

void CalyxMemAPITask::run()
{
    if (!m_drained)
        return;
    do {
        m_drained->drainChanges(this);
    } while (waitForAlert());
}

void CalyxMemAPITask::alertBlock(long block)
{
    IMemAPI* api = server();
    if (!api || terminationRequested())
        return;
    // The mask comes to 0 | 1 = 1 with CalyxIMemAPI.
    const LONG mask = api->MAPI_noFlags(nullptr) | api->MAPI_serverFlag(nullptr);
    LONG flags = 0;
    unsigned char* table = nullptr;
    LONG n = api->MAPI_blockAlertInfo(block, &flags, &table);
    if (n == 0 || (flags & mask) == 0)
        return;
    while (!terminationRequested() && n > 0) {
        // `n` is lowered only once the lock is held, so a busy try repeats the same address.
        if (api->MAPI_tryLock() != 0) {
            m_retryPause();
            continue;
        }
        --n;
        unsigned char address[3] = {0, 0, 0};
        if (api->MAPI_nthAddress(block, n, address) == 0)
            alertProxy(address[0], address[2], address[1]);
        api->MAPI_lock(false);
    }
}
