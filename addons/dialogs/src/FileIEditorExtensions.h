#pragma once
// One File action (New, Open, Import Voice, Save, Save As) as a command object: it asks for a
// file name where the action needs one, applies the editor's file name rules, asks before
// overwriting, and hands the result to the core by emitting a signal that it connects to the
// facade's slot of the same name for that one emission. It runs once and deletes itself.

#include "addons/TEditorExtensions.h"

#include <QObject>

class ICalyxVoiceData;

class FileIEditorExtensions final : public QObject, public TEditorExtensions {
    Q_OBJECT

public:
    enum Mode { kFileOpen = 0, kFileImportVoice = 1, kFileSave = 2, kFileSaveAs = 3, kFileNew = 4 };

    FileIEditorExtensions(Mode mode, IGenericEditorPluginInterface* addOn, QObject* parent);

    // Runs the operation when the memory API is set; deletes the object later in every case.
    HRESULT Execute() override;

public slots:
    void EX_execute();

signals:
    void fileNew();
    void fileOpen(const QString& name, const bool import);
    void fileSave(const QString& name);

private:
    void open(bool import);
    void saveAs();
    // Emits fileSave for a name that is not empty, after the overwrite question when `ask` is set
    // and the file exists.
    void save(const QString& name, bool ask);
    // Emits `signal` with the facade's slot `slot` connected for the emission only.
    template <class Emit>
    void handOver(const char* slot, const char* signal, Emit emitSignal);
    ICalyxVoiceData* voiceData() const;
    QWidget* parentWidget() const;

    const Mode mode_;
};
