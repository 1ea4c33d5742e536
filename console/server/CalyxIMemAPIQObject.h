#pragma once
// The Qt side of the server, the object MAPI_qself answers: other libraries connect to its signals
// and slots by name and cast it to the document base for the project's modified flag. It keeps
// the document's modified flag (the save question and the toolbar's marker) and the voice
// library's. It lives on the GUI thread.

#include "utilities/TDocuSaveLoad.h"

#include <QMutex>
#include <QObject>

class CalyxIMemAPI;

class CalyxIMemAPIQObject : public QObject, public NS_Utilities::TDocuSaveLoad {
    Q_OBJECT
public:
    explicit CalyxIMemAPIQObject(CalyxIMemAPI* server);
    ~CalyxIMemAPIQObject() override;

    CalyxIMemAPI* server() const { return m_server; }
    bool isDocDirty() const;
    bool isVoiceLibraryDirty() const;
    void setVoiceLibraryDirty(bool dirty);

    // Before the server deletes its memory: nothing of the facade may reach it afterwards.
    void prepareForTeardown();

    QString DSL_moduleName() const override;
    void DSL_newSession() override;
    HRESULT DSL_saveViaStream(QDataStream& stream, int extensionIndex) override;
    HRESULT DSL_loadViaStream(QDataStream& stream, int extensionIndex) override;
    void DSL_eraseCurrentDocument(int extensionIndex) override;
    void DSL_updateDocumentStatus(QString& path) override;
    const char* DSL_hostAppName() const override;

signals:
    void onDirty(bool dirty);

public slots:
    // Sets the document's modified flag; a change emits onDirty on the GUI thread.
    void dirty(bool d);

private:
    CalyxIMemAPI* m_server;
    bool m_dirty = false;
    bool m_voiceLibraryDirty = false;
    mutable QMutex m_mutex;
};
