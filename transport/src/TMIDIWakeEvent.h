#pragma once
// An auto-reset event private to the process: one wait returns per signal, and signals that
// arrive while nobody waits are kept as one. It starts signalled, so the first wait returns at once.

#include <atomic>
#include <condition_variable>
#include <mutex>

class TMIDIWakeEvent {
public:
    // A signal while one is pending adds nothing, so it takes no lock: the driver signals once
    // per message. The waiter clears the flag before it looks at what the signals stand for, so
    // whatever came before a signal that found the flag set is seen by that look.
    void signal()
    {
        if (signalled_.load())
            return;
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        condition_.notify_one();
    }

    void wait()
    {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [this] { return signalled_.load(); });
        signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    std::atomic<bool> signalled_{true};
};
