#pragma once

class IRecallMemory;
class QObject;

// What a recall needs of the memory-API server that runs it.
class IRecallServer {
public:
    virtual ~IRecallServer() = default;

    // The server's memory object; null when it has none.
    virtual IRecallMemory* recallMemory() = 0;

    // Connects (true) or disconnects `signal` of `sender` to the slot `slot` of the server's Qt
    // facade; both texts carry Qt's "1"/"2" prefixes.
    virtual void MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect) = 0;

    // Refreshes every observer of the server; called on the GUI thread.
    virtual void updateAllObservers() = 0;

    // The server's recursive memory lock. Every call into the memory object runs under it.
    virtual void MAPI_lock() = 0;
    virtual void MAPI_unlock() = 0;
    // Lets go of the lock as often as the calling thread holds it and answers how often that
    // was; restoreLock takes it that often again. A caller that waits for another thread uses
    // them, so that the thread delivering MIDI (which needs the lock) is never shut out.
    virtual int releaseLock() = 0;
    virtual void restoreLock(int depth) = 0;
};
