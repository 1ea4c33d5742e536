#pragma once
// The editor's state inside the host's project: the server writes and reads it through the
// host's stream. A server without a stream format of its own gets a length-prefixed frame of its
// state. A load that arrives before the server exists is kept by the component until it does.

#include "genericeditor/CompObject.h"

#include "com/PersistStream.h"

class CompIMPInitialise;

class CompIPersistStream final : public CompObject<IPersistStream> {
public:
    // The largest state a project holds, also the most a frame's length may claim.
    static constexpr std::uint32_t kSizeMax = 16777216;

    explicit CompIPersistStream(IUnknown* outer) : CompObject(outer, IID_IPersistStream) {}

    HRESULT GetClassID(CLSID* classId) override;
    // S_OK while the project is modified; E_FAIL when it is clean.
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;

private:
    ~CompIPersistStream() override = default;
    CompIMPInitialise* component() const;
};
