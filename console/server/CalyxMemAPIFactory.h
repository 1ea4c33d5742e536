#pragma once
// The process-wide factory of memory-API servers, reached through the exported MemAPI_Factory().
// Asking it for IMemAPI makes a new server; it answers nothing else.

#include "com/IUnknown.h"

#include <atomic>

class CalyxMemAPIFactory : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    virtual ~CalyxMemAPIFactory();

    // The factory after an AddRef, made (with a count of 1) when there is none.
    static CalyxMemAPIFactory* obtain();
    LONG referenceCount() const { return m_count.load(); }

private:
    CalyxMemAPIFactory() = default;

    std::atomic<LONG> m_count{1};
};

extern "C" IUnknown* MemAPI_Factory();
