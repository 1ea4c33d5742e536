/*
 * Checks that TMIDITransport::MIDIPorts fills a caller's list with an array of ports and their
 * names, held in COM task memory that the caller frees. Counts of live blocks taken around the
 * calls show what was allocated and that freeing the list returns it all.
 */
#include "TransportDoubles.h"

#include "transport/TMIDIPortInfoList.h"

#include "com/TaskMemory.h"

#include <gtest/gtest.h>

namespace {

QString nameOf(const TMIDIPortInfo& info)
{
    return QString::fromUtf16(info.name);
}

void freeList(TMIDIPortInfoList& list)
{
    // The names go first, as they are reached through the array.
    for (std::uint32_t i = 0; i < list.count; ++i)
        CoTaskMemFree(list.ports[i].name);
    CoTaskMemFree(list.ports);
    list.ports = nullptr;
}

TEST(MIDIPorts, SortedByTextInTaskMemory)
{
    QStringList outputs;
    for (int i = 1; i <= 10; ++i)
        outputs << QStringLiteral("P%1<[Out]>").arg(i);
    auto* accessor = new ListedPortAccessor("sorted", {}, outputs);
    const long blocksBefore = coTaskMemLiveBlocks();

    TMIDIPortInfoList list{};
    TMIDITransport::MIDIPorts(accessor, true, &list);
    ASSERT_EQ(list.count, 10u);
    // The order follows the whole port text, number included: "10;P10" comes before "1;P1" because
    // '0' sorts before ';'.
    const int expectedOrder[] = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list.ports[i].number, expectedOrder[i]);
        EXPECT_EQ(nameOf(list.ports[i]), QStringLiteral("P%1<[Out]>").arg(expectedOrder[i]));
        // The listed name carries no number, which is the form portIdentity compares with.
        const QUuid identity = accessor->portIdentity(nameOf(list.ports[i]), true);
        EXPECT_EQ(QUuid(list.ports[i].identity.Data1, list.ports[i].identity.Data2, list.ports[i].identity.Data3,
                        list.ports[i].identity.Data4[0], list.ports[i].identity.Data4[1], list.ports[i].identity.Data4[2],
                        list.ports[i].identity.Data4[3], list.ports[i].identity.Data4[4], list.ports[i].identity.Data4[5],
                        list.ports[i].identity.Data4[6], list.ports[i].identity.Data4[7]),
                  identity);
    }
    // Eleven blocks: one for the array and one for each of the ten names.
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore + 11);

    // A list that holds an array already is left alone.
    TMIDIPortInfo* const array = list.ports;
    TMIDITransport::MIDIPorts(accessor, true, &list);
    EXPECT_EQ(list.ports, array);
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore + 11);

    freeList(list);
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore);
    accessor->Release();
}

TEST(MIDIPorts, NoPortsNoArray)
{
    auto* accessor = new ListedPortAccessor("empty", {}, {});
    const long blocksBefore = coTaskMemLiveBlocks();
    // The count starts at 7 so that the zero below must have been written by the call.
    TMIDIPortInfoList list{7, nullptr};
    TMIDITransport::MIDIPorts(accessor, false, &list);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.ports, nullptr);
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore);
    // A null accessor is accepted and leaves the list empty.
    TMIDITransport::MIDIPorts(nullptr, false, &list);
    EXPECT_EQ(list.count, 0u);
    accessor->Release();
}

} // namespace
