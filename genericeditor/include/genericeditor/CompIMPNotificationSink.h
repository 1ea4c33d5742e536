#pragma once
// The receiver of the host's notifications: changed port lists make the port objects read the
// lists again and re-announce their ports on the GUI thread; every other id goes to the server.

#include "genericeditor/CompObject.h"

#include "tq5host/IMPNotificationSink.h"

class CompIMPNotificationSink final : public CompObject<IMPNotificationSink> {
public:
    explicit CompIMPNotificationSink(IUnknown* outer) : CompObject(outer, IID_IMPNotificationSink) {}

    HRESULT OnNotify(const GUID* id) override;
    // Every port object reads the host's lists again and selects its ports again.
    HRESULT reannouncePorts();

private:
    ~CompIMPNotificationSink() override = default;
};
