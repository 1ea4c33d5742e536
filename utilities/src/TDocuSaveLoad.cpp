/*
 * Runs the saving and loading of a document: asks about unsaved changes, finds a file name, and
 * passes a stream to DSL_saveViaStream or DSL_loadViaStream. The dirty flag makes a load ask
 * first, and the saved flag lets a save reuse the path without a dialog. The registered extensions
 * form the dialog filter, and the index of the chosen one tells the stream methods which format is
 * wanted. Once streaming was tried, settle() turns its result into path and flags.
 */
#include "utilities/TDocuSaveLoad.h"

#include "utilities/NS_Utilities.h"
#include "utilities/Prompt.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace NS_Utilities {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("NS_Utilities::TDocuSaveLoad", text);
}

// Documents keep the byte format of their first release.
void pinVersion(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_3_3);
}

// Empty parts are dropped, so "a;;b" gives two fields. A descriptor must therefore fill every
// field that comes before one read by index.
QStringList descriptorFields(const QVariant& descriptor)
{
    return descriptor.toString().split(';', Qt::SkipEmptyParts);
}

} // namespace

TDocuSaveLoad::TDocuSaveLoad() = default;

// The flags are copied through load(), so both copy operations are written by hand; a new member
// has to be added to each.
TDocuSaveLoad::TDocuSaveLoad(const TDocuSaveLoad& other)
    : m_dirty(other.m_dirty.load())
    , m_saved(other.m_saved.load())
    , m_path(other.m_path)
    , m_extensions(other.m_extensions)
    , m_descriptions(other.m_descriptions)
    , m_untitledCounter(other.m_untitledCounter)
{
}

TDocuSaveLoad& TDocuSaveLoad::operator=(const TDocuSaveLoad& other)
{
    m_dirty = other.m_dirty.load();
    m_saved = other.m_saved.load();
    m_path = other.m_path;
    m_extensions = other.m_extensions;
    m_descriptions = other.m_descriptions;
    m_untitledCounter = other.m_untitledCounter;
    return *this;
}

TDocuSaveLoad::~TDocuSaveLoad() = default;

bool TDocuSaveLoad::DSL_documentDirty() const
{
    return m_dirty;
}

bool TDocuSaveLoad::DSL_documentSaved() const
{
    return m_saved;
}

void TDocuSaveLoad::DSL_setDocumentDirty(bool dirty)
{
    m_dirty = dirty;
}

void TDocuSaveLoad::DSL_setDocumentSaved(bool saved)
{
    m_saved = saved;
}

QString TDocuSaveLoad::DSL_documentKind() const
{
    return QString();
}

// Accepts any file by default. An override may read from the stream, as DSL_load rewinds the file
// afterwards.
HRESULT TDocuSaveLoad::DSL_loadTest(QDataStream&, int)
{
    return S_OK;
}

// The first call on an unnamed document stores "Untitled" with the next number in m_path, so later
// calls return the same name and the counter moves on only once.
QString TDocuSaveLoad::DSL_documentName() const
{
    if (m_path.isEmpty())
        m_path = tr("Untitled %1").arg(m_untitledCounter++);
    return m_path;
}

// The two lists run in parallel: an extension and its description share one index. Extensions
// include their dot, as they are added to file names unchanged.
void TDocuSaveLoad::DSL_registerExtension(const QString& extension, const QString& description)
{
    m_extensions.append(extension);
    m_descriptions.append(description);
}

void TDocuSaveLoad::DSL_replaceExtension(int index, const QString& extension)
{
    if (index >= 0 && index < m_extensions.size())
        m_extensions[index] = extension;
}

QString TDocuSaveLoad::DSL_prompt() const
{
    // The description "Text" with ".txt" gives "Text( *.txt)"; two semicolons separate entries, as
    // Qt's file dialogs expect.
    QStringList entries;
    for (qsizetype i = 0; i < m_extensions.size(); ++i)
        entries.append(m_descriptions[i] + "( *" + m_extensions[i] + ")");
    return entries.join(";;");
}

QString TDocuSaveLoad::DSL_defaultExt()
{
    return m_extensions.value(0);
}

