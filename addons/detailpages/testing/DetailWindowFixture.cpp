#include "DetailWindowFixture.h"

#include "CalyxMemAPIFactory.h"
#include "addons/IEditorExtensions.h"
#include "devicesim/DefinitionProfile.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>
#include <thread>

void DetailWindowFixture::loadSuite(const char* addOnPath)
{
    s_library = new QLibrary(QString::fromLocal8Bit(addOnPath));
    ASSERT_TRUE(s_library->load()) << qPrintable(s_library->errorString());
    IUnknown* factory = MemAPI_Factory();
    ASSERT_NE(factory, nullptr);
    void* out = nullptr;
    ASSERT_EQ(factory->QueryInterface(IID_IMemAPI, &out), S_OK);
    factory->Release();
    s_server = static_cast<IMemAPI*>(out);
    s_device = new devicesim::SimulatedDevice(devicesim::loadShippedProfile());
    s_port = new devicesim::DevicePort(*s_device);
    ASSERT_EQ(s_server->MAPI_setMIDIPort(s_port, nullptr, 0, nullptr), S_OK);
}

void DetailWindowFixture::unloadSuite()
{
    if (s_server)
        s_server->Release();
    s_server = nullptr;
    delete s_port;
    delete s_device;
    s_port = nullptr;
    s_device = nullptr;
    s_library->unload();
    delete s_library;
    s_library = nullptr;
}

DetailWindowFixture::DetailWindowFixture()
{
    using Factory = IGenericEditorPluginInterface* (*)();
    auto factory = reinterpret_cast<Factory>(s_library->resolve("calyx_velazn_ene_factory"));
    addOn = factory ? factory() : nullptr;
    if (addOn)
        addOn->Initialise(s_server, &services);
}

DetailWindowFixture::~DetailWindowFixture()
{
    for (QWidget* window : windows)
        delete window;
    if (addOn)
        addOn->Release();
}

QWidget* DetailWindowFixture::open(int action)
{
    QWidget* window = addOn ? addOn->CreateExtension(action, nullptr) : nullptr;
    if (!window)
        return nullptr;
    windows.push_back(window);
    if (IEditorExtensions* extensions = addOn->GetExtensions(window, nullptr))
        extensions->SetMemAPI(s_server);
    port().clearSent();
    return window;
}

IEditorExtensions* DetailWindowFixture::extensionsOf(QWidget* container) const
{
    return addOn ? addOn->GetExtensions(container, nullptr) : nullptr;
}

void DetailWindowFixture::call(QObject* frame, const char* slot, int a, int b, int c)
{
    EXPECT_TRUE(QMetaObject::invokeMethod(frame, slot, Qt::DirectConnection, Q_ARG(int, a), Q_ARG(int, b), Q_ARG(int, c)))
        << slot;
}

void DetailWindowFixture::writeValue(int hi, int mid, int lo, LONG value)
{
    s_server->MAPI_setValue(static_cast<short>(hi), static_cast<short>(lo), static_cast<short>(mid), value, 0, 0);
}

LONG DetailWindowFixture::readValue(int hi, int mid, int lo)
{
    return s_server->MAPI_getValue(static_cast<short>(hi), static_cast<short>(lo), static_cast<short>(mid), 0, nullptr);
}

bool DetailWindowFixture::deliverUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        s_server->MAPI_serviceFrequentTasks();
        std::this_thread::yield();
    }
    return true;
}
