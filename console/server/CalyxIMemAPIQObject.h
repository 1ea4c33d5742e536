#pragma once
// The Qt side of the server, the object MAPI_qself answers: other libraries connect to its signals
// and slots by name and cast it to the document base for the project's modified flag. It keeps
// the document's modified flag (the save question and the toolbar's marker) and the voice
// library's, runs the bulk transfers with their timers and pacing, and carries to the GUI thread,
// through its own posted events, what callers on other threads start. It lives on the GUI thread.

#include "interfaces/ICalyxVoiceData.h"
#include "utilities/TDocuSaveLoad.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <array>
#include <atomic>

class CalyxIMemAPI;
class CustomBulkTimerThread;
class ILibraryFile;
class QTimer;

class CalyxIMemAPIQObject : public QObject, public NS_Utilities::TDocuSaveLoad, public ICalyxVoiceData {
    Q_OBJECT
public:
    static constexpr int kRequestTimeOut = 4000;
    static constexpr int kIdentityTimeOut = 4000;
    // Shorter transmit intervals are paced by the thread, longer ones by the bulk send timer.
    static constexpr int kTimerPacingLimit = 20;
    // A user-voice dump to a device that did not answer the identity request goes no faster.
    static constexpr int kUnansweredInterval = 15;
    // Without preferences.
    static constexpr int kDefaultInterval = 30;

    explicit CalyxIMemAPIQObject(CalyxIMemAPI* server);
    ~CalyxIMemAPIQObject() override;

    CalyxIMemAPI* server() const { return m_server; }
    bool isDocDirty() const override;
    bool isVoiceLibraryDirty() const override;
    void setVoiceLibraryDirty(bool dirty) override;

    virtual void uiEvent(unsigned state);

    // The host's preference 516, 30 ms without preferences, never negative.
    int transmitInterval() const;
    // The pacing thread and the timers, for the tests of the pacing.
    CustomBulkTimerThread* pacingThread() const { return m_pacingThread; }
    QTimer* bulkSendTimer() const { return m_bulkSendTimer; }
    QTimer* requestRetryTimer() const { return m_requestRetryTimer; }
    QTimer* identityTimer() const { return m_identityTimer; }
    bool threadPacingActive() const { return m_threadPacingActive.load(); }
    int requestState() const;
    int identityState() const;

    // Before the server deletes its memory: the pacing ends, the timers stop and no posted event
    // or call of the facade reaches it afterwards.
    void prepareForTeardown();

    QString DSL_moduleName() const override;
    void DSL_newSession() override;
    HRESULT DSL_saveViaStream(QDataStream& stream, int extensionIndex) override;
    HRESULT DSL_loadViaStream(QDataStream& stream, int extensionIndex) override;
    void DSL_eraseCurrentDocument(int extensionIndex) override;
    void DSL_updateDocumentStatus(QString& path) override;
    const char* DSL_hostAppName() const override;

    // Refreshes every observer: at once on the GUI thread, elsewhere through one posted event
    // however many calls come before it runs.
    virtual void NotifyAll();

    // Documents and voice data.

