#include "MixerFixture.h"

#include "ServerFixture.h"
#include "addons/IEditorExtensions.h"
#include "devicesim/DefinitionProfile.h"
#include "memapi/TMemProxy.h"
#include "widgets/CHotspotLabel.h"

#include <QCoreApplication>
#include <QScrollArea>

#include <thread>

QLibrary* MixerFixture::s_library = nullptr;
CalyxIMemAPI* MixerFixture::s_server = nullptr;
devicesim::SimulatedDevice* MixerFixture::s_device = nullptr;
devicesim::DevicePort* MixerFixture::s_port = nullptr;

void MixerFixture::SetUpTestSuite()
{
    s_library = new QLibrary(QStringLiteral(MIXER_ADDON_PATH));
    ASSERT_TRUE(s_library->load()) << qPrintable(s_library->errorString());
    s_server = createServer();
    ASSERT_NE(s_server, nullptr);
    s_device = new devicesim::SimulatedDevice(devicesim::loadShippedProfile());
    s_port = new devicesim::DevicePort(*s_device);
    ASSERT_EQ(s_server->MAPI_setMIDIPort(s_port, nullptr, 0, nullptr), S_OK);
}

void MixerFixture::TearDownTestSuite()
{
    if (s_server)
        s_server->Release();
    s_server = nullptr;
    delete s_port;
    delete s_device;
    s_library->unload();
    delete s_library;
    s_library = nullptr;
}

IMemAPI* MixerFixture::memAPI()
{
    return s_server;
}

MixerFixture::MixerFixture()
{
    using Factory = IGenericEditorPluginInterface* (*)();
    auto factory = reinterpret_cast<Factory>(s_library->resolve("calyx_velazn_ene_factory"));
    addOn = factory ? factory() : nullptr;
    if (!addOn || !s_server)
        return;
    addOn->Initialise(s_server, &services);
    window = addOn->CreateExtension(1, nullptr);
    IEditorExtensions* extensions = addOn->GetExtensions(window, nullptr);
    if (extensions)
        extensions->SetMemAPI(s_server);
    frame = dynamic_cast<QWidget*>(extensions);
    port().clearSent();
}

MixerFixture::~MixerFixture()
{
    delete window;
    if (addOn)
        addOn->Release();
}

QWidget* MixerFixture::strip(int part) const
{
    const QList<QWidget*> strips = frame->findChildren<QWidget*>(QStringLiteral("ChannelStrip"), Qt::FindDirectChildrenOnly);
    return part >= 0 && part < strips.size() ? strips[part] : nullptr;
}

QWidget* MixerFixture::master() const
{
    return frame->findChild<QWidget*>(QStringLiteral("MasterStrip"), Qt::FindDirectChildrenOnly);
}

CHotspotLabel* MixerFixture::voiceNameLabel(int part) const
{
    // Moved from the last part to the first.
    const QList<CHotspotLabel*> names =
        frame->findChildren<CHotspotLabel*>(QStringLiteral("ChVoiceName"), Qt::FindDirectChildrenOnly);
    return part >= 0 && part < names.size() ? names[names.size() - 1 - part] : nullptr;
}

TMemProxy* MixerFixture::proxy(QWidget* widget)
{
    return dynamic_cast<TMemProxy*>(widget);
}

void MixerFixture::writeValue(int hi, int mid, int lo, LONG value)
{
    s_server->MAPI_setValue(static_cast<short>(hi), static_cast<short>(lo), static_cast<short>(mid), value, 0, 0);
}

LONG MixerFixture::readValue(int hi, int mid, int lo)
{
    return s_server->MAPI_getValue(static_cast<short>(hi), static_cast<short>(lo), static_cast<short>(mid), 0, nullptr);
}

void MixerFixture::deliverOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    s_server->MAPI_serviceFrequentTasks();
    std::this_thread::yield();
}
