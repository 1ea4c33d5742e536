#pragma once

#include "comm/BulkRecords.h"
#include "comm/BulkRequestWalk.h"
#include "model/IBulkEngine.h"
#include "model/LayoutStamp.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CIniFileJob;
class CPrmCtrl;
class CMidiFormat;
class IBulkMap;
class IOwnerMap;
struct BulkParam;
struct MIDI_FRMT;

// The bulk-dump engine of one parameter map: it reads the map's bulk sections, builds and paces
// dumps to the device, requests dumps and checks and stores what the device sends back. Nothing
// of the device's memory layout is built in; it all comes from the definition file.
class CBulk : public QObject, public IBulkEngine {
    Q_OBJECT

public:
    // One queued outgoing message.
    struct MidiMessage {
        int32_t len = 0;
        std::vector<uint8_t> bytes;
    };

    // Engine states.
    enum State {
        SendingMulti = 0, // at the end the parts' mute and solo states are sent again
        SendingOther = 1,
        ReceivingUserBank = 2,
        ReceivingMulti = 3,
        ReceivingPresets = 4,
        ReceivingCurrentVoice = 5,
        Idle = 6,
    };

    // Receive errors as the signal reports them.
    enum RcvError { ChecksumError = 1, ByteCountError = 2, NumberError = 3 };

    // A multi dump carries exactly this many data messages between its header and footer.
    static constexpr int kMultiDataMessages = 23;
    // Addresses are at most this long (the size of the last-request address).
    static constexpr int kMaxAddressLength = BulkRequestWalk::kMaxAddressLength;

    // Milliseconds from an arbitrary start; replaced in tests.
    using Clock = std::function<qint64()>;

    explicit CBulk(QObject* parent = nullptr);
    ~CBulk() override;

    // The engine of a parameter map, bound to the map's block model, voice memory and templates.
    static std::unique_ptr<IBulkEngine> createFor(CPrmCtrl* map);

    QObject* signalSource() override { return this; }

    // The map's block model and voice memory, and the map as the message builder sees it (its
    // templates, device number and port 0). Both belong to the map and outlive the engine's use.
    void setOwner(IBulkMap* map, IOwnerMap* messages);
    void setClock(Clock clock);

    // Reads the bulk sections of the definition file; 1, or 0 at the first reader that fails.
    int load(const QString& fileName) override;

    int bulkOutCount() const override { return static_cast<int>(bulkOutList.size()); }
    void bulkOutName(QString* out, int index) const override;
    int bulkRequestCount() const override { return static_cast<int>(bulkReqList.size()); }
    // A copy of entry `index` of the current list; false (out untouched) when there is none.
    bool getBulkOutItem(BULKOUTITEM* out, int index) const override;

    // Sending (one message per sendNext call, paced by the caller).
    bool sendMultiBulk() override;
    int sendVoice(int bank, int voice) override;
    int sendEditBufferVoice(int listIndex, bool secondImage, int altIndex) override;
    // The voice held by a library file (an IBulkImportSource); 0 when it cannot be dumped whole.
    int sendImportVoice(void* libraryFile, int bank, int voice) override;
    int sendUserVoiceBulk(int bank) override;
    void sendMultipleHeader() override;
    void sendMultipleFooter() override;
    bool sendNext() override;
    int sendProgress() override;
    void clearQueue();
    void stop() override;

    // Requests and receiving.
    void requestIdentity() override;
    void requestMultiBulk(int extra) override;
    void requestUserVoiceBulk(int bank, int extra) override;
    void requestPresetVoiceBulk(int index, int extra) override;
    void requestCurrentVoiceBulk(int extra) override;
    // One complete incoming system-exclusive message, F0 to F7, of `length` bytes.
    void receive(const uint8_t* message, int length) override;

    int engineState() const { return state; }
    int editBufferVoiceType() const override { return editVoiceType; }
    int editBufferVoiceBank() const override { return editVoiceBank; }
    int editBufferVoiceNumber() const override { return editVoiceNumber; }
    // Written by the memory object when it loads a stored voice into the edit buffer.
    void setEditBufferVoice(int bank, int voice) override;