    void* loadImportFile(QString name) override;
    void closeImportFile(void* file) override;
    bool copyToMainVoices(void* file, short fileBank, short fileVoice, short bank, short voice,
                          bool notify) override;
    QString importBankName(void* file, short bank) override;
    int importBankType(void* file, short bank) override;
    QString importVoiceName(void* file, short bank, short voice) override;
    QString bankName(short bank) override;
    int bankType(short bank) override;
    QString shortBankName(int msb, int lsb) override;
    bool isBankEditable(short bank) override;
    QString nthDisplayBank(short n, short& bank, short& msb, short& lsb) override;
    QString voiceName(short bank, short voice) override;
    QString voiceNameCategory(short bank, short voice, QString& category) override;
    void setVoiceName(short bank, short voice, const QString& name) override;
    bool initVoice(short bank, short voice) override;
    bool loadToEditBuffer(short bank, short voice, bool openEditor) override;
    bool storeEditBuffer(short bank, short voice) override;
    void setCompareMode(bool on) override;
    bool compareMode() override;
    void setMonitorMode(bool on) override { m_monitorMode = on; }
    bool monitorMode() const override { return m_monitorMode; }
    bool copyToClipboard(short bank, short first, short last, void* file) override;
    bool pasteFromClipboard(short bank, short first) override;
    bool moveVoices(short bank, short first, short last, short to) override;
    void monitorImportVoice(void* file, short bank, short voice) override;
    void monitorVoice(short bank, short voice) override;
    void monitorEditBuffVoice(short bank, short voice) override;
    void getEditBufferVoice(short& bank, short& voice, bool& notRecorded) override;
    void setCurrDrumKeyChannel(int channel) override;
    int getCurrDrumKeyChannel() const override { return m_drumKeyChannel; }
    bool isEditBufferDirty() const override { return isDocDirty(); }
    void setEditBufferDirty(bool d) override { dirty(d); }
    void setDocDirty(bool d) override { dirty(d); }
    bool canPasteFromClipboard(short bank, short first) override;
    // What a paste checks and stores, for a block that did not come through the clipboard.
    bool canPasteVoiceBlock(short bank, const QByteArray& block);
    bool pasteVoiceBlock(short bank, short first, const QByteArray& block);
    // The edit buffer's voice name; a new name is written into the edit buffer of the type (the
    // stored voices keep theirs until a store) and announced by editVoiceNameChanged.
    QString getEditVoiceName() override;
    void setEditVoiceName(const QString& name, int type) override;
    void getEditVoiceType(int& type, QString& typeName) override;
    // From now on each voice loaded into the edit buffer announces its name.
    void ObserveEditVoiceName() override;
    // Names the document after a file: "<folder>/<name without its extension>.prx". A voice
    // library's name, or a name that would point a later Save at another existing file, is not
    // taken.
    void setCurrentFileName(const QString& name) override;
    const QString& getCurrentFileName() const override { return m_currentFileName; }
    bool getVoiceData(short bank, short first, short last, QByteArray& data) override;
    void setVoiceData(short bank, short first, const QByteArray& data) override;
    void selectPluginBoard(int board, bool on) override;
    void initPluginBoardData() override;
    void setPluginBoardCheck(bool check) override;
    void NP_editorClosing(const QString& board) override;
    void NP_setCurrentNativeParamsEditor(const QString& board, QWidget* editor) override;
    bool NP_anyPluginNativeParamsDialogsOpen() override;
    QWidget* NP_closeAllButOneNativeParamsDialog(const QString& board, bool all,
                                                 IClientServices* services) override;
    bool setMonitorVoice(int bank, int voice, void* file, bool force) override;
    void getMonitorVoice(int& bank, int& voice, void*& file) override;
    void flush(bool on) override;
    void suppressMIDI(bool on) override;
    QString voiceNameAndCategory(short msb, short lsb, short program, QString& category) override;

signals:
    void bulkRcvErrorOccurred(int code);
    void bulkProgressChanged(int progress);
    void openGuiWindow(int a, int b, int c);
    void remoteControlFocus(int hi, int mid, int lo);
    void voiceStored(int bank, int voice);
    void voiceLibraryModified();
    void newDoc();
    void voiceLibraryOpened();
    void enterCompareMode(bool on);
    void onDirty(bool dirty);
    void voiceLibrarySaved();
    void editVoiceNameChanged(const QString& name, int type);
    void currentFileNameChanged(const QString& name);
    void editBufferLoaded(short bank, short voice);
    void signalDrumKeyNoteChange(int channel);
    void identityReplyChecked(int bank);

public slots:
    // The bank table id of the part's current bank, 0 without a memory or such a bank; the
    // mixer's strips call it by name for their category label.
    virtual int bankTableID(int part);
    void requestPresetVoiceBulk();
    void requestMultiBulk();
    void requestUserVoiceBulk(int bank);
    void sendMultiBulk();
    void sendUserVoiceBulk(int bank);
    void bulkTimer();
    void stopBulkRequest() override;
    void cancelBulkReceive();
    void onRcvIdentityReply();
    void identityReplyTimeOut();
    void specialBulkRequestTimeOuted();
    void onRcvProgressChanged(int percent);
    void onSendProgressChanged(int percent, int segment);
    void OnRcvErrorOccured(int code);
    void onRcvBulk();
    void getVoiceParameterData();
    void resetVoiceParameterData();
    void deleteVoiceParameterData();
    void fileOpen(const QString& name, const bool import);
    void fileSave(const QString& name);
    void fileNew();
    void internalOpenGuiWindow(int a, int b, int c);
    void internalRemoteControlFocus(int hi, int mid, int lo);
    // Sets the document's modified flag; a change emits onDirty on the GUI thread (posted there
    // from any other thread).
    void dirty(bool d);
    void updateRemote();
    void OnRecallComplete(bool uploading, bool bDocDirty, bool bEditBufferDirty);
    void internalRemoteControlFocusSlot();

protected:
    void customEvent(QEvent* event) override;

private:
    enum class Request { Multi, PresetVoice, UserVoice };
    // The identity states besides 0 (none).
    static constexpr int kIdentityTimedOut = 2;
    static constexpr int kIdentityReplied = 3;

