/*
 * Builds the memory server, passes its COM identity and reference count on, and takes it apart
 * again in a fixed order. The constructor stacks the parts on each other: the memory object first,
 * then the recall memory over it, the facade, and the recall engine last. Changes flow from the
 * multi map's queue through drainChanges and alertAddress to the notification task, which is made
 * on first use. The memory lock guards that path as well as the deletion of the memory.
 */
#include "CalyxIMemAPI.h"

#include "CalyxIMemAPIQObject.h"
#include "CalyxMemAPITask.h"
#include "NamedAddressDictionary.h"

#include "comm/RecallLogic.h"
#include "files/CLibraryFile.h"
#include "comm/SynthRecallMemory.h"
#include "model/CDataFolder.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/ILibraryFile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QTranslator>

#include <mutex>

CalyxIMemAPI::CalyxIMemAPI(IUnknown* outer) : CalyxIMemAPI(outer, CDataFolder::moduleFolder()) {}

// The order matters: the recall memory is built on m_memory, and the recall engine's features are
// created from the recall memory.
CalyxIMemAPI::CalyxIMemAPI(IUnknown* outer, const QString& dataFolder) : m_outer(outer)
{
    NamedAddressDictionary::acquire();
    loadTranslator();
    initialize();
    m_memory = new CSynthMemory(this, &m_readers, dataFolder);
    m_recallMemory = std::make_unique<SynthRecallMemory>(m_memory);
    m_facade = new CalyxIMemAPIQObject(this);
    // The facade gets posted events and runs timers: it lives on the GUI thread, wherever the host
    // creates the server.
    if (QCoreApplication* app = QCoreApplication::instance(); app && m_facade->thread() != app->thread())
        m_facade->moveToThread(app->thread());
    setPublishedObject(m_facade);
    m_recall = new RecallLogic();
    m_recall->createFeatures(m_recallMemory.get());
}

CalyxIMemAPI::~CalyxIMemAPI() = default;

// The translation is optional. A system locale of de_DE looks for calyx_de_DE.qm in the module
// folder; without an application or a loadable file, m_translator stays null.
void CalyxIMemAPI::loadTranslator()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const QString path = CDataFolder::moduleFolder() + QStringLiteral("/calyx_") + QLocale::system().name()
                         + QStringLiteral(".qm");
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path))
        return;
    m_translator = translator.release();
    app->installTranslator(m_translator);
}

HRESULT CalyxIMemAPI::QueryInterface(REFIID iid, void** out)
{
    if (m_outer)
        return m_outer->QueryInterface(iid, out);
    return NonDelegatingQueryInterface(iid, out);
}

// This one answers for the server itself even when it is aggregated, and counts the reference on
// the server's own counter.
HRESULT CalyxIMemAPI::NonDelegatingQueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    // Both ids yield the same pointer, since COM clients compare IUnknown pointers to tell whether
    // two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IMemAPI) {
        *out = static_cast<IMemAPI*>(this);
        NonDelegatingAddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CalyxIMemAPI::AddRef()
{
    return m_outer ? m_outer->AddRef() : NonDelegatingAddRef();
}

ULONG CalyxIMemAPI::Release()
{
    return m_outer ? m_outer->Release() : NonDelegatingRelease();
}

ULONG CalyxIMemAPI::NonDelegatingAddRef()
{
    return static_cast<ULONG>(++m_count);
}

ULONG CalyxIMemAPI::NonDelegatingRelease()
{
    // The count is kept in a local because tearDown ends in delete this; no member may be read
    // after it.
    const LONG count = --m_count;
    if (count == 0)
        tearDown();
    return static_cast<ULONG>(count);
}

// The task ends first (woken, never killed while it may hold the lock unless it ignores its
// request for 10 s); then the recall engine, then the facade with its timers and posted events,
// so that nothing reaches the memory after it is deleted under the lock.
void CalyxIMemAPI::tearDown()
{
    // Set before the task is stopped, so that an alert arriving meanwhile cannot start a new one
    // through MAPI_notificationTask.
    m_tearingDown = true;
    stopTask(10000);
    RecallLogic* recall = m_recall;
    m_recall = nullptr;
    delete recall;
    disposeFacade();
    {
        std::lock_guard<MemoryLock> guard(memoryLock());
        CSynthMemory* memory = m_memory;
        m_memory = nullptr;
        // The recall memory was built over the memory object, so it goes first.
        m_recallMemory.reset();
        delete memory;
    }
    m_libraryLayouts.clear();
    terminate();
    NamedAddressDictionary::release();
    if (m_translator) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    delete this;
}