    int requestTimeOut() const { return reqTimeOut; }
    int requestWaitTime() const { return reqWaitTime; }
    int presetRequestTimeOut() const { return presetReqTimeOut; }
    int presetRequestWaitTime() const { return presetReqWaitTime; }
    int multipleTransferWaitTime() const { return multipleWaitTime; }
    int presetModeValue() const { return presetMode; }
    const QString& presetFileName() const { return presetFile; }
    int presetExplanationNo() const { return explanationNo; }
    int presetRequestCount() const { return static_cast<int>(presetReqList.size()); }
    // Request messages the running transfer sends.
    int requestTotal() const { return walk.total; }

    // The extra value of the special request form, shared by every engine (-1: plain form).
    static std::atomic<int> requestExtra;

signals:
    void bulkRcvProgressChanged(int percent);
    void bulkSendProgressChanged(int percent, int segment);
    void bulkRcvErrorOccurred(int error);
    void identityReplyRecieved();
    void bulkRecieved();

private:
    // Loading.
    int readHeaderList(CIniFileJob& ini, const char* section, QList<HEADERCTR>* out, std::bitset<256>* firstBytes);
    int readRequestList(CIniFileJob& ini, const char* section, int* timeOut, int* waitTime, QList<BULKREQ>* out, bool quiet);
    int readBulkOutList(CIniFileJob& ini);
    int readItemList(CIniFileJob& ini, const char* section, bool current, QList<BULKOUTITEM>* out);
    int readEditBuffSelList(CIniFileJob& ini);
    int readMultipleControl(CIniFileJob& ini);
    int readCommonInfo(CIniFileJob& ini);
    bool readTriple(CIniFileJob& ini, const char* text, BULKADRS* out);

    // Sending.
    bool queueDump(int midi, const QByteArray& address, const uint8_t* data, int len);
    void queueParameterChange(int midi, const QByteArray& address, const uint8_t* data, int len, int part);
    void queueMessage(std::vector<uint8_t>&& message);
    void queueEditBuffSel(int index, int overrideValue);
    int countPartLevels();
    void queuePartLevels();
    int sendVoiceJob(int bank, int voice, int partLevels);
    int finishJob(bool ok);
    const uint8_t* storedElement(int bank, int voice, int midi, const QByteArray& address, bool duplicates,
                                 bool wholeBlock, BulkParam* param);
    struct VoicePlan;
    struct PlannedElement;
    bool layoutKept();
    void forgetPlans();
    const VoicePlan& voicePlan(const BULKOUTITEM& item, int bank, int templ, int voice);
    bool planElements(const QList<BULKADRS>& rows, bool wholeBlock, int bank, int voice, VoicePlan& plan,
                      std::vector<PlannedElement>* out);
    const uint8_t* plannedBytes(const VoicePlan& plan, const PlannedElement& element, int bank, int voice);

    // Requests and receiving.
    void startTransfer(const BULKREQ& entry, int newState, bool resetFrames, int extra);
    void sendRequest(int midi, const uint8_t* address, int len, int extra);
    void requestNext(int extra, bool setExtra);
    bool isIdentityReply(const uint8_t* m, int length) const;
    const MIDI_FRMT* dumpTemplate(int midi) const;
    int addressLength(int midi) const;
    bool isBulkDump(const uint8_t* m, int length, const MIDI_FRMT& t) const;
    void parseBulk(const uint8_t* m, int length, const MIDI_FRMT& t);
    bool matchHeader(const QList<HEADERCTR>& rows, const std::bitset<256>& firstBytes, const uint8_t* address,
                     int adrsLen, int* number, int* offset) const;
    bool checkNumber(int number) const;
    bool voiceExists(int bank, int voice) const;
    void storeData(const uint8_t* address, const uint8_t* data, int len, bool toVoice);
    bool stageData(const uint8_t* address, const uint8_t* data, int len, int adrsLen);
    void commitFrame();
    void dropPendingFrame();
    void clearReceiveErrors();