    void request(Request kind, int bank);
    void onReceiveCompleted();
    void endIdentityCheck(int state);
    // The host's MIDI thru off (true) or back on; ignored when it cannot be switched.
    void switchThru(bool off);
    void scheduleNextMessage();
    // The memory's bulk timer; a stop asked for meanwhile (at the end of a dump) runs after it.
    bool tickMemory();
    // The pacing thread's tick: goes on while messages remain and the thread still paces.
    bool pacingTick();
    void stopMemoryBulk();
    void startTimer(QTimer* timer, int ms);
    void stopTimer(QTimer* timer);
    void postOnce(std::atomic<int>& count, QEvent* event);

    // Documents and voice data.
    enum class PendingAction { None, FileNew, FileOpen };
    static constexpr int kVoiceNameLength = 10;
    static constexpr int kNativeParamsDialogs = 8;

    // Asks whether to save a modified document before `action` discards it: true when the caller
    // may go on (nothing to save, or No). After Yes the Save action runs the pending action
    // itself, so the caller stops.
    bool promptSaveChanges(PendingAction action);
    void showFileError(const char* text);
    QWidget* boxParent() const;
    // Attaches both port objects again after the maps were re-created, the surface's port
    // choice with them.
    void reattachPorts();
    // Closes the editor windows of the other voice types when the edit buffer's type changed.
    void checkEditorWindows();
    void sendMonitorMessages();
    // The bank whose layout holds the edit buffer's voice of the type, -1 when none has it.
    short editBankOfType(int type);
    // Tells the observers of the edit-voice name the name after a voice was loaded.
    void announceEditVoiceName();
    void fillImportVoices(ILibraryFile* file, int generation);

    bool m_monitorMode = false;
    int m_drumKeyChannel = 0;
    QString m_currentFileName;
    int m_monitorBank = -2;
    int m_monitorVoiceNumber = -1;
    void* m_monitorFile = nullptr;
    bool m_observingEditVoiceName = false;
    std::array<QPointer<QWidget>, kNativeParamsDialogs> m_nativeParamsDialogs{};
    int m_suppressDepth = 0;
    PendingAction m_pending = PendingAction::None;
    QString m_openFileName;
    bool m_compareSwitching = false;
    // The edit buffer's voice type at the previous editor-window check; -1 before the first.
    int m_lastEditVoiceType = -1;
    QByteArray m_compareBuffer;

    int m_focusHi = -1;
    int m_focusMid = -1;
    int m_focusLo = -1;
    CalyxIMemAPI* m_server;
    QTimer* m_bulkSendTimer;
    bool m_dirty = false;
    bool m_voiceLibraryDirty = false;
    std::atomic<int> m_focusPostCount{-1};
    std::atomic<int> m_notifyAllPostCount{-1};
    mutable QMutex m_mutex;
    std::atomic<int> m_transmitInterval{0};
    CustomBulkTimerThread* m_pacingThread;
    std::atomic<bool> m_threadPacingActive{false};
    QTimer* m_requestRetryTimer;
    QTimer* m_identityTimer;
    int m_identityState = 0;
    bool m_identityWaiting = false;
    int m_requestState = 0;
    int m_identityBank = 0;
    std::atomic<int> m_lastSendProgress{-1};
    std::atomic<bool> m_stopAfterTick{false};
};
