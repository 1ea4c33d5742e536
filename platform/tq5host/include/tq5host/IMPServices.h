#pragma once
// The services a component offers the host: recalls of the whole device, number texts and the
// images that stand for the component.

#include "tq5host/IMPProgressSink.h"

#include "com/IUnknown.h"

inline constexpr IID IID_IMPServices = {0xFF804522, 0x7B40, 0x44D4, {0x8C, 0x42, 0xBE, 0xB6, 0x56, 0xA2, 0x81, 0x01}};

struct IMPServices : IUnknown {
    virtual HRESULT StartRecall(BOOL upload, IMPProgressSink* sink, LONG featureMask) = 0;
    // `*text` is a new string of task memory.
    virtual HRESULT NumberText(int value, OLECHAR** text) = 0;
    virtual HRESULT AbortRecall() = 0;
    // File URLs as new strings of task memory; a null pointer is skipped.
    virtual HRESULT GetImageUrls(OLECHAR** on, OLECHAR** off) = 0;
    virtual HRESULT GetRecallStatus(int* first, OLECHAR** features, int* third, BOOL* fourth, int* fifth) = 0;

protected:
    ~IMPServices() = default;
};
