#pragma once
// The control-surface manager: reads the surface's definition file (".tpr" and "parts.ini"), mirrors
// the multi on the surface (key LEDs, motor faders, the two display lines) and turns key presses,
// fader moves and encoder turns into window changes and parameter writes.
//
// It is called from the GUI thread, the MIDI thread and its own 100 ms timer; one recursive lock
// serialises every entry. Output goes to the owner's port object 1 during the call.

#include "comm/IRemoteCtrlOwner.h"
#include "comm/RemoteCtrlRecords.h"

#include <QObject>
#include <QString>

#include <functional>
#include <mutex>

class IRemoteVoiceList;

// Everything the definition file gave, filled once by MakeList.
struct RemoteCtrlDefinition {
    QString tprFile;
    std::vector<remotectrl::SURFACE_MSG> initMessages;
    std::vector<remotectrl::KEY_INFO> keyList;
    std::vector<remotectrl::FADER_INFO> faderList;
    std::vector<remotectrl::ENCODER_INFO> encoderList;
    int bankGroup = 1;
    std::vector<remotectrl::LCD_ADDR_LIST> lcdAddrList;
    std::vector<remotectrl::WIND_FORM_INFO> windFormList;
    std::uint16_t masterMidiFormat = 0;
    QByteArray masterFaderAddr;
    std::vector<remotectrl::WINDOW_INFO> windowList;
    std::vector<remotectrl::TOP_WINDOW_TREE> topTreeList;
    std::uint16_t faderMidiFormat = 0;
    std::vector<remotectrl::FADER_ADDR_INFO> faderAddrList;
    int displayTime = 0;
    std::vector<remotectrl::KEY_ON_JUMP_INFO> keyOnJumpList;
    std::vector<remotectrl::KNOB_COMB_INFO> knobCombList;
    std::uint8_t invalidType = 0;
    char invalidChar = ' ';
    QByteArray invalidStr;
    remotectrl::Route initTreeRoute{};
    std::vector<std::shared_ptr<remotectrl::DISP_STYLE_INFO>> dispStyleList;  // null: the style failed
    std::vector<remotectrl::BIT_MASK> bitMaskList;
    std::array<std::vector<remotectrl::PARAM_SELECT_CATEGORY_DATA>, remotectrl::kCategoryTables> paramSelectList;
};

class CRemoteCtrlMng : public QObject {
    Q_OBJECT
public:
    // The surface table: index 1 is the surface that exists.
    static constexpr const char* kSurfaceNames[] = {"NONE", "K9V"};

    // The flags of update: what to bring up to date on the surface. kUpdateRestart is not their
    // sum but a start again: the initial messages, route, part keys, window and faders.
    enum UpdateFlag {
        kUpdateDisplay = 0x01,       // both display lines of the current window
        kUpdatePartKeys = 0x02,      // mute mode, the parts' ON keys and part 1 selected
        kUpdateFaders = 0x04,        // the motor faders to the parameters' values
        kUpdateInitMessages = 0x08,  // the initial messages and the initial route
        kUpdateRestart = 0x0F,
        kUpdateOnLedOff = 0x10,
        kUpdateHostMode = 0x20,      // plug-in mode and the ON key as the host now runs the surface
        kUpdateSwitchOff = 0x40,
        kUpdateValueLine = 0x80,     // the value line, or the whole window after a fader display
    };

    CRemoteCtrlMng();
    ~CRemoteCtrlMng() override;

    void setVoiceBanks(IRemoteVoiceList* banks);

    // Reads the definition (once: a later start keeps it) and brings the surface to its start
    // state. False when the definition could not be read; the surface then stays inactive. The
    // boxes of a broken definition are shown through the prompt, on the GUI thread, after the
    // manager's lock is released.
    bool start(IRemoteCtrlOwner* owner, int surface, const QString& folder);
    void update(int flags);
    // A parameter of the multi changed by anything but the surface itself (value: editor value).
    void parameterChanged(int midi, const QByteArray& address, int value);
    // One short message from the surface; answers the address written from the surface, or empty.
    QByteArray receiveMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, bool checkActive);
    void setPartSoloLed(int part, bool on);
    void setPartMuteLed(int part, bool muted);
    // One 100 ms tick of the display timer (the timer calls it; tests drive it).
    void tick();

    bool MakeList(const QString& folder);
    int GetCurrentRouteLength() const;
    void ResetCurrentRoute();

    const RemoteCtrlDefinition& definition() const;
    bool isActive() const { return m_nActive == 1; }
    // The display timer runs (it is started on the GUI thread, perhaps after start() returned).
    bool timerRunning() const { return m_nTimerId != 0; }
    const remotectrl::Route& currentRoute() const;
    QString lcdLine(int line) const;
    int selectedChannel() const;
    int currentBank() const;
    const remotectrl::PART_INFO* part(int index) const;

public slots:
    void OnTimer();

