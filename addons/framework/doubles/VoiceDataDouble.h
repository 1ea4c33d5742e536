/*
 * Gives add-on code a voice-data object whose document state the test controls directly. The name
 * and the modified flag are plain fields, read and written through the interface as well, and
 * changing them emits nothing: a test that wants listeners to react sets the field and then emits
 * the signal itself. The document slots only append to documentCalls and leave both fields as they
 * were. The remaining operations return fixed empty, false, null or -1 answers.
 */
#pragma once
// The core's published object for tests of the add-ons: the voice-data interface with a document
// name and modified flag that the test sets, the facade's document signals, which the test emits,
// and its document slots, which record what reaches them. Every other operation answers nothing.

#include "interfaces/ICalyxVoiceData.h"

#include <QObject>
#include <QStringList>

// QObject has to be the first base, because moc requires it when a class has several. The signals
// and slots can then be connected on the same object that is passed as ICalyxVoiceData.
class VoiceDataDouble : public QObject, public ICalyxVoiceData {
    Q_OBJECT

public:
    QString currentFileName;
    // One flag serves both the edit buffer and the document: after setEditBufferDirty(true),
    // isDocDirty() is true as well. The voice library has no state here and stays unmodified
    // whatever is set.
    bool docDirty = false;
    // "new", "open <name>", "import <name>" and "save <name>" as the slots are called.
    QStringList documentCalls;

signals:
    void currentFileNameChanged(const QString& name);
    void onDirty(bool dirty);
    void enterCompareMode(bool on);

public slots:
    void fileNew() { documentCalls.append(QStringLiteral("new")); }
    void fileOpen(const QString& name, const bool import)
    {
        // The import flag only picks the prefix: fileOpen("a", true) is recorded as "import a",
        // and with false as "open a".
        documentCalls.append((import ? QStringLiteral("import ") : QStringLiteral("open ")) + name);
    }
    void fileSave(const QString& name) { documentCalls.append(QStringLiteral("save ") + name); }

public:
    // The null handle means no import file is ever open, so the import calls below ignore the
    // handle they are given.
    void* loadImportFile(QString) override { return nullptr; }
    void closeImportFile(void*) override {}
    bool copyToMainVoices(void*, short, short, short, short, bool) override { return false; }
    QString importBankName(void*, short) override { return QString(); }
    int importBankType(void*, short) override { return -1; }
    QString importVoiceName(void*, short, short) override { return QString(); }
    QString bankName(short) override { return QString(); }
    int bankType(short) override { return -1; }
    QString shortBankName(int, int) override { return QString(); }
    bool isBankEditable(short) override { return false; }
    // The three reference arguments are not written, so the caller keeps the values it put there;
    // getEditBufferVoice, getEditVoiceType and getMonitorVoice leave theirs alone in the same way.
    QString nthDisplayBank(short, short&, short&, short&) override { return QString(); }
    QString voiceName(short, short) override { return QString(); }
    QString voiceNameCategory(short, short, QString&) override { return QString(); }
    void setVoiceName(short, short, const QString&) override {}
    bool initVoice(short, short) override { return false; }
    bool loadToEditBuffer(short, short, bool) override { return false; }
    bool storeEditBuffer(short, short) override { return false; }
    void setCompareMode(bool) override {}
    // Stays false even after setCompareMode(true); a test shows compare mode to listeners by
    // emitting enterCompareMode.
    bool compareMode() override { return false; }
    void setMonitorMode(bool) override {}
    bool monitorMode() const override { return false; }
    bool copyToClipboard(short, short, short, void*) override { return false; }
    bool pasteFromClipboard(short, short) override { return false; }
    bool moveVoices(short, short, short, short) override { return false; }
    void monitorImportVoice(void*, short, short) override {}
    void monitorVoice(short, short) override {}
    void monitorEditBuffVoice(short, short) override {}
    void getEditBufferVoice(short&, short&, bool&) override {}
    void setCurrDrumKeyChannel(int) override {}
    int getCurrDrumKeyChannel() const override { return 0; }
    bool isEditBufferDirty() const override { return docDirty; }
    void setEditBufferDirty(bool dirty) override { docDirty = dirty; }
    bool isVoiceLibraryDirty() const override { return false; }
    void setVoiceLibraryDirty(bool) override {}
    bool isDocDirty() const override { return docDirty; }
    void setDocDirty(bool dirty) override { docDirty = dirty; }
    bool canPasteFromClipboard(short, short) override { return false; }
    QString getEditVoiceName() override { return QString(); }
    void setEditVoiceName(const QString&, int) override {}
    void getEditVoiceType(int&, QString&) override {}
    void ObserveEditVoiceName() override {}
    void setCurrentFileName(const QString& name) override { currentFileName = name; }
    // Refers to the field itself, so a reference kept by the caller shows later changes of the
    // name and is valid only while this object lives.
    const QString& getCurrentFileName() const override { return currentFileName; }
    bool getVoiceData(short, short, short, QByteArray&) override { return false; }
    void setVoiceData(short, short, const QByteArray&) override {}
    void selectPluginBoard(int, bool) override {}
    void initPluginBoardData() override {}
    void setPluginBoardCheck(bool) override {}
    void NP_editorClosing(const QString&) override {}
    void NP_setCurrentNativeParamsEditor(const QString&, QWidget*) override {}
    bool NP_anyPluginNativeParamsDialogsOpen() override { return false; }
    QWidget* NP_closeAllButOneNativeParamsDialog(const QString&, bool, IClientServices*) override { return nullptr; }
    bool setMonitorVoice(int, int, void*, bool) override { return false; }
    void getMonitorVoice(int&, int&, void*&) override {}
    void flush(bool) override {}
    void suppressMIDI(bool) override {}
    void stopBulkRequest() override {}
    QString voiceNameAndCategory(short, short, short, QString&) override { return QString(); }
};