    int reqTimeOut = 0;
    int reqWaitTime = 0;
    // The running transfer's rows, its place in them and its last request.
    BulkRequestWalk walk;
    QList<BULKOUTITEM> bulkOutCurrentList;
    QList<HEADERCTR> headerList;
    QList<HEADERCTR> hooterList;
    // The first address bytes a row of either list can match: most dumps are data, matched
    // by no row, and are told apart by their first byte.
    std::bitset<256> headerFirstBytes;
    std::bitset<256> hooterFirstBytes;
    QList<BULKREQ> bulkReqList;
    QList<BULKOUT> bulkOutList;
    QList<BULKOUTITEM> bulkOutItemList;
    int16_t frameNumber = -1;
    int16_t frameOffset = -1;
    uint8_t frameState = 0; // 0 none, 1 header accepted, 2 footer accepted, 3 unframed data stored
    bool multipleMode = false;
    QList<int32_t> segmentEnds;
    int32_t frameCount = 0;
    IBulkMap* map = nullptr;
    IOwnerMap* owner = nullptr;
    const CMidiFormat* formats = nullptr;
    QList<EDITBUFFSEL> editBuffSelList;
    int32_t editBuffSelMode = 0;
    int32_t multipleWaitTime = 0;
    QList<HEADERCTR> multipleHeaders;
    QList<HEADERCTR> multipleFooters;
    int32_t presetReqTimeOut = 0;
    int32_t presetReqWaitTime = 0;
    QString presetFile;
    int32_t explanationNo = 0;
    QList<BULKREQ> presetReqList;
    int32_t presetMode = 0;
    int32_t rcvError = 0;
    int32_t sameFrame = 0;
    int16_t lastFrameNumber = -1;
    int16_t lastFrameOffset = -1;
    uint8_t checksumError = 0;
    uint8_t byteCountError = 0;
    uint8_t numberError = 0;
    int32_t state = Idle;
    int32_t sendPos = 0;
    std::vector<MidiMessage> sendQueue;
    int32_t editVoiceType = -1;
    int16_t editVoiceBank = -1;
    int16_t editVoiceNumber = -1;
    int32_t sendPercent = 0;
    // Part levels that follow the queued multi dump, counted into its progress.
    int32_t partLevelsToFollow = 0;
    QRecursiveMutex queueMutex;
    std::unique_ptr<IBulkMap> ownedMap; // the adapter of createFor
    Clock clock;
    // The checked data of the frame being received, stored when its footer is accepted: each
    // dump's address and data bytes lie one after the other in pendingBytes, which keeps its
    // room from frame to frame.
    struct PendingDump {
        size_t at = 0; // its first address byte in pendingBytes
        int adrsLen = 0;
        int dataLen = 0;
        bool toVoice = false;
    };
    std::vector<PendingDump> pendingFrame;
    std::vector<uint8_t> pendingBytes;
    qint64 progressTime = 0; // clock value of the last receive-progress report

    // One element of a stored voice's dump: its address, the message set and byte count it goes
    // out with, and where its bytes lie in every voice of the bank (kLookedUp: found per voice).
    struct PlannedElement {
        static constexpr qsizetype kLookedUp = -1;
        QByteArray address;
        int rowMidi = 0; // the message set the voice memory finds it by
        int midi = 0;
        int length = 0;
        qsizetype position = kLookedUp;
    };
    // A bank's dump as the map's layout gives it, made once per layout: every address of the
    // item's ranges swept and its block found once, and, where the map gives a voice's bytes in
    // place, each element's place in the voice, so an upload reads the bytes without a lookup.
    struct VoicePlan {
        int bank = -1;
        int templ = -1;
        bool sendable = false; // every element is there and holds enough bytes
        int voiceSize = -1;    // of the voices the places hold for; -1 where found per voice
        std::vector<PlannedElement> dumps;   // between the header and the footer
        std::vector<PlannedElement> changes; // parameter changes after the footer
    };
    // The plans and the part-level count hold for the layout of this stamp; a zero stamp keeps none.
    MapLayoutStamp planStamp;
    std::vector<VoicePlan> voicePlans;
    int plannedPartLevels = -1;
};
