/*
 * Keeps the editor's preferences as a map from id to value, with a second map of defaults that
 * answers for ids not set. GetPref looks in the set values first; SavePrefs and LoadPrefs move the
 * set values through a stream and leave the defaults out. Host properties and window layout are
 * not kept here: those calls go on to the owner's host and client services, and fail without an
 * owner.
 */
#include "genericeditor/EditorIPrefsQuery.h"

#include "genericeditor/CompIMPInitialise.h"

#include "interfaces/IClientServices.h"

#include "tq5host/IMPPropertyStore.h"

#include "widgets/CDummy.h"

#include "utilities/NS_Utilities.h"
#include "utilities/PrefsStream.h"

#include <QDataStream>

EditorIPrefsQuery::EditorIPrefsQuery(CompIMPInitialise* owner) : m_owner(owner)
{
    // One control of the widgets library is made and dropped, so the library is loaded with the
    // component; widgets exist only on the GUI thread, so elsewhere none is made.
    if (NS_Utilities::mainThreadRunning())
        delete new CDummy;
    applyDefaults();
}

void EditorIPrefsQuery::applyDefaults()
{
    // Ids 1 to 4 and 10 have no reader; their defaults are kept for the projects that hold them.
    static const int defaults[][2] = {{kPrefConsoleID, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {10, 1}};
    for (const auto& [id, value] : defaults)
        if (!m_values.contains(id))
            m_defaults[id] = QVariant(value);
    for (const int id : {int(kPrefInGuid), int(kPrefOutGuid)})
        if (!m_values.contains(id))
            m_defaults[id] = QUuid().toString();
}

QVariant EditorIPrefsQuery::GetPref(int id)
{
    QMutexLocker guard(&m_lock);
    const auto value = m_values.constFind(id);
    if (value != m_values.constEnd())
        return value.value();
    // An id in neither map gives an invalid QVariant.
    return m_defaults.value(id);
}

QUuid EditorIPrefsQuery::GetPortGuid(bool output)
{
    // Text that is no GUID becomes a null QUuid, the same answer as for a port never set.
    return QUuid::fromString(GetPref(output ? kPrefOutGuid : kPrefInGuid).toString());
}

HRESULT EditorIPrefsQuery::SetPref(int id, QVariant value)
{
    QMutexLocker guard(&m_lock);
    m_values[id] = std::move(value);
    return S_OK;
}

HRESULT EditorIPrefsQuery::GetHostProperties(IMPPropertyStore** store)
{
    if (!store)
        return E_FAIL;
    *store = nullptr;
    IUnknown* host = m_owner ? m_owner->acquireHost() : nullptr;
    if (!host)
        return E_FAIL;
    void* found = nullptr;
    const HRESULT result = host->QueryInterface(IID_IMPPropertyStore, &found);
    // acquireHost() gave a reference, which goes back whether or not the query worked.
    host->Release();
    *store = static_cast<IMPPropertyStore*>(found);
    return result;
}

HRESULT EditorIPrefsQuery::SavePrefs(QDataStream* stream)
{
    if (!stream)
        return E_FAIL;
    // Saving and loading must name the same stream version, or stored projects can't be read back.
    stream->setVersion(QDataStream::Qt_3_3);
    QMutexLocker guard(&m_lock);
    *stream << m_values;
    return stream->status() == QDataStream::Ok ? S_OK : E_FAIL;
}

HRESULT EditorIPrefsQuery::LoadPrefs(QDataStream* stream)
{
    if (!stream)
        return E_FAIL;
    stream->setVersion(QDataStream::Qt_3_3);
    QMap<int, QVariant> read;
    // Read into a local map first, so a broken stream leaves the current values as they were.
    if (!NS_Utilities::readPrefsMap(*stream, &read))
        return E_FAIL;
    QMutexLocker guard(&m_lock);
    // The whole map is replaced: an id set before but absent from the stream falls back to its
    // default.
    m_values = std::move(read);
    return S_OK;
}

HRESULT EditorIPrefsQuery::SaveLayout(QDataStream* stream)
{
    IClientServices* services = m_owner ? m_owner->clientServices() : nullptr;
    return services ? services->SaveLayout(stream) : E_FAIL;
}

HRESULT EditorIPrefsQuery::LoadLayout(QDataStream* stream)
{
    IClientServices* services = m_owner ? m_owner->clientServices() : nullptr;
    return services ? services->LoadLayout(stream) : E_FAIL;
}
