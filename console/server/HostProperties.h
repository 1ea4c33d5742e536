#pragma once
// The host's property store as the memory object uses it (the MIDI thru switch), over the store
// the preferences object hands out. The adapter holds a reference on the store while it lives.

#include "model/IHostProperties.h"

struct IMPPropertyStore;

class HostProperties : public IHostProperties {
public:
    explicit HostProperties(IMPPropertyStore* store);
    ~HostProperties() override;
    HostProperties(const HostProperties&) = delete;
    HostProperties& operator=(const HostProperties&) = delete;

    HRESULT getProperty(const GUID& set, ULONG property, void* data, ULONG size) override;
    HRESULT setProperty(const GUID& set, ULONG property, const void* data, ULONG size) override;

private:
    IMPPropertyStore* m_store;
};
