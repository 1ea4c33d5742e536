// The document operations of the facade: New, Open and Save of the ".prx" document, the save
// question before a modified document is discarded, and the document's current file name.

#include "CalyxIMemAPIQObject.h"

#include "CalyxIMemAPI.h"
#include "ServerLockGuard.h"

#include "interfaces/IClientServices.h"
#include "model/CSynthMemory.h"
#include "utilities/NS_Utilities.h"
#include "utilities/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUuid>
#include <QWidget>

namespace {

// The dialogs add-on and its Save action.
const QUuid kDialogsAddOn(QStringLiteral("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}"));
constexpr int kSaveAction = 15;

QString translated(const char* text)
{
    return QCoreApplication::translate("@default", text);
}

class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore()
    {
        if (m_active && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active = true;
};

} // namespace

QWidget* CalyxIMemAPIQObject::boxParent() const
{
    if (!m_server || !NS_Utilities::mainThreadRunning())
        return nullptr;
    QWidget* workspace = nullptr;
    if (IClientServices* services = m_server->MAPI_cs(); services && services->GetWorkspace(&workspace) == S_OK
                                                         && workspace)
        return workspace->window();
    return nullptr;
}

void CalyxIMemAPIQObject::showFileError(const char* text)
{
    NS_Utilities::showMessage(boxParent(), NS_Utilities::PromptIcon::Information, translated("CALYX-VELA ZN Editor"),
                              translated(text));
}

bool CalyxIMemAPIQObject::promptSaveChanges(PendingAction action)
{
    static const QString caption = translated("Save Ensemble Editor Information");
    static const QString text = translated("Save the modified Multi-Part data?");
    if (!isDocDirty())
        return true;
    NS_Utilities::PromptMessage message;
    message.icon = NS_Utilities::PromptIcon::Warning;
    message.caption = caption;
    message.text = text;
    message.buttons = {NS_Utilities::PromptButton::Yes, NS_Utilities::PromptButton::No,
                       NS_Utilities::PromptButton::Cancel};
    message.defaultButton = NS_Utilities::PromptButton::Yes;
    message.escapeButton = NS_Utilities::PromptButton::Cancel;
    switch (NS_Utilities::prompt().message(boxParent(), message)) {
    case NS_Utilities::PromptButton::Yes:
        if (IClientServices* services = m_server ? m_server->MAPI_cs() : nullptr) {
            m_pending = action;
            QUuid identity = kDialogsAddOn;
            services->Invoke(&identity, kSaveAction, nullptr, nullptr, true);
            // The Save action asks for the file and saves before it returns; its fileSave ran
            // the pending action. A save the user abandoned leaves nothing pending, so that a
            // later, unrelated save does not start a New or Open.
            m_pending = PendingAction::None;
        }
        return false;
    case NS_Utilities::PromptButton::No:
        dirty(false);
        return true;
    default:
        return false;
    }
}

void CalyxIMemAPIQObject::reattachPorts()
{
    TMIDIProxyInOut* device = m_server->MAPI_midiPort(0);
    TMIDIProxyInOut* surface = m_server->MAPI_midiPort(1);
    IPrefsQuery* prefs = m_server->MAPI_prefs();
    m_server->MAPI_setMIDIPort(device, prefs, 0, nullptr);
    // The surface's ports are chosen at the first attach of port object 1: detaching it first
    // makes the new multi map learn again that a surface is in use.
    m_server->MAPI_setMIDIPort(nullptr, prefs, 1, nullptr);
    m_server->MAPI_setMIDIPort(surface, prefs, 1, nullptr);
}

void CalyxIMemAPIQObject::fileNew()
{
    if (!promptSaveChanges(PendingAction::FileNew))
        return;
    if (m_server && m_server->memory()) {
        WaitCursor cursor;
        {
            ServerLockGuard guard(m_server);
            m_server->memory()->createMaps();
            reattachPorts();
        }
        NotifyAll();
    }
    dirty(false);
    emit newDoc();
    setCurrentFileName(QString());
}

void CalyxIMemAPIQObject::fileOpen(const QString& name, const bool import)
{
    if (!m_server || !m_server->memory())
        return;
    m_openFileName = name;
    if (!promptSaveChanges(PendingAction::FileOpen))
        return;
    m_pending = PendingAction::None;
    WaitCursor cursor;
    bool opened = false;
    {
        ServerLockGuard guard(m_server);
        opened = m_server->memory()->fileOpen(name);
    }
    if (!opened) {
        cursor.restore();
        showFileError("Error opening file");
        return;
    }
    NotifyAll();
    setCurrentFileName(name);
    if (import)
        dirty(true);
}

void CalyxIMemAPIQObject::fileSave(const QString& name)
{
    bool saved = false;
    if (m_server && m_server->memory()) {
        WaitCursor cursor;
        ServerLockGuard guard(m_server);
        saved = m_server->memory()->fileSave(name);
    }
    if (saved) {
        dirty(false);
        emit voiceLibrarySaved();
        setCurrentFileName(name);
    } else {
        showFileError("Error saving file");
    }
    const PendingAction pending = m_pending;
    m_pending = PendingAction::None;
    if (pending == PendingAction::FileNew)
        fileNew();
    else if (pending == PendingAction::FileOpen)
        fileOpen(m_openFileName, false);
}

void CalyxIMemAPIQObject::setCurrentFileName(const QString& name)
{
    QString stored = name;
    if (!name.isEmpty()) {
        const QFileInfo file(name);
        const QString folder = file.absolutePath();
        QDir::setCurrent(folder);
        if (name.contains(QLatin1String(".vcx"), Qt::CaseInsensitive)
            || name.contains(QLatin1String(".vcw"), Qt::CaseInsensitive))
            return;
        // Only the last extension is replaced: "v1.2 mix.prx" stays itself instead of becoming
        // "v1.prx", which may be another document.
        stored = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/"))
                 + file.completeBaseName() + QStringLiteral(".prx");
        // An imported file of another kind names the document only where no other file is.
        if (QFileInfo(stored) != file && QFileInfo::exists(stored))
            return;
    }
    m_currentFileName = stored;
    emit currentFileNameChanged(stored);
}
