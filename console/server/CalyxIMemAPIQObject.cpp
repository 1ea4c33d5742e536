#include "CalyxIMemAPIQObject.h"

#include "CalyxIMemAPI.h"

#include "utilities/NS_Utilities.h"

#include <QCoreApplication>

CalyxIMemAPIQObject::CalyxIMemAPIQObject(CalyxIMemAPI* server) : m_server(server) {}

CalyxIMemAPIQObject::~CalyxIMemAPIQObject() = default;

bool CalyxIMemAPIQObject::isDocDirty() const
{
    QMutexLocker locker(&m_mutex);
    return m_dirty;
}

bool CalyxIMemAPIQObject::isVoiceLibraryDirty() const
{
    QMutexLocker locker(&m_mutex);
    return m_voiceLibraryDirty;
}

void CalyxIMemAPIQObject::setVoiceLibraryDirty(bool dirty)
{
    QMutexLocker locker(&m_mutex);
    m_voiceLibraryDirty = dirty;
}

void CalyxIMemAPIQObject::prepareForTeardown()
{
    QCoreApplication::removePostedEvents(this);
    m_server = nullptr;
}

void CalyxIMemAPIQObject::dirty(bool d)
{
    {
        QMutexLocker locker(&m_mutex);
        if (d == m_dirty)
            return;
        m_dirty = d;
    }
    if (NS_Utilities::mainThreadRunning())
        emit onDirty(d);
}

QString CalyxIMemAPIQObject::DSL_moduleName() const
{
    return QStringLiteral("Calyx Editor");
}

void CalyxIMemAPIQObject::DSL_newSession()
{
    if (m_server)
        DSL_discardCurrentDocument(nullptr, 0);
}

// The project goes through the server's state slots, not through the document base's stream.
HRESULT CalyxIMemAPIQObject::DSL_saveViaStream(QDataStream&, int)
{
    return 0;
}

HRESULT CalyxIMemAPIQObject::DSL_loadViaStream(QDataStream&, int)
{
    return 0;
}

void CalyxIMemAPIQObject::DSL_eraseCurrentDocument(int) {}

void CalyxIMemAPIQObject::DSL_updateDocumentStatus(QString&) {}

const char* CalyxIMemAPIQObject::DSL_hostAppName() const
{
    return "Calyx Editor Application Name";
}
