/*
 * Tests how a task thread is woken and stopped. CountingTask loops on waitForAlert() and reports
 * through two promises: waiting when its loop begins, allSeen when the counter reaches the
 * expected number. The tests wait on these instead of sleeping for a guessed time.
 */
#include "MemAPIDouble.h"

#include "memapi/MemAPITask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Drains a counter that a producer raises before each alert, as the server's task drains the
// memory's change queue.
class CountingTask : public MemAPITask {
public:
    CountingTask(IMemAPI* server, int expected) : MemAPITask(server), m_expected(expected) {}
    std::atomic<int> produced{0};
    std::promise<void> allSeen;
    std::promise<void> waiting;
    void alertBlock(long) override {}

protected:
    void run() override
    {
        bool announced = false;
        do {
            // A promise can be set only once and the loop may pass here many times, hence the
            // flag.
            if (!announced) {
                announced = true;
                waiting.set_value();
            }
            // Checked before each wait, so an alert arriving after the check still brings another
            // pass. An expected count of 0 switches the check off.
            if (m_expected > 0 && produced.load() == m_expected && !m_done) {
                m_done = true;
                allSeen.set_value();
            }
        } while (waitForAlert());
    }

private:
    int m_expected;
    bool m_done = false;
};

constexpr auto kGenerous = std::chrono::seconds(30);

TEST(MemAPITask, NoAlertOfAProducerThreadIsLost)
{
    MemAPIDouble server;
    constexpr int kChanges = 10000;
    CountingTask task(&server, kChanges);
    auto seen = task.allSeen.get_future();
    task.start();
    std::thread producer([&task] {
        for (int i = 0; i < kChanges; ++i) {
            // Raised before the alert, so the pass this alert causes sees the new count.
            ++task.produced;
            task.alert();
        }
    });
    producer.join();
    EXPECT_EQ(seen.wait_for(kGenerous), std::future_status::ready);
    task.requestTermination();
    EXPECT_TRUE(task.wait(30000));
}

TEST(MemAPITask, TerminationWakesASleepingTaskAtOnce)
{
    MemAPIDouble server;
    CountingTask task(&server, 0);
    auto waiting = task.waiting.get_future();
    task.start();
    waiting.wait();
    const auto before = std::chrono::steady_clock::now();
    task.requestTermination();
    EXPECT_TRUE(task.wait(30000));
    // Well below the 30 seconds that wait() allows, so a task that wakes late fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_TRUE(task.terminationRequested());
}

TEST(MemAPITask, StoppingThroughTheServerEndsAndDeletesTheTask)
{
    MemAPIDouble server;
    auto* task = new CountingTask(&server, 0);
    auto waiting = task->waiting.get_future();
    server.setTask(task);
    task->start();
    waiting.wait();
    // The test must not touch or delete the task after this; the server has deleted it.
    server.stopTask(30000);
    EXPECT_EQ(server.MAPI_notificationTask(nullptr), nullptr);
}

} // namespace
