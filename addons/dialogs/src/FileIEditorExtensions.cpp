/*
 * Carries one file command from the user's choice to the core. Execute picks the path by mode: New
 * goes straight to its signal, Open and Import Voice ask for a name first, and Save uses the
 * document's current name or, without one, takes the Save As path. Both ways of saving meet in
 * save, and each signal leaves through handOver. The private helpers use the memory API without
 * testing it, so they must be reached through Execute, which does.
 */
#include "FileIEditorExtensions.h"

#include "addons/Translated.h"
#include "interfaces/ICalyxVoiceData.h"
#include "interfaces/IMemAPI.h"
#include "utilities/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

const char kEnsembleFilter[] =
    "CALYX-VELA ZN Ensemble Editor files (*.prx);;CALYX ZN6/7/8 & KT6/KT8 Ensemble Editor files (*.prw *.pry)";
const char kVoiceLibraryFilter[] = "CALYX-VELA ZN Timbre Editor files (*.vcx)";
const char kSaveFilter[] = "CALYX-VELA ZN Ensemble Editor files (*.prx)";
const char kDocumentExtension[] = ".prx";

} // namespace

FileIEditorExtensions::FileIEditorExtensions(Mode mode, IGenericEditorPluginInterface* addOn, QObject* parent)
    : QObject(parent), TEditorExtensions(addOn), mode_(mode)
{
}

void FileIEditorExtensions::EX_execute()
{
    Execute();
}

HRESULT FileIEditorExtensions::Execute()
{
    if (memAPI()) {
        switch (mode_) {
        case kFileNew:
            // These are the strings that Qt's SLOT and SIGNAL macros produce: "1" in front marks a
            // slot, "2" a signal. They are not checked at compile time, so a changed signature
            // must be changed here too.
            handOver("1fileNew()", "2fileNew()", [this] { emit fileNew(); });
            break;
        case kFileOpen:
        case kFileImportVoice:
            open(mode_ == kFileImportVoice);
            break;
        case kFileSave:
            if (ICalyxVoiceData* data = voiceData()) {
                const QString current = data->getCurrentFileName();
                if (current.isEmpty())
                    saveAs();
                else
                    save(current, false);
            }
            break;
        case kFileSaveAs:
            saveAs();
            break;
        }
    }
    // Deletion waits for the event loop, so the object is still valid while Execute returns to its
    // caller.
    deleteLater();
    return S_OK;
}

void FileIEditorExtensions::open(bool import)
{
    NS_Utilities::PromptFile request;
    request.caption = translated("Choose a File to Open");
    request.start = QDir::currentPath();
    request.filter = QString::fromLatin1(import ? kVoiceLibraryFilter : kEnsembleFilter);
    const QString name = NS_Utilities::prompt().openFileName(parentWidget(), request, nullptr);
    if (name.isEmpty())
        return;
    handOver("1fileOpen(const QString&, const bool)", "2fileOpen(const QString&, const bool)",
             [&] { emit fileOpen(name, import); });
}

void FileIEditorExtensions::saveAs()
{
    ICalyxVoiceData* data = voiceData();
    if (!data)
        return;
    NS_Utilities::PromptFile request;
    request.caption = translated("Choose a filename to save under");
    request.start = data->getCurrentFileName();
    if (request.start.isEmpty())
        request.start = QDir::currentPath();
    request.filter = QString::fromLatin1(kSaveFilter);
    QString name = NS_Utilities::prompt().saveFileName(parentWidget(), request, nullptr);
    // The base name runs up to the first "."; a cancelled dialog has none either.
    const QFileInfo chosen(name);
    // A name such as ".prx" has an empty base name as well and ends here like a cancelled dialog.
    if (chosen.baseName().isEmpty())
        return;
    // Any suffix counts: "song" becomes "song.prx", while "song.v2" stays as typed. This comes
    // before save so that the overwrite question tests the final name.
    if (chosen.completeSuffix().isEmpty())
        name += QString::fromLatin1(kDocumentExtension);
    save(name, true);
}

void FileIEditorExtensions::save(const QString& name, bool ask)
{
    if (name.isEmpty())
        return;
    if (ask && QFile::exists(name)) {
        NS_Utilities::PromptMessage question;
        question.icon = NS_Utilities::PromptIcon::Warning;
        question.caption = translated("CALYX-VELA ZN Editor");
        question.text = translated("Overwrite \n'%1'?").arg(name);
        question.buttons = {NS_Utilities::PromptButton::Yes, NS_Utilities::PromptButton::No};
        question.defaultButton = NS_Utilities::PromptButton::No;
        question.escapeButton = NS_Utilities::PromptButton::No;
        // Whatever answer is not Yes leaves the file alone and emits nothing.
        if (NS_Utilities::prompt().message(parentWidget(), question) != NS_Utilities::PromptButton::Yes)
            return;
    }
    handOver("1fileSave(const QString&)", "2fileSave(const QString&)", [&] { emit fileSave(name); });
}

template <class Emit>
void FileIEditorExtensions::handOver(const char* slot, const char* signal, Emit emitSignal)
{
    // The connection lasts for one emission, so it must be made before the signal and undone after
    // it.
    memAPI()->MAPI_slotSignal(slot, this, signal, true);
    emitSignal();
    memAPI()->MAPI_slotSignal(slot, this, signal, false);
}

ICalyxVoiceData* FileIEditorExtensions::voiceData() const
{
    return dynamic_cast<ICalyxVoiceData*>(memAPI()->MAPI_qself());
}

QWidget* FileIEditorExtensions::parentWidget() const
{
    // Null when the parent is no widget; the prompts then get a null parent.
    return qobject_cast<QWidget*>(parent());
}