// Gives the path the extension that the filter stands for and returns its index. The first
// registered extension found in the filter text wins, and an empty or unknown filter means index
// 0. With ".txt", "report.old" becomes "report.txt" and "report" becomes "report.txt".
int TDocuSaveLoad::DSL_appendExt(QString& path, const QString& filter)
{
    int index = 0;
    if (!filter.isEmpty()) {
        for (qsizetype i = 0; i < m_extensions.size(); ++i) {
            if (filter.contains(m_extensions[i], Qt::CaseInsensitive)) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    // Without a registered extension the name stays exactly as the user gave it.
    if (m_extensions.isEmpty())
        return 0;
    const QString extension = index ? m_extensions[index] : DSL_defaultExt();
    const qsizetype dot = path.lastIndexOf('.');
    // Only a dot after the last slash starts an extension; the one in "dir.v2/report" belongs to
    // the directory and stays.
    if (dot > path.lastIndexOf('/')) {
        // An extension that differs only in case names the same document; cutting it would name
        // another file where the file system tells case apart.
        if (QStringView(path).mid(dot).compare(extension, Qt::CaseInsensitive) == 0)
            return index;
        path.truncate(dot);
    }
    path += extension;
    return index;
}

// A document class that is also a widget becomes the parent when the caller gives none; otherwise
// the result is null.
QWidget* TDocuSaveLoad::dialogParent(QWidget* parent)
{
    return parent ? parent : dynamic_cast<QWidget*>(this);
}

QString TDocuSaveLoad::caption(QWidget* parent, const QString& fallback) const
{
    // The fallback counts only without a parent. A window titled "Editor" and the kind "Chart"
    // give "Editor - Chart".
    QString base = parent ? parent->window()->windowTitle() : fallback;
    const QString kind = DSL_documentKind();
    if (base.isEmpty())
        return kind;
    if (!kind.isEmpty())
        base += " - " + kind;
    return base;
}

void TDocuSaveLoad::showCritical(QWidget* parent, const QString& text)
{
    showMessage(parent, PromptIcon::Critical, caption(parent, DSL_moduleName()), text);
}

// Any failure marks the document dirty and unsaved, so the next save asks for a name. On success
// only index 0, the default extension, makes the file the document's own path; other formats leave
// the path alone.
void TDocuSaveLoad::settle(HRESULT result, int extensionIndex, const QString& path)
{
    if (result != S_OK) {
        DSL_setDocumentDirty(true);
        DSL_setDocumentSaved(false);
    } else if (extensionIndex == 0) {
        m_path = path;
        DSL_updateDocumentStatus(m_path);
    }
}

// S_OK tells the caller to go on. Popups that do not close, Cancel, and a failed or cancelled save
// all give another result, so the document is kept.
HRESULT TDocuSaveLoad::DSL_discardCurrentDocument(QWidget* parent, int)
{
    parent = dialogParent(parent);
    if (!cancelPopupWidgets())
        return E_ABORT;
    if (!DSL_documentDirty())
        return S_OK;
    PromptMessage question;
    question.icon = PromptIcon::Question;
    question.caption = caption(parent, tr("Save Changes..."));
    question.text = tr("Save changes to ") + DSL_documentName() + "?";
    question.buttons = {PromptButton::Yes, PromptButton::No, PromptButton::Cancel};
    question.defaultButton = PromptButton::Yes;
    question.escapeButton = PromptButton::Cancel;
    switch (prompt().message(parent, question)) {
    case PromptButton::Yes:
        return DSL_save(parent, 0);
    case PromptButton::No:
        DSL_setDocumentDirty(false);
        DSL_setDocumentSaved(false);
        return S_OK;
    default:
        return E_ABORT;
    }
}

HRESULT TDocuSaveLoad::DSL_save(QWidget* parent, int)
{
    parent = dialogParent(parent);
    QString name = DSL_documentName();
    QString filter;
    if (!DSL_documentSaved()) {
        name = prompt().saveFileName(parent, {tr("Choose a filename to save under"), name, DSL_prompt()}, &filter);
        if (name.isEmpty())
            return E_ABORT;
        // The extension is added before the check for an existing file, so the check and the
        // question concern the name really written.
        DSL_appendExt(name, filter);
        // The old file is replaced only once the new one is complete, so it is not removed here.
        bool confirmed = !QFile::exists(name);
        if (!confirmed) {
            PromptMessage question;
            question.icon = PromptIcon::Question;
            question.caption = caption(parent, tr("Overwrite File?"));
            question.text = tr("A file called %1 already exists. Do you want to overwrite it?").arg(name);
            question.buttons = {PromptButton::Yes, PromptButton::No};
            question.defaultButton = PromptButton::Yes;
            question.escapeButton = PromptButton::No;
            confirmed = prompt().message(parent, question) == PromptButton::Yes;
        }
        if (!confirmed) {
            showCritical(parent, tr("Document \"%1\" not saved.").arg(name));
            return E_FAIL;
        }
    }

    // Needed for the index, and for a name that skipped the dialog; an extension that already
    // matches is left as it is.
    const int index = DSL_appendExt(name, filter);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        showCritical(parent, tr("Could not open '%1' for writing: %2").arg(name, file.errorString()));
        return E_FAIL;
    }
    QDataStream stream(&file);
    pinVersion(stream);
    HRESULT result = DSL_saveViaStream(stream, index);
    // commit() is what replaces the old file, so it runs only after both the document and the
    // stream report success.
    if (result == S_OK && (stream.status() != QDataStream::Ok || !file.commit())) {
        showCritical(parent, tr("Could not write '%1': %2").arg(name, file.errorString()));
        result = E_FAIL;
    }
    if (result != S_OK)
        file.cancelWriting();
    settle(result, index, name);
    return result;
}

HRESULT TDocuSaveLoad::DSL_saveAs(QWidget* parent, int kind)
{
    // Without the saved flag DSL_save asks for a file name even when the document has one.
    DSL_setDocumentSaved(false);
    return DSL_save(parent, kind);
}

HRESULT TDocuSaveLoad::DSL_okToLoad(QWidget* parent, int, QFile& file)
{
    parent = dialogParent(parent);
    if (file.open(QIODevice::ReadOnly))
        return S_OK;
    showCritical(parent, tr("Could not open '%1' for reading: %2").arg(file.fileName(), file.errorString()));
    return E_FAIL;
}

HRESULT TDocuSaveLoad::DSL_load(QWidget* parent, int kind)
{
    parent = dialogParent(parent);
    // Read before the question, because answering No clears the flag; the early exits below use it
    // to mark the changes unsaved again.
    const bool wasDirty = DSL_documentDirty();
    // S_OK is 0, so any other result ends the load here.
    if (const HRESULT discarded = DSL_discardCurrentDocument(parent, kind))
        return discarded;

    QString filter;
    QString name = prompt().openFileName(parent, {tr("Choose a document to load"), QString(), DSL_prompt()}, &filter);
    if (name.isEmpty()) {
        // After No the saved flag is off and the changes count as dirty again; if a save has set
        // that flag, they do not.
        DSL_setDocumentDirty(wasDirty && !DSL_documentSaved());
        return E_ABORT;
    }
    const int index = DSL_appendExt(name, filter);
    QFile file(name);
    const HRESULT opened = DSL_okToLoad(parent, kind, file);
    // Only negative codes stop the load, so an override that returns another success code must
    // leave the file open.
    if (opened < 0) {
        DSL_setDocumentDirty(wasDirty);
        return opened;
    }

    QDataStream probe(&file);
    pinVersion(probe);
    if (DSL_loadTest(probe, index) != S_OK) {
        showCritical(parent, tr("Different Kinds of Data!"));
        DSL_setDocumentDirty(wasDirty);
        return E_FAIL;
    }
    // The test has moved the file position, so the real load starts again from the first byte with
    // a fresh stream.
    file.seek(0);

    // Up to here the old document is intact. From now on it is gone, and a failure is left to
    // settle().
    DSL_eraseCurrentDocument(index);
    // Lets pending events run before the load, but holds back user input, which would meet an
    // erased document.
    if (mainThreadRunning())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QDataStream stream(&file);
    pinVersion(stream);
    HRESULT result = DSL_loadViaStream(stream, index);
    // A file that ends early or holds impossible data is not a loaded document.
    if (result == S_OK && stream.status() != QDataStream::Ok) {
        showCritical(parent, tr("Document \"%1\" is damaged or incomplete.").arg(name));
        result = E_FAIL;
    }
    file.close();
    settle(result, index, name);
    return result;
}

bool TDocuSaveLoad::DSL_checkFileFormat(const QString& kind, const QVariant& descriptor) const
{
    const QStringList fields = descriptorFields(descriptor);
    return fields.size() >= 4 && fields[3] == kind;
}

bool TDocuSaveLoad::DSL_checkFileFormat(const float& version, const QVariant& descriptor) const
{
    const QStringList fields = descriptorFields(descriptor);
    if (fields.size() < 4)
        return false;
    bool ok = false;
    const float found = fields[1].toFloat(&ok);
    return ok && std::floor(found) == std::floor(version) && found <= version;
}

} // namespace NS_Utilities
