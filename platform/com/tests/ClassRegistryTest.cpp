/*
 * Takes one class through registration, creation and revocation, and reads the factory's and
 * object's counts to see that each reference is given back.
 */
#include "CountedClass.h"

#include <gtest/gtest.h>

namespace {

const CLSID kClass = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID kThingIid = {0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};

TEST(ClassRegistry, CreatesRegisteredClassesOnly)
{
    CountedObjectFactory factory(kThingIid);
    // Starts non-null to show that a failed creation clears it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC, kThingIid, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    EXPECT_EQ(factory.refs, 1);

    ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC, kThingIid, &object), S_OK);
    auto* thing = static_cast<CountedObject*>(object);
    // The factory's own AddRef makes 1, the query 2, and the factory's Release brings it back to
    // 1, the caller's.
    EXPECT_EQ(thing->refs, 1);
    thing->Release();

    const IID other = {0x99, 0, 0, {0}};
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC, other, &object), E_NOINTERFACE);
    // Registered with bit 0x1 but asked for with 0x2, so no context bit is shared.
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_HANDLER, kThingIid, &object), REGDB_E_CLASSNOTREG);

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.refs, 0);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC, kThingIid, &object), REGDB_E_CLASSNOTREG);
}

} // namespace
