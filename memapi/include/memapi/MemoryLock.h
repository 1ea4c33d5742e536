#pragma once
// The server's memory lock: recursive, and able to let go of every level the calling thread holds
// and take them back later, so that a caller waiting for another thread that needs the lock (the
// MIDI delivery, the GUI thread) never shuts it out.

#include <condition_variable>
#include <mutex>
#include <thread>

class MemoryLock {
public:
    void lock();
    void unlock();
    // True when the lock was taken (or taken once more by its holder).
    bool tryLock();
    // Releases every level the calling thread holds and answers how many; 0 when it holds none.
    int releaseAll();
    // Takes the lock `depth` times (nothing for 0).
    void restore(int depth);
    bool heldByCurrentThread() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread::id m_owner;
    int m_depth = 0;
};
