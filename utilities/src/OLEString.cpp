/*
 * Copies text into zero-terminated buffers from the COM task allocator, and creates in-process COM
 * objects by class id. Both text overloads end in copyToTaskMemory; the caller owns the buffer and
 * frees it with CoTaskMemFree. Failure is reported as null.
 */
#include "utilities/OLEString.h"

#include "com/ClassRegistry.h"
#include "com/TaskMemory.h"

#include <cstring>
#include <string>

namespace {

OLECHAR* copyToTaskMemory(const OLECHAR* text, std::size_t length)
{
    auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc((length + 1) * sizeof(OLECHAR)));
    if (!copy)
        return nullptr;
    // A null text arrives with length 0 and gives an empty string, not null.
    if (length)
        std::memcpy(copy, text, length * sizeof(OLECHAR));
    copy[length] = 0;
    return copy;
}

} // namespace

OLECHAR* CreateOLEString(const OLECHAR* text)
{
    return copyToTaskMemory(text, text ? std::char_traits<OLECHAR>::length(text) : 0);
}

OLECHAR* CreateOLEString(const QString& text)
{
    return copyToTaskMemory(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

IUnknown* CreateIUnknown(const GUID& interfaceId, const GUID& classId)
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC, interfaceId, &object)))
        return nullptr;
    return static_cast<IUnknown*>(object);
}
