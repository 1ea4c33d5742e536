#pragma once
// The base of a document that is saved to and loaded from one file through a QDataStream. It keeps
// the document's path, its dirty and saved flags and the registered file extensions, and runs the
// New, Save, Save As and Open dialogs through the prompt; the derived class supplies the stream
// format and what happens around a load.
//
// Results: S_OK, E_ABORT when the user cancelled, E_FAIL for a failure shown to the user; a
// non-zero result of the derived stream operations is passed through. A save is written to a
// temporary file that replaces the old one only when everything was written, so a failed save
// leaves the old file as it was and the document dirty.

#include "com/ComTypes.h"

#include <QString>
#include <QStringList>

#include <atomic>

class QDataStream;
class QFile;
class QVariant;
class QWidget;

namespace NS_Utilities {

class TDocuSaveLoad {
public:
    TDocuSaveLoad();
    TDocuSaveLoad(const TDocuSaveLoad& other);
    TDocuSaveLoad& operator=(const TDocuSaveLoad& other);

    // The virtual slots, in this order.
    virtual ~TDocuSaveLoad();
    // The fallback caption of error boxes.
    virtual QString DSL_moduleName() const = 0;
    virtual void DSL_newSession() = 0;
    virtual HRESULT DSL_save(QWidget* parent, int kind);
    // Opens `file` for reading; E_FAIL, after a box, when it cannot.
    virtual HRESULT DSL_okToLoad(QWidget* parent, int kind, QFile& file);
    virtual HRESULT DSL_load(QWidget* parent, int kind);
    // Asks for a new name, then saves.
    virtual HRESULT DSL_saveAs(QWidget* parent, int kind);
    virtual bool DSL_documentDirty() const;
    // True when the document has a file: it was saved or loaded under its path.
    virtual bool DSL_documentSaved() const;
    // Writes the document in the format of the registered extension `extensionIndex`; 0 on success.
    virtual HRESULT DSL_saveViaStream(QDataStream& stream, int extensionIndex) = 0;
    // Reads the document; 0 on success.
    virtual HRESULT DSL_loadViaStream(QDataStream& stream, int extensionIndex) = 0;
    // Non-zero refuses the file before anything is erased; the default accepts every file.
    virtual HRESULT DSL_loadTest(QDataStream& stream, int extensionIndex);
    // Empties the document before a load.
    virtual void DSL_eraseCurrentDocument(int extensionIndex) = 0;
    // Called after a save or load in the main format (extension 0) succeeded, with the document's
    // path, which has become the file's; the derived class updates its flags.
    virtual void DSL_updateDocumentStatus(QString& path) = 0;
    virtual const char* DSL_hostAppName() const = 0;
    // Appended to dialog captions after " - "; null by default.
    virtual QString DSL_documentKind() const;

    void DSL_setDocumentDirty(bool dirty);

    // Format descriptors are ';'-separated fields (empty ones dropped): the version is the second,
    // the kind the fourth; fewer than four fields match nothing. The kind must be equal; the
    // version must have the same integral part as `version` and not be greater.
    bool DSL_checkFileFormat(const QString& kind, const QVariant& descriptor) const;
    bool DSL_checkFileFormat(const float& version, const QVariant& descriptor) const;

protected:
    void DSL_setDocumentSaved(bool saved);
    // The path; an empty one first becomes "Untitled <n>", n counting per object from 1.
    QString DSL_documentName() const;
    // `extension` as it is appended to a file name, with its dot.
    void DSL_registerExtension(const QString& extension, const QString& description);
    void DSL_replaceExtension(int index, const QString& extension);
    // Asks whether to save a dirty document: Yes saves, No forgets the changes and the file,
    // Cancel (or a popup that will not close) answers E_ABORT.
    HRESULT DSL_discardCurrentDocument(QWidget* parent, int kind);

private:
    // The file-dialog filter: "Description( *.ext)" per extension, joined by ";;".
    QString DSL_prompt() const;
    QString DSL_defaultExt();
    // Gives `path` the registered extension that `filter` names (the first one without a filter)
    // and answers its index.
    int DSL_appendExt(QString& path, const QString& filter);

    QWidget* dialogParent(QWidget* parent);
    QString caption(QWidget* parent, const QString& fallback) const;
    void showCritical(QWidget* parent, const QString& text);
    // After a save or load: a failure leaves the document dirty and without a file; a success in
    // the main format gives it `path`.
    void settle(HRESULT result, int extensionIndex, const QString& path);

    // Other threads read the flags.
    std::atomic<bool> m_dirty{false};
    std::atomic<bool> m_saved{false};
    mutable QString m_path;
    QStringList m_extensions;
    QStringList m_descriptions;
    mutable int m_untitledCounter = 1;
};

} // namespace NS_Utilities
