/*
 * Sets up what an add-on needs to run in a test: the module, the server, the simulated device and
 * its port are static and shared, while each fixture makes and releases its own add-on object.
 * loadSuite() has to run before the first fixture is constructed, because the constructor takes
 * the object from the loaded module and gives it the server.
 */
#include "AddOnSuiteFixture.h"

#include "CalyxMemAPIFactory.h"
#include "devicesim/DefinitionProfile.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

void AddOnSuiteFixture::loadSuite(const char* addOnPath)
{
    s_module.load(addOnPath);
    // A fatal assertion inside load() only leaves load(), so without this check the set-up would
    // go on with no module.
    if (::testing::Test::HasFatalFailure())
        return;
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

void AddOnSuiteFixture::unloadSuite()
{
    // The server was given the port and the port was built on the device, so they go in the
    // reverse order.
    if (s_server)
        s_server->Release();
    s_server = nullptr;
    delete s_port;
    delete s_device;
    s_port = nullptr;
    s_device = nullptr;
    s_module.unload();
}

AddOnSuiteFixture::AddOnSuiteFixture()
{
    addOn = s_module.createAddOn();
    if (addOn)
        addOn->Initialise(s_server, &services);
}

AddOnSuiteFixture::~AddOnSuiteFixture()
{
    if (addOn)
        addOn->Release();
}

void AddOnSuiteFixture::writeValue(int hi, int mid, int lo, LONG value)
{
    // The server takes the low part before the middle one, unlike the hi, mid, lo order of this
    // helper.
    s_server->MAPI_setValue(static_cast<short>(hi), static_cast<short>(lo), static_cast<short>(mid), value, 0, 0);
}

LONG AddOnSuiteFixture::readValue(int hi, int mid, int lo)
{
    return s_server->MAPI_getValue(static_cast<short>(hi), static_cast<short>(lo), static_cast<short>(mid), 0, nullptr);
}

bool AddOnSuiteFixture::deliverUntil(const std::function<bool()>& done)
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
