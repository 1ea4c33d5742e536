#pragma once
// The voice-data operations of the server's published object, reached by a run-time type cast of
// what MAPI_qself() answers. A plain interface without reference counting; the operations come in
// this order. An import-file handle is what loadImportFile answers and closeImportFile frees.

#include <QByteArray>
#include <QString>

class IClientServices;
class QWidget;

class ICalyxVoiceData {
public:
    virtual void* loadImportFile(QString name) = 0;
    // A null handle is ignored.
    virtual void closeImportFile(void* file) = 0;
    virtual bool copyToMainVoices(void* file, short fileBank, short fileVoice, short bank, short voice,
                                  bool notify) = 0;
    // The name of an editable voice-library bank, else a null text.
    virtual QString importBankName(void* file, short bank) = 0;
    // The type of an editable voice-library bank, else -1.
    virtual int importBankType(void* file, short bank) = 0;
    virtual QString importVoiceName(void* file, short bank, short voice) = 0;
    virtual QString bankName(short bank) = 0;
    // -1 for the banks with bit 15 set.
    virtual int bankType(short bank) = 0;
    virtual QString shortBankName(int msb, int lsb) = 0;
    virtual bool isBankEditable(short bank) = 0;
    virtual QString nthDisplayBank(short n, short& bank, short& msb, short& lsb) = 0;
    virtual QString voiceName(short bank, short voice) = 0;
    virtual QString voiceNameCategory(short bank, short voice, QString& category) = 0;
    virtual void setVoiceName(short bank, short voice, const QString& name) = 0;
    // Initialises a stored voice from its template.
    virtual bool initVoice(short bank, short voice) = 0;
    virtual bool loadToEditBuffer(short bank, short voice, bool openEditor) = 0;
    virtual bool storeEditBuffer(short bank, short voice) = 0;
    virtual void setCompareMode(bool on) = 0;
    virtual bool compareMode() = 0;
    virtual void setMonitorMode(bool on) = 0;
    virtual bool monitorMode() const = 0;
    virtual bool copyToClipboard(short bank, short first, short last, void* file) = 0;
    virtual bool pasteFromClipboard(short bank, short first) = 0;
    virtual bool moveVoices(short bank, short first, short last, short to) = 0;
    // Auditions a voice of an import file, of the voice library or the edit buffer.
    virtual void monitorImportVoice(void* file, short bank, short voice) = 0;
    virtual void monitorVoice(short bank, short voice) = 0;
    virtual void monitorEditBuffVoice(short bank, short voice) = 0;
    virtual void getEditBufferVoice(short& bank, short& voice, bool& notRecorded) = 0;
    // Stores the channel and emits signalDrumKeyNoteChange.
    virtual void setCurrDrumKeyChannel(int channel) = 0;
    virtual int getCurrDrumKeyChannel() const = 0;
    // The document modified flag.
    virtual bool isEditBufferDirty() const = 0;
    virtual void setEditBufferDirty(bool dirty) = 0;
    virtual bool isVoiceLibraryDirty() const = 0;
    virtual void setVoiceLibraryDirty(bool dirty) = 0;
    // The same as isEditBufferDirty and setEditBufferDirty.
    virtual bool isDocDirty() const = 0;
    virtual void setDocDirty(bool dirty) = 0;
    virtual bool canPasteFromClipboard(short bank, short first) = 0;
    virtual QString getEditVoiceName() = 0;
    virtual void setEditVoiceName(const QString& name, int type) = 0;
    virtual void getEditVoiceType(int& type, QString& typeName) = 0;
    // Turns on editVoiceNameChanged for each voice loaded into the edit buffer.
    virtual void ObserveEditVoiceName() = 0;
    virtual void setCurrentFileName(const QString& name) = 0;
    virtual const QString& getCurrentFileName() const = 0;
    // A voice range as a clipboard block: 'u', bank, first and last voice, then the voices.
    virtual bool getVoiceData(short bank, short first, short last, QByteArray& data) = 0;
    virtual void setVoiceData(short bank, short first, const QByteArray& data) = 0;
    virtual void selectPluginBoard(int board, bool on) = 0;
    virtual void initPluginBoardData() = 0;
    virtual void setPluginBoardCheck(bool check) = 0;
    // The native-parameter dialogs of the plug-in boards.
    virtual void NP_editorClosing(const QString& board) = 0;
    virtual void NP_setCurrentNativeParamsEditor(const QString& board, QWidget* editor) = 0;
    virtual bool NP_anyPluginNativeParamsDialogsOpen() = 0;
    virtual QWidget* NP_closeAllButOneNativeParamsDialog(const QString& board, bool all,
                                                         IClientServices* services) = 0;
    virtual bool setMonitorVoice(int bank, int voice, void* file, bool force) = 0;
    virtual void getMonitorVoice(int& bank, int& voice, void*& file) = 0;
    virtual void flush(bool on) = 0;
    virtual void suppressMIDI(bool on) = 0;
    virtual void stopBulkRequest() = 0;
    virtual QString voiceNameAndCategory(short msb, short lsb, short program, QString& category) = 0;

protected:
    ~ICalyxVoiceData() = default;
};
