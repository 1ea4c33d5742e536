#include "genericeditor/CompIMPNotificationSink.h"

#include "genericeditor/CompIMPInitialise.h"

#include "interfaces/IMemAPI.h"

#include "qtappserver/CAppServer.h"
#include "qtappserver/TMarshallEvent.h"

#include "utilities/NS_Utilities.h"

#include <QCoreApplication>

namespace {

// Carries the sink to the GUI thread: the posted call re-announces the ports, then the carrier
// goes. It holds a reference on the component, so the sink outlives the carrier.
class TObjWrapper : public QObject {
public:
    explicit TObjWrapper(CompIMPNotificationSink* sink) : m_sink(sink)
    {
        m_sink->AddRef();
        if (QCoreApplication::instance())
            moveToThread(QCoreApplication::instance()->thread());
    }
    ~TObjWrapper() override { m_sink->Release(); }

    static void reannounce(QObject* target, int)
    {
        auto* wrapper = static_cast<TObjWrapper*>(target);
        wrapper->m_sink->reannouncePorts();
        delete wrapper;
    }

private:
    CompIMPNotificationSink* m_sink;
};

} // namespace

HRESULT CompIMPNotificationSink::reannouncePorts()
{
    auto* owner = dynamic_cast<CompIMPInitialise*>(outer());
    return owner ? owner->reannouncePorts() : S_FALSE;
}

HRESULT CompIMPNotificationSink::OnNotify(const GUID* id)
{
    if (id && *id == kNotifyMIDIPortsChanged) {
        if (NS_Utilities::mainThreadRunning())
            return reannouncePorts();
        TMarshallEvent::post(new TObjWrapper(this), TObjWrapper::reannounce, 0);
        CAppServer::wakeUpGuiThread();
        return S_FALSE;
    }
    auto* owner = dynamic_cast<CompIMPInitialise*>(outer());
    IMemAPI* server = owner ? owner->server() : nullptr;
    return server && id ? server->MAPI_notify(id) : S_FALSE;
}