void CalyxIMemAPI::disposeFacade()
{
    CalyxIMemAPIQObject* facade = m_facade;
    if (!facade)
        return;
    setPublishedObject(nullptr);
    m_facade = nullptr;
    facade->prepareForTeardown();
    // A QObject with timers must be deleted on its own thread. From another thread the deletion is
    // posted there, unless no application is left to deliver it.
    if (facade->thread() == QThread::currentThread() || !QCoreApplication::instance())
        delete facade;
    else
        facade->deleteLater();
}

// The lock makes the check and the creation one step, so two callers cannot both start a task.
// During teardown the result may be null, which callers have to check.
CalyxMemAPITask* CalyxIMemAPI::MAPI_notificationTask(LONG* err)
{
    if (err)
        *err = 0;
    std::lock_guard<MemoryLock> guard(memoryLock());
    if (!task() && !m_tearingDown) {
        auto* created = new CalyxMemAPITask(this);
        setTask(created);
        created->start();
    }
    return static_cast<CalyxMemAPITask*>(task());
}

void CalyxIMemAPI::alertAddress(int hi, int lo, int mid)
{
    CalyxMemAPITask* task = MAPI_notificationTask(nullptr);
    if (!task)
        return;
    if (hi >= 0) {
        task->alertProxy(hi, lo, mid);
        // A part's receive-switch bytes 1 to 3 are also shown as eight single-bit switches each.
        if (hi == 0x37 && lo >= 31 && lo <= 33) {
            // For lo 32 and bit 3 the switch is (32 - 31) * 8 + 3 = 11. The three bytes together
            // cover 0 to 23.
            for (int bit = 0; bit < 8; ++bit)
                task->alertProxy(2, (lo - 31) * 8 + bit, mid);
        }
    }
    // The wake-up comes after the queueing, so the task finds all the addresses when it runs.
    task->alert();
}

void CalyxIMemAPI::drainChanges(const CalyxMemAPITask* task)
{
    std::lock_guard<MemoryLock> guard(memoryLock());
    CPrmCtrl* multi = m_memory ? m_memory->multiMap() : nullptr;
    if (!multi)
        return;
    int hi = 0;
    int mid = 0;
    int lo = 0;
    // The termination request is tested before a change is taken, so none is removed from the
    // queue and then dropped. alertAddress takes the memory lock again inside this loop, so the
    // lock has to stay recursive.
    while (!task->terminationRequested() && multi->getNextChange(&hi, &mid, &lo))
        alertAddress(hi, lo, mid);
}

INotificationTask* CalyxIMemAPI::MAPI_notificationTask()
{
    return MAPI_notificationTask(nullptr);
}

void CalyxIMemAPI::MAPI_lock()
{
    memoryLock().lock();
}

void CalyxIMemAPI::MAPI_unlock()
{
    memoryLock().unlock();
}

// Gives up every level the caller holds and returns the depth, which must be passed to restoreLock
// afterwards.
int CalyxIMemAPI::releaseLock()
{
    return memoryLock().releaseAll();
}

void CalyxIMemAPI::restoreLock(int depth)
{
    memoryLock().restore(depth);
}

IRecallMemory* CalyxIMemAPI::recallMemory()
{
    return m_memory ? m_recallMemory.get() : nullptr;
}

void CalyxIMemAPI::MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect)
{
    // The cast selects the base's const overload; a plain call would find this same method again
    // and never end.
    static_cast<const StdIMemAPI*>(this)->MAPI_slotSignal(slot, sender, signal, connect);
}

void CalyxIMemAPI::updateAllObservers()
{
    StdIMemAPI::updateAllObservers();
}

std::unique_ptr<ILibraryFile> CalyxIMemAPI::createLibraryFile(CPrmCtrl* map, const QString& name)
{
    if (!map)
        return nullptr;
    // Library files made by one server share its m_libraryLayouts, which is not cleared until
    // teardown.
    return std::make_unique<CLibraryFile>(map, name, m_libraryLayouts);
}
