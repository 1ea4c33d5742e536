#include "genericeditor/CompIPersistStream.h"

#include "genericeditor/ClassIds.h"
#include "genericeditor/CompIMPInitialise.h"

#include "interfaces/IMemAPI.h"

#include <QByteArray>
#include <QDataStream>

namespace {

// Writes all of `bytes`; a short write is a failure.
HRESULT writeAll(IStream* stream, const void* bytes, ULONG count)
{
    ULONG written = 0;
    const HRESULT result = stream->Write(bytes, count, &written);
    return FAILED(result) ? result : (written == count ? S_OK : STG_E_MEDIUMFULL);
}

// Reads exactly `count` bytes; S_FALSE when the stream ended before.
HRESULT readAll(IStream* stream, void* bytes, ULONG count)
{
    ULONG read = 0;
    const HRESULT result = stream->Read(bytes, count, &read);
    return FAILED(result) ? result : (read == count ? S_OK : S_FALSE);
}

} // namespace

CompIMPInitialise* CompIPersistStream::component() const
{
    return dynamic_cast<CompIMPInitialise*>(outer());
}

HRESULT CompIPersistStream::GetClassID(CLSID* classId)
{
    if (!component() || !classId)
        return E_FAIL;
    *classId = CLSID_CalyxEditor;
    return S_OK;
}

HRESULT CompIPersistStream::IsDirty()
{
    CompIMPInitialise* owner = component();
    return owner && owner->projectDirty() ? S_OK : E_FAIL;
}

HRESULT CompIPersistStream::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_FAIL;
    size->QuadPart = kSizeMax;
    return S_OK;
}

HRESULT CompIPersistStream::Save(IStream* stream, BOOL clearDirty)
{
    CompIMPInitialise* owner = component();
    IMemAPI* server = owner ? owner->server() : nullptr;
    if (!owner || !stream || !owner->userInterfaceServer() || !server)
        return E_FAIL;
    const HRESULT streamed = server->MAPI_saveToStream(stream);
    if (streamed != E_NOTIMPL)
        return streamed;

    QByteArray blob;
    {
        QDataStream out(&blob, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_3_3);
        if (const HRESULT saved = server->MAPI_saveState(&out); FAILED(saved))
            return saved;
    }
    if (blob.size() > qsizetype(kSizeMax))
        return E_FAIL;
    const auto length = std::uint32_t(blob.size());
    const unsigned char prefix[4] = {static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
                                     static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
    HRESULT result = writeAll(stream, prefix, 4);
    if (SUCCEEDED(result))
        result = writeAll(stream, blob.constData(), length);
    // The project stays modified unless its state really reached the stream.
    if (SUCCEEDED(result) && clearDirty)
        owner->setProjectDirty(false);
    return result;
}

HRESULT CompIPersistStream::Load(IStream* stream)
{
    CompIMPInitialise* owner = component();
    if (!owner || !owner->userInterfaceServer() || !stream)
        return E_FAIL;
    IMemAPI* server = owner->server();
    if (!server) {
        // The host loads its project before it initialises the component: the state is kept and
        // loaded as soon as the server exists.
        owner->keepPendingLoad(stream);
        return S_OK;
    }
    const HRESULT streamed = server->MAPI_loadFromStream(stream);
    if (streamed != E_NOTIMPL)
        return streamed;

    unsigned char prefix[4];
    if (const HRESULT read = readAll(stream, prefix, 4); read != S_OK)
        return FAILED(read) ? read : E_FAIL;
    const std::uint32_t length = std::uint32_t(prefix[0]) << 24 | std::uint32_t(prefix[1]) << 16
        | std::uint32_t(prefix[2]) << 8 | prefix[3];
    // The length comes from the project file: more than a project can hold is a damaged file.
    if (length > kSizeMax)
        return E_FAIL;
    QByteArray blob(qsizetype(length), Qt::Uninitialized);
    const HRESULT read = readAll(stream, blob.data(), length);
    if (read != S_OK)
        return FAILED(read) ? read : E_FAIL;
    QDataStream in(blob);
    in.setVersion(QDataStream::Qt_3_3);
    return server->MAPI_loadState(&in);
}
