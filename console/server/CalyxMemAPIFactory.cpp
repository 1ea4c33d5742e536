#include "CalyxMemAPIFactory.h"

#include "CalyxIMemAPI.h"

#include <mutex>
#include <new>

namespace {

// The one factory of the process. The mutex makes racing first calls agree on one factory and
// keeps a call from reviving a factory whose last Release is deleting it.
std::mutex g_factoryMutex;
CalyxMemAPIFactory* g_factory = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) IUnknown* MemAPI_Factory()
{
    return CalyxMemAPIFactory::obtain();
}

CalyxMemAPIFactory* CalyxMemAPIFactory::obtain()
{
    std::lock_guard<std::mutex> guard(g_factoryMutex);
    if (g_factory) {
        g_factory->AddRef();
        return g_factory;
    }
    g_factory = new (std::nothrow) CalyxMemAPIFactory();
    return g_factory;
}

CalyxMemAPIFactory::~CalyxMemAPIFactory()
{
    if (g_factory == this)
        g_factory = nullptr;
}

HRESULT CalyxMemAPIFactory::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_NOINTERFACE;
    *out = nullptr;
    if (iid != IID_IMemAPI)
        return E_NOINTERFACE;
    auto* server = new (std::nothrow) CalyxIMemAPI(nullptr);
    if (!server)
        return E_NOINTERFACE;
    *out = static_cast<IMemAPI*>(server);
    return S_OK;
}

ULONG CalyxMemAPIFactory::AddRef()
{
    return static_cast<ULONG>(++m_count);
}

ULONG CalyxMemAPIFactory::Release()
{
    std::lock_guard<std::mutex> guard(g_factoryMutex);
    const LONG count = --m_count;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}
