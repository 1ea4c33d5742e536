/*
 * Checks how servers are made, counted and ended: through the factory, directly with an outer
 * object or a data folder, and with a notification task running. The counts that Release returns
 * serve as evidence, 0 meaning that the last reference is gone. NamedAddressDictionary keeps one
 * static use count for all servers, so a test has to release its servers or the exact counts in a
 * later test no longer hold.
 */
#include "ServerFixture.h"

#include "CalyxIMemAPIQObject.h"
#include "NamedAddressDictionary.h"

#include "com/Stream.h"
#include "model/CSynthMemory.h"
#include "testsupport/TestFolders.h"
#include "utilities/ScriptedPrompt.h"
#include "utilities/TDocuSaveLoad.h"

#include <chrono>

namespace {

TEST(MemAPIFactory, IsOneObjectPerProcessAndAnswersOnlyTheMemoryApi)
{
    IUnknown* first = MemAPI_Factory();
    IUnknown* second = MemAPI_Factory();
    // The second call adds a reference to the same object instead of making another, hence the
    // count of 2 and the two releases at the end.
    ASSERT_EQ(first, second);
    auto* factory = static_cast<CalyxMemAPIFactory*>(first);
    EXPECT_EQ(factory->referenceCount(), 2);

    // A non-null start value makes the null written by the refused query visible.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->QueryInterface(IID_IMemAPI, nullptr), E_NOINTERFACE);

    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(factory->QueryInterface(IID_IMemAPI, &a), S_OK);
    ASSERT_EQ(factory->QueryInterface(IID_IMemAPI, &b), S_OK);
    EXPECT_NE(a, b);
    // The two servers hold no reference to the factory, so its count is still 2.
    EXPECT_EQ(factory->referenceCount(), 2);
    // Each living server accounts for one use; when the second one goes, the dictionary is unbound
    // as well.
    EXPECT_EQ(NamedAddressDictionary::useCount(), 2);
    EXPECT_EQ(static_cast<IMemAPI*>(a)->Release(), 0u);
    EXPECT_EQ(static_cast<IMemAPI*>(b)->Release(), 0u);
    EXPECT_EQ(NamedAddressDictionary::useCount(), 0);
    EXPECT_EQ(NamedAddressDictionary::bound(), nullptr);

    EXPECT_EQ(second->Release(), 1u);
    EXPECT_EQ(first->Release(), 0u);
}

TEST(CalyxIMemAPI, AnswersItselfForTheUnknownAndTheMemoryApiOnly)
{
    ServerHolder server;
    EXPECT_EQ(server->referenceCount(), 1);
    void* unknown = nullptr;
    void* api = nullptr;
    ASSERT_EQ(server->QueryInterface(IID_IUnknown, &unknown), S_OK);
    ASSERT_EQ(server->QueryInterface(IID_IMemAPI, &api), S_OK);
    EXPECT_EQ(unknown, api);
    EXPECT_EQ(api, static_cast<IMemAPI*>(server.get()));
    EXPECT_EQ(server->referenceCount(), 3);
    // Gives back the two references the queries took (3 to 1), so that the holder's release is the
    // last one.
    server->Release();
    server->Release();

    void* other = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(server->QueryInterface(IID_IStream, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

// An aggregating object sees every IUnknown call of the server and frees it through the
// non-delegating release.
class Outer : public IUnknown {
public:
    // Answers any interface id with itself and takes no reference, so `count` moves only through
    // AddRef and Release: 1, 2, then 1 again in the test below.
    HRESULT QueryInterface(REFIID, void** out) override
    {
        ++queries;
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++count); }
    ULONG Release() override { return static_cast<ULONG>(--count); }
    int queries = 0;
    int count = 1;
};

TEST(CalyxIMemAPI, AnAggregatedServerForwardsItsUnknownToTheOuterObject)
{
    Outer outer;
    auto* server = new CalyxIMemAPI(&outer);
    void* out = nullptr;
    EXPECT_EQ(server->QueryInterface(IID_IMemAPI, &out), S_OK);
    EXPECT_EQ(out, &outer);
    EXPECT_EQ(server->AddRef(), 2u);
    EXPECT_EQ(server->Release(), 1u);
    EXPECT_EQ(outer.queries, 1);
    // The server's own count is separate from the outer object's. A plain Release would only lower
    // `outer.count` and leave the server alive.
    EXPECT_EQ(server->NonDelegatingRelease(), 0u);
}

TEST(CalyxIMemAPI, BuildsItsPartsAndStartsWithoutATranslationFile)
{
    ServerHolder server;
    ASSERT_NE(server->memory(), nullptr);
    ASSERT_NE(server->recall(), nullptr);
    EXPECT_EQ(server->MAPI_qself(), server->facade());
    EXPECT_FALSE(server->hasTranslator());
    EXPECT_EQ(NamedAddressDictionary::useCount(), 1);
    auto* document = dynamic_cast<NS_Utilities::TDocuSaveLoad*>(server->MAPI_qself());
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->DSL_documentDirty());
}

TEST(CalyxIMemAPI, ReadsItsMapsBelowTheDataFolderItIsGiven)
{
    // Has to exist before the server, whose constructor already raises the message about the maps
    // it can't find.
    NS_Utilities::ScriptedPrompt prompt;
    const QString folder = testsupport::freshFolder(QStringLiteral("server-without-data"));
    auto* server = new CalyxIMemAPI(nullptr, folder);
    ASSERT_FALSE(prompt.shown().isEmpty());
    EXPECT_TRUE(prompt.shown().first().message.text.contains(folder + QStringLiteral("/TZEDITOR")));
    EXPECT_EQ(server->Release(), 0u);
}

TEST(CalyxIMemAPI, ItsMemoryKeepsDocumentsInLibraryFiles)
{
    ServerHolder server;
    const QString name = testsupport::freshFolder(QStringLiteral("server-document")) + QStringLiteral("/multi.prx");
    // Picks a value that differs from the current one, so the write is a real change: 20 normally,
    // 21 if the volume is 20 already.
    const LONG volume = server->MAPI_getValue(0x37, 0x0D, 2, 0, nullptr) == 20 ? 21 : 20;
    ASSERT_EQ(server->MAPI_setValue(0x37, 0x0D, 2, volume, 0, 0), S_OK);
    ASSERT_TRUE(server->memory()->fileSave(name));
    // Moves the volume away from the saved value, for instance from 20 to 25; otherwise the last
    // check would hold even if fileOpen restored nothing.
    ASSERT_EQ(server->MAPI_setValue(0x37, 0x0D, 2, volume + 5, 0, 0), S_OK);
    ASSERT_TRUE(server->memory()->fileOpen(name));
    EXPECT_EQ(server->MAPI_getValue(0x37, 0x0D, 2, 0, nullptr), volume);
}

TEST(CalyxIMemAPI, ReleaseWakesASleepingTaskInsteadOfWaitingForIt)
{
    auto* server = createServer();
    CalyxMemAPITask* task = server->MAPI_notificationTask(nullptr);
    ASSERT_NE(task, nullptr);
    // A second request returns the running task and starts no other.
    EXPECT_EQ(server->MAPI_notificationTask(nullptr), task);
    EXPECT_TRUE(task->isRunning());
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(server->Release(), 0u);
    // Far below the 10 s a task that ignores its request is given.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

} // namespace
