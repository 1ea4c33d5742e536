#pragma once
// An auto-reset event private to the process: one wait returns per signal, and signals that
// arrive while nobody waits are kept as one. It starts signalled, so the first wait returns at once.

#include <condition_variable>
#include <mutex>

class TMIDIWakeEvent {
public:
    void signal()
    {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        condition_.notify_one();
    }

    void wait()
    {
        std::unique_lock lock(mutex_);
        condition_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool signalled_ = true;
};
