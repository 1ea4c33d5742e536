#pragma once
// The component's services to the host: recalls of the whole device through the server, number
// texts and the two pictures that stand for the component.

#include "genericeditor/CompObject.h"

#include "tq5host/IMPServices.h"

class CompIMPInitialise;

class CompIMPServices final : public CompObject<IMPServices> {
public:
    explicit CompIMPServices(IUnknown* outer) : CompObject(outer, IID_IMPServices) {}

    HRESULT StartRecall(BOOL upload, IMPProgressSink* sink, LONG featureMask) override;
    HRESULT NumberText(int value, OLECHAR** text) override;
    // Answers E_ABORT after asking the server to stop, which the host reads as a cancellation.
    HRESULT AbortRecall() override;
    HRESULT GetImageUrls(OLECHAR** on, OLECHAR** off) override;
    // The server's answer, or the defaults "All;Current", 1, 0, not online, 0; never fails.
    HRESULT GetRecallStatus(int* first, OLECHAR** features, int* third, BOOL* fourth, int* fifth) override;

private:
    ~CompIMPServices() override = default;
    CompIMPInitialise* component() const;
};