signals:
    void openGuiWindow(int displayId, int page, int previousDisplayId);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct PRM_ITEM {
        std::uint16_t midiFormat = 0;
        QByteArray address;
        std::uint16_t subIndex = 0;
        std::uint16_t kind = 0;
        int value = 0;
        bool valid = false;
    };

    // Definition readers, in the order MakeList runs them.
    bool ReadInitItem(const QString& file);
    bool ReadKeyIDList(const QString& file);
    bool ReadFaderIDList(const QString& file);
    bool ReadEncoderIDList(const QString& file);
    bool ReadBankGroup(const QString& file);
    bool ReadLcdAddrStruct(const QString& file);
    bool ReadWindowFormat(const QString& file);
    bool ReadFaderMasterValueDisplay(const QString& file);
    bool ReadWindowList(const QString& file);
    bool ReadWindowTreeList(const QString& file);
    bool ReadWindowFormats(const QString& file);
    bool ReadFaderValueDisplay(const QString& file);
    bool ReadDisplayTime(const QString& file);
    bool ReadKeyOnJump(const QString& file);
    bool ReadKnobCombination(const QString& file);
    bool ReadInvalidChar(const QString& file);
    bool ReadInitDispWindowTree(const QString& file);
    bool ReadDispStyleList(const QString& file);
    bool ReadBitMaskPattern(const QString& file);
    void ReadParamSelectType(const QString& partsIni);
    bool CheckSupport(const QString& file, const QString& surfaceName);
    bool readPositive(const QString& file, const char* section, const char* key, int* out, int fallback);
    bool readIdList(const QString& file, const char* section, const char* what, int count,
                    const std::function<void(int, int)>& store);
    int BuildWindowTree(const QString& file, const QString& section, std::vector<remotectrl::windowTreeStruct>* children,
                        int* windowIndex, int depth);
    bool ReadDispModeWindowFormat(const QString& file, remotectrl::WINDOW_INFO& window);
    bool ReadParamWindowFormat(const QString& file, remotectrl::WINDOW_INFO& window);
    bool ReadDispStyle(const QString& file, remotectrl::DISP_STYLE_INFO* style);
    void ShowError(const QString& caption, const QString& text = QStringLiteral("ERROR"));
    // How a reader shows a broken line: one error box with the message as its title.
    std::function<void(const QString&)> errorBox();
    // The address length of a MIDI format; 3 before an owner is known.
    int addressLengthOf(int midiFormat) const;
    bool startLocked(IRemoteCtrlOwner* owner, int surface, const QString& folder);
    void showPendingBoxes();

    // Start and update cycle.
    void resetRunState();
    // The restart of update(kUpdateRestart): with no surface port it sends nothing, so it is
    // left pending (a load restarts the surface every time) and settled, still sending nothing,
    // at the next entry into the manager, before anything reads or changes its state; a part's
    // mute or solo lamp set meanwhile leaves it pending, as the restart reads them all.
    void restart();
    void settleRestart();
    // Under the lock. The readers are const, yet what they read is the state a pending restart
    // leaves.
    void settleBeforeReading() const;
    void finishUpdate();
    void resetPartKeys();
    void switchOn();
    void enterCurrentWindow();
    void pushFaderPositions();
    void armDisplayTimer();
    void runPendingUpdate();
    void startTimerOnGuiThread();

    // Input.
    void handleKey(std::uint8_t note, std::uint8_t velocity);
    void keyFunction(int key);
    void pressOnKey(int strip);
    void faderInput(int channel, std::uint8_t lsb, std::uint8_t msb);
    void encoderInput(std::uint8_t controller, std::uint8_t value);
    void processInput();
    void refreshOnKeyLeds();
    void refreshSelectLeds();
    void readFaderPositions();
    bool keyHeld(int key) const;
    int partCount() const { return int(m_partList.size()); }

    // Output and display.
    void SendMessage(const std::uint8_t* data, int len);
    void SendShortMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void SetKeyLed(int key, std::uint8_t value);
    void RestoreKeyLeds();
    void SendSurfaceMessage(const remotectrl::SURFACE_MSG& message);
    void SendMessageList(const std::vector<remotectrl::SURFACE_MSG>& list);
    void PushAllFaders();
    void PushFader(int index);
    void sendFader(int strip, int position);
    int cellColumn(int cell, int line, int width) const;
    void sendLine(int line, const QByteArray& text);
    void sendCellText(int cell, int line, const QByteArray& text);
    void PlaceText(int cell, int line, const QByteArray& text, int cells);
    void ShowWindow(int window);
    void Redisplay();
    void RefreshValueLine();
    void ShowFaderValues();
    void ShowFaderValue(int part);
    void clearRunLengths();
    QByteArray invalidText(int width) const;
    void styleValue(int bitMask, int dispStyle, int* value, QString* text) const;
    QByteArray entryText(const remotectrl::ITEM_STR_INFO& entry, bool shortForm);
    QByteArray rowLabel(const remotectrl::PARAM_STR_INFO& row);
    QByteArray fillCells(const QByteArray& text, int width) const;
    void drawValueLine(int window, QByteArray& line);

    // Window navigation.
    int WindowOfRoute(const remotectrl::Route& route) const;
    int ChildCountAt(const remotectrl::Route& route) const;
    int ShiftPageAt(const remotectrl::Route& route) const;
    const remotectrl::windowTreeStruct* entryAt(const remotectrl::Route& route, int* count) const;
    void sendWindowMessages(int window, bool entering);
    void SendLeaveMessages(int window);
    void SendEnterMessages(int window);
    void SetCurrentDisp(int key);
    void StepPage(int direction);
    void ChangeLcdPage();
    int topIndex() const;
    int displayIdOfTop(int top) const;
    void storeRouteOfTop();
    void emitWindow(int displayId, int page, int previous, bool withPrevious);

    // Parameter editing. ReadParamText with a null text reads the value only.
    bool ReadParamText(PRM_ITEM& item, QString* text, bool fullText, int mode);
    bool WriteSurfaceParam(PRM_ITEM& item, QString* text, bool fullText, int mode);
    bool GetParamRange(PRM_ITEM& item, int* min, int* max);
    bool SpecialText(PRM_ITEM& item, QString* text, const QByteArray& bytes);
    // SpecialText on the parameter's current bytes; false when the kind has none or it gave none.
    bool ReadSpecialText(PRM_ITEM& item, QString* text);
    bool SpecialStep(PRM_ITEM& item, QString* text, int mode);
    int WriteRelativeParam(PRM_ITEM& item, int offset, const QByteArray& data, bool copyRules);
    bool ChangeEntry(PRM_ITEM& item, int cell, int cells, int dispStyle, int bitMask);
    bool RefreshEntry(PRM_ITEM& item, int cell, int cells, int dispStyle, int bitMask);
    bool ResetEntry(PRM_ITEM& item, int cell, int cells, int dispStyle, int bitMask);
    bool ToggleEntry(PRM_ITEM& item, int cell, int cells, int dispStyle, int bitMask);
    void showCells(PRM_ITEM& item, QString text, int cell, int cells, int dispStyle, int bitMask);
    void TurnKnob(int encoder, bool up, int steps);
    void PushKnob(int key);
    bool ParamChangedInWindow(const QByteArray& address);
    void WriteFader(int index, int position);
    PRM_ITEM itemOf(const remotectrl::ITEM_STR_INFO& entry, int value) const;
    const remotectrl::ITEM_STR_INFO* entryOfKnob(int window, int knob, bool needsToggle);
    bool modifierHeld() const;
    const remotectrl::BIT_MASK* bitMaskRow(int row) const;
    const remotectrl::DISP_STYLE_INFO* dispStyleRow(int row) const;
    std::vector<remotectrl::VARIA_STR_INFO>* shownEntries(int window);
    bool entryInBank(int bank) const { return bank == -1 || bank == m_nCurrentBank; }
    bool categoryText(PRM_ITEM& item, QString* text, const QByteArray& bytes, bool full);
    bool categoryStep(PRM_ITEM& item, QString* text, int mode, int delta);
    bool stepInsertPartSw(PRM_ITEM& item, QString* text, int mode);
    bool matchParamValue(PRM_ITEM& item, QString* text, const QByteArray& bytes);
    bool checkPartDisplayable(PRM_ITEM& item);
    bool voiceNameText(PRM_ITEM& item, QString* text, const QByteArray& bytes);
    bool bankNameText(PRM_ITEM& item, QString* text, const QByteArray& bytes);
    bool voiceStep(PRM_ITEM& item, QString* text, int mode, int delta, bool wholeBank);

    mutable std::recursive_mutex m_lock;
    QList<QPair<QString, QString>> m_pendingBoxes;
    RemoteCtrlDefinition m_def;
    enum class Load { None, Loaded, Failed } m_load = Load::None;

    IRemoteCtrlOwner* m_pOwner = nullptr;
    IRemoteVoiceList* m_pVoiceBanks = nullptr;
    int m_nSurface = 0;
    QString m_strFolder;
    bool m_bOutputOn = false;
    bool m_bPluginMode = false;
    int m_nActive = 0;

    int m_nCurrentBank = 0;
    int m_nPreviousBank = 0;
    int m_nSelectChannel = 0;
    bool m_bSoloMode = false;
    std::vector<remotectrl::PART_INFO> m_partList;
    std::uint8_t m_cAllSolo = 127;
    std::uint8_t m_cAllMute = 127;
    int m_nMasterFader = 508;
    bool m_bMasterMoved = false;
    std::array<std::array<char, remotectrl::kLineLength>, 2> m_cLcdText{};
    remotectrl::Route m_cCurrentTreeRoute{};
    int m_nDispMode = 0;
    bool m_bFaderPopup = false;
    QByteArray m_pTouchedAddress;
    bool m_bAllArmed = false;
    bool m_bBankChanged = false;
    std::array<std::uint8_t, remotectrl::kEncoderCount> m_cKnobPush{};
    bool m_restartPending = false;
    bool m_silent = false; // nothing goes out while a pending restart is settled
    int m_nUpdateFlags = 0;
    int m_nTimerId = 0;
    int m_nTimerCount = -1;
    bool m_timerStarted = false;
};
