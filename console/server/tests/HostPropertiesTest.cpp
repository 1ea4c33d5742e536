/*
 * Checks that the synth memory can switch the host's MIDI thru off and back on through a
 * HostProperties wrapper around the host's property store. The memory reads and writes the whole
 * property, so the test also watches that the bytes beside the switch survive and that the wrapper
 * gives back its reference.
 */
#include "ServerFixture.h"

#include "HostProperties.h"

#include "model/CSynthMemory.h"
#include "tq5host/IMPPropertyStore.h"

#include <array>
#include <cstring>

namespace {

// The host's store with one 12-byte property, the MIDI thru.
class ThruStore : public IMPPropertyStore {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++count); }
    ULONG Release() override { return static_cast<ULONG>(--count); }
    HRESULT GetProperty(REFGUID, ULONG property, const void* instance, ULONG, void* data, ULONG size,
                        ULONG* returned) override
    {
        // Accepts only property 0 without instance data at exactly 12 bytes, so a request of
        // another shape fails instead of copying a partial property.
        if (property != 0 || instance || size != thru.size())
            return E_FAIL;
        std::memcpy(data, thru.data(), size);
        if (returned)
            *returned = size;
        return S_OK;
    }
    HRESULT SetProperty(REFGUID, ULONG property, const void* instance, ULONG, const void* data,
                        ULONG size) override
    {
        if (property != 0 || instance || size != thru.size())
            return E_FAIL;
        std::memcpy(thru.data(), data, size);
        return S_OK;
    }
    std::array<unsigned char, 12> thru = {1, 0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12};
    int count = 1;
};

TEST(HostProperties, TheMemorySwitchesTheHostsThruOffAndBackThroughTheStore)
{
    ServerHolder server;
    ThruStore store;
    const auto before = store.thru;
    {
        HostProperties host(&store);
        EXPECT_EQ(store.count, 2);
        // Only byte 0 goes from 1 to 0; byte 4 keeps its 5. Switching back must restore all 12
        // bytes.
        ASSERT_TRUE(server->memory()->turnOffThruPort(&host, true));
        EXPECT_EQ(store.thru[0], 0);
        EXPECT_EQ(store.thru[4], 5);
        ASSERT_TRUE(server->memory()->turnOffThruPort(&host, false));
        EXPECT_EQ(store.thru, before);
    }
    // The wrapper took the count from 1 to 2, and leaving its scope returns it to 1.
    EXPECT_EQ(store.count, 1);
    // A wrapper without a store answers E_FAIL instead of reaching through the null pointer.
    HostProperties none(nullptr);
    unsigned char data[12];
    EXPECT_EQ(none.getProperty(GUID_NULL, 0, data, sizeof data), E_FAIL);
}

} // namespace
