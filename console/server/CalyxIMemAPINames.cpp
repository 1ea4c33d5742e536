// Named addresses: the parser slot, the instance count and the name-list resolver.

#include "CalyxIMemAPI.h"

#include "NamedAddressDictionary.h"
#include "NamedAddressParser.h"

#include "memapi/AddressList.h"

#include <QString>

#include <algorithm>
#include <mutex>
#include <string_view>

namespace {

constexpr short kInstanceCount = 73;

} // namespace

short CalyxIMemAPI::MAPI_instanceCount(short, LONG* err)
{
    if (err)
        *err = 0;
    std::lock_guard<MemoryLock> guard(memoryLock());
    return kInstanceCount;
}

LONG CalyxIMemAPI::MAPI_parseNamedAddress(MAPI_AddressList* out, const QString& namedAddress)
{
    if (!out)
        return 0;
    MAPI_freeAddressList(out);
    const std::vector<MAPI_AddressEntry> entries =
        parseNamedAddress(namedAddress, NamedAddressDictionary::bound(), MAPI_instanceCount(0, nullptr));
    if (MAPI_AddressEntry* array = MAPI_allocateAddressList(out, static_cast<int>(entries.size())))
        std::copy(entries.begin(), entries.end(), array);
    return 0;
}

// Only the first name of the list is resolved: nothing in the editor calls this slot, and what it
// should do with the names after the first was never settled.
HRESULT CalyxIMemAPI::MAPI_resolveNamedAddresses(MAPI_NamedAddressEntry* names)
{
    if (!names || !names->name || names->hi != -1)
        return 0;
    const std::string_view name(names->name);
    const std::size_t slash = name.find('/');
    const std::string_view group = name.substr(0, slash);
    const std::string_view parameter = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    const NamedAddressDictionary* dictionary = NamedAddressDictionary::bound();
    const auto found = dictionary ? dictionary->lookup(group, parameter) : std::nullopt;
    names->hi = found ? MAPI_resolveBlock(0, static_cast<short>(found->code), nullptr) : 0;
    names->lo = found ? found->lo : 0;
    return E_FAIL;
}
