#pragma once
// A small multi map and voice map for the tests of the parameter maps and the memory object:
// definition files written into a fresh data folder, and stand-ins for the readers that the
// block model does not provide (voice memory, bank block addresses, bulk engine, plug-in boards,
// control-surface manager). Only tests use these stand-ins.

#include "model/CPrmCtrl.h"
#include "model/IBulkEngine.h"
#include "model/IMapReaderFactory.h"
#include "model/IRemoteControl.h"
#include "model/IVoiceMemory.h"

#include "DefinitionText.h"
#include "FakePlugInBoards.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QObject>

#include <cstring>
#include <vector>

namespace mapfixture {

// Message set 0: parameter change F0 7D 1n 5C <hi mid lo> <data> F7, with the device number
// ORed into the third byte.
inline const QByteArray kTemplates =
    "[LibHdrTplList]\nsize=0\n[bank_block_adrs_list]\nsize=0\n"
    "[midi_format]\nsize=1\n0=0,0,1,2\n"
    "[midi_format_list]\nsize=3\n0=param\n1=request\n2=dump\n"
    "[param]\nmidi_type=0\nmidi_format=4,F07D105C\ndevice_num_pos=2\nbyte_count_pos=-1\n"
    "adrs_pos=4\nchecksum=-1,0\nheader=0\nadrsLen=3\nmodify_flag=0\n"
    "[request]\nmidi_type=0\nmidi_format=4,F07D305C\ndevice_num_pos=2\nbyte_count_pos=-1\n"
    "adrs_pos=4\nchecksum=-1,0\nheader=0\nadrsLen=3\nmodify_flag=0\n"
    "[dump]\nmidi_type=0\nmidi_format=6,F07D005C0000\ndevice_num_pos=2\nbyte_count_pos=4\n"
    "adrs_pos=6\nchecksum=6,0\nheader=0\nadrsLen=3\nmodify_flag=0\n"
    "[common_info]\nedit_mode=0\n"
    "[InitLinkList]\nsize=0\n[Init adrs]\nsize=0\n[Init data]\nsize=0\n[InitDataMapList]\nsize=0\n";

// The common block 36 00 xx and sixteen parts 37 <part> xx (element index on the middle byte,
// 128 bytes apart); parts are silenced through their level 37 <part> 0D.
inline QByteArray multiText()
{
    // The shared sections come first, so this text and the voice text carry the same message
    // formats and the same empty lists.
    QByteArray text = kTemplates;
    // The third column of a parameter row is the low address byte in decimal: 360014 gives 20 and
    // 37001F gives 31. Common has 11 rows but BlkPrmSize 9, because rows 2 to 4 share address
    // 360060 and describe the three bytes of one parameter. Part's MemSize is 16 elements of 128
    // bytes, 2048 in all, so the Level of part 5 lies at 5 * 128 + 13 = 653. Keep these numbers in
    // step when adding a row or changing the element size.
    text += "[block_list]\nsize=2\n0=Common\n1=Part\n"
            "[Common]\nMemSize=128\nmidi=0\nadrsInfoSize=1\ninfo0=360000,36007F,000000,000000,1\n"
            "Name=Common\nBlkPrmSize=9\nsize=11\n"
            "0=360014,0,20,1,00,7F,40,0,0,-1,Reverb\n"
            "1=360030,0,48,1,00,01,00,0,100,-1,Switch\n"
            "2=360060,0,96,3,00,0F,00,0,-1,-1,Insertion\n"
            "3=360060,0,96,3,00,FF,00,0,-1,-1,Insertion\n"
            "4=360060,0,96,3,00,FF,00,0,-1,-1,Insertion\n"
            "5=360070,0,112,1,00,7F,00,0,0,-1,Switch A\n"
            "6=360071,0,113,1,00,7F,00,0,0,-1,Switch B\n"
            "7=360072,0,114,1,00,7F,00,0,0,-1,Switch C\n"
            "8=360078,0,120,1,00,7F,00,0,0,-1,Kind A\n"
            "9=360079,0,121,1,00,7F,00,0,0,-1,Kind B\n"
            "10=36007A,0,122,1,00,7F,00,0,0,-1,Kind C\n"
            "[Part]\nMemSize=2048\nmidi=0\nadrsInfoSize=1\ninfo0=370000,370F7F,000000,000F00,128\n"
            "Name=Part\nBlkPrmSize=7\nsize=7\n"
            "0=370000,0,0,1,00,7F,3F,0,0,-1,Bank MSB\n"
            "1=370001,0,1,1,00,7F,00,0,0,-1,Bank LSB\n"
            "2=370002,0,2,1,00,7F,00,0,0,-1,Program\n"
            "3=37000D,0,13,1,00,7F,64,0,0,-1,Level\n"
            "4=370010,0,16,1,00,7F,00,0,0,-1,Voice Tone\n"
            "5=37001F,0,31,1,00,FF,00,0,-1,-1,Receive 1\n"
            "6=370020,0,32,1,00,FF,00,0,-1,-1,Receive 2\n"
            "[solo_mute_info]\nsolo_mode=1\nmute_mode=1\nmidi_format=0\nsize=16\n";
    // One row per part, as many as the size=16 just above announces. The padding keeps the part a
    // full byte: part 10 gives "10=370A0D", and without it part 5 would give the five digits
    // 3750D.
    for (int part = 0; part < 16; ++part)
        text += QByteArray::number(part) + "=37" + QByteArray::number(part, 16).rightJustified(2, '0').toUpper() + "0D\n";
    // The copy table ties the blocks together: its bank and trigger addresses are Part's Bank MSB,
    // Bank LSB and Program, its bank row 3F,00 equals the values those two bank parameters start
    // with, and its single copy row pairs the voice block's 100000 with Voice Tone at 370010. The
    // step 000100 moves to the next part. Exclusive repeats three times in steps of 000001, which
    // pairs 360070 to 360072 with 360078 to 36007A, Switch A with Kind A and so on.
    text += "[DispStyleList]\nsize=1\n0=OnOff\n[OnOff]\nszPrm=1\nsize=2\n0=00,Off\n1=01,On\n"
            "[AssignStyleList]\nsize=0\n[AssignStyleDataList]\nsize=0\n"
            "[PrmCopyInfo]\nrepeat_cnt=16\nrepeat_address=0,000100\nBankMSB=0,370000\n"
            "BankLSB=0,370001\nTrigger=0,370002\nbank_size=1\n0=3F,00,0,Normal\n"
            "[InfoNormal]\nrepeat_address=000000,000100\ncopy_param_size=1\n0=0,100000,0,370010\n"
            "[param_special_func]\nsize=1\n0=Exclusive\n"
            "[Exclusive]\nfunc_type=100\nrepeat_cnt=3\nrepeat_address=000001,000001\nparam_size=1\n"
            "0=0,360070,0,360078\n";
    return text;
}

// One voice block 10 00 xx; the voice map reads no styles or boards.
inline QByteArray voiceText()
{
    // The single parameter, at 100000, is the one that the multi map's copy row names.
    return kTemplates
           + "[block_list]\nsize=1\n0=Voice\n"
             "[Voice]\nMemSize=16\nmidi=0\nadrsInfoSize=1\ninfo0=100000,10000F,000000,000000,1\n"
             "Name=Voice\nBlkPrmSize=1\nsize=1\n0=100000,0,0,1,00,7F,00,0,0,-1,Tone\n";
}

// Writes both files below a fresh data folder and answers the folder.
inline QString writeDataFolder(const QByteArray& multi = multiText(), const QByteArray& voice = voiceText())
{
    // A new folder for each call keeps tests apart, also where parsed files are cached by path.
    const QString root = testsupport::freshFolder(QStringLiteral("data"));
    const QString multiFolder = root + "/TZEDITOR/CALYX-VELAZN";
    const QString voiceFolder = multiFolder + "/CALYX-VELAZN(Voice)";
    // The voice folder lies inside the multi folder, so this one call creates both. It has to come
    // before the writing, since QFile creates no folders.
    QDir().mkpath(voiceFolder);
    // A voice-bank table without banks, so that no memory object of a test misses its parts.ini.
    for (const auto& [path, text] : {std::pair{multiFolder + "/MECALYX-VELAZN.tpm", multi},
                                     {voiceFolder + "/VECALYX-VELAZN.tpm", voice},
                                     {multiFolder + "/parts.ini", QByteArray("[VoiceSelectType0]\nCategoryNum=0\n")}}) {
        // A file that cannot be opened is skipped without a report, and the answered folder then
        // lacks it. The QFile closes at the end of each round, so the contents are on disk before
        // the function returns.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    // The root is answered, not the folder that holds the files; the lower levels belong to the
    // path a reader adds.
    return root;
}

// Stored voices by bank, voice and address; banks with a template, a voice count and a size.
class FakeVoiceMemory : public IVoiceMemory {
public:
    struct Bank {
        int tmpl = 0;
        // Must equal data.size(), because voice numbers are checked against this count before data
        // is indexed. addBank keeps the two equal; a test that edits a bank by hand has to do the
        // same.
        int voices = 0;
        // Length of each buffer in data; setVoiceData copies this many bytes into one.
        int voiceSize = 0;
        bool editable = true;
        QString name;
        std::vector<QByteArray> data; // one buffer per voice
    };
    std::vector<Bank> banks;
    // Separate from banks: findVoiceParam looks only here, so an entry is found even when its bank
    // or voice was never added.
    QMap<QString, QByteArray> params; // "bank/voice/address hex" -> stored bytes
    // Set to 0 to let a test see how a map handles a failed load; loaded turns true either way.
    int loadResult = 1;
    bool loaded = false;
    // Requests in call order as bank and voice, repeats included and neither number checked.
    std::vector<std::pair<int, int>> editBufferLoads;
    std::vector<std::pair<int, int>> initialised;

    // Every byte of a voice holds the voice's own number, so a test can tell which voice was read:
    // voice 3 of size 4 is 03 03 03 03.
    void addBank(int tmpl, int voices, int voiceSize, const QString& name = QString())
    {
        Bank bank{tmpl, voices, voiceSize, true, name, {}};
        for (int v = 0; v < voices; ++v)
            bank.data.push_back(QByteArray(voiceSize, static_cast<char>(v)));
        banks.push_back(bank);
    }
    // Reads exactly three address bytes. toHex writes lowercase, so bank 0, voice 2, address 10 0A
    // 00 becomes "0/2/100a00"; entries put into params by hand must match that.
    static QString key(int bank, int voice, const unsigned char* address)
    {
        return QString::number(bank) + "/" + QString::number(voice) + "/"
               + QByteArray(reinterpret_cast<const char*>(address), 3).toHex();
    }

    void setOwner(CEditorBlk*, const CMidiFormat*, CPrmCtrl*) override {}
    int load(const QString&) override { loaded = true; return loadResult; }
    int bankCount() const override { return static_cast<int>(banks.size()); }
    // Tells only whether the bank exists; the record passed in is not filled.
    bool getBank(TMBMEM_BANK*, int bank) const override { return bank >= 0 && bank < bankCount(); }
    int bankTemplate(int bank) const override { return valid(bank) ? banks[bank].tmpl : -1; }
    int bankVoiceCount(int bank) const override { return valid(bank) ? banks[bank].voices : 0; }
    int bankVoiceSize(int bank) const override { return valid(bank) ? banks[bank].voiceSize : 0; }
    bool bankEditable(int bank) const override { return valid(bank) && banks[bank].editable; }
    QString bankName(int bank) const override { return valid(bank) ? banks[bank].name : QString(); }
    // For an existing bank the size is set even when the voice is out of range and null is
    // answered. For an unknown bank the size stays as the caller left it.
    unsigned char* getVoiceData(short bank, short voice, int* size) override
    {
        if (!valid(bank))
            return nullptr;
        *size = banks[bank].voiceSize;
        if (voice < 0 || voice >= banks[bank].voices)
            return nullptr;
        // Points into the bank's own buffer, so writing through it changes the stored voice.
        return reinterpret_cast<unsigned char*>(banks[bank].data[voice].data());
    }
    bool moveVoices(int, int, int, int) override { return true; }
    const unsigned char* getInitVoice(short) const override { return nullptr; }
    // Both sizes report the whole stored entry, 3 and 3 for three bytes. On a miss the outputs
    // stay untouched, so callers must look at the result first.
    int findVoiceParam(short bank, short voice, const unsigned char* address, unsigned char** ptr,
                       unsigned char* paramSize, short* elementSize, int, int) override
    {
        auto it = params.find(key(bank, voice, address));
        if (it == params.end())
            return 0;
        *ptr = reinterpret_cast<unsigned char*>(it->data());
        *paramSize = static_cast<unsigned char>(it->size());
        *elementSize = static_cast<short>(it->size());
        return 1;
    }
    int isMemoryAddress(short, const unsigned char*, int) const override { return 0; }
    int storeVoiceParam(short, short, const unsigned char*, const unsigned char*, int, int*) override { return 0; }
    int setVoiceData(short, const unsigned char* data, int dataLen, short bank, short voice) override
    {
        // Data shorter than a voice is refused before anything is copied, which keeps the copy
        // below within its source. Longer data is accepted and the surplus ignored: 6 bytes for a
        // voice of 4 store the first 4.
        if (!valid(bank) || voice < 0 || voice >= banks[bank].voices || dataLen < banks[bank].voiceSize)
            return 0;
        std::memcpy(banks[bank].data[voice].data(), data, static_cast<size_t>(banks[bank].voiceSize));
        return 1;
    }
    bool initVoice(short bank, short voice) override
    {
        // Only notes the request; the stored bytes stay as they were.
        initialised.push_back({bank, voice});
        return true;
    }
    QString voiceName(short, short) override { return QString(); }
    void setVoiceName(short, short, const QString&) override {}
    QString editBufferVoiceName(short) override { return QString(); }
    void setEditBufferVoiceName(short, const QString&) override {}
    int storeEditBufferToVoice(short, short) override { return 1; }
    int loadVoiceToEditBuffer(short bank, short voice, int) override
    {
        editBufferLoads.push_back({bank, voice});
        return 1;
    }
    // A fixed pattern of four bytes. setEditBufferData accepts exactly that length but stores
    // nothing, so reading again gives the same pattern.
    int getEditBufferData(short, QByteArray* out) override { *out = QByteArray(4, '\x11'); return 1; }
    int setEditBufferData(short, const QByteArray* in) override { return in->size() == 4; }
    bool writePresets(const QString&, QString* = nullptr) const override { return true; }
    int readPresets(const QString&) override { return 0; }

private:
    // Has to pass before banks is indexed.
    bool valid(int bank) const { return bank >= 0 && bank < bankCount(); }
};

// Records what the memory object asks of the bulk engine; its signals are emitted by tests.
class FakeBulk : public QObject, public IBulkEngine {
    Q_OBJECT
public:
    std::vector<QByteArray> received;
    // Names of the calls in order, without their arguments. Only sendMultiBulk, sendVoice, stop
    // and requestMultiBulk are noted; the other requests leave no trace here.
    std::vector<QString> calls;
    // No method changes this one, so a test sets it directly; setEditBufferVoice updates just bank
    // and voice.
    int editType = -1;
    int editBank = -1;
    int editVoice = -1;

    // Answers the object itself, as the signals are declared on this class and connecting needs a
    // QObject.
    QObject* signalSource() override { return this; }
    int load(const QString&) override { return 1; }
    int bulkOutCount() const override { return 2; }
    void bulkOutName(QString* out, int index) const override { *out = QStringLiteral("Bank %1").arg(index); }
    int bulkRequestCount() const override { return 1; }
    bool getBulkOutItem(BULKOUTITEM*, int) const override { return false; }
    bool sendMultiBulk() override { calls.push_back(QStringLiteral("sendMultiBulk")); return true; }
    int sendVoice(int, int) override { calls.push_back(QStringLiteral("sendVoice")); return 1; }
    int sendImportVoice(void*, int, int) override { return 1; }
    int sendEditBufferVoice(int, bool, int) override { return 1; }
    int sendUserVoiceBulk(int) override { return 1; }
    void sendMultipleHeader() override {}
    void sendMultipleFooter() override {}
    bool sendNext() override { return false; }
    int sendProgress() override { return 0; }
    void stop() override { calls.push_back(QStringLiteral("stop")); }
    void requestIdentity() override {}
    void requestMultiBulk(int) override { calls.push_back(QStringLiteral("requestMultiBulk")); }
    void requestUserVoiceBulk(int, int) override {}
    void requestPresetVoiceBulk(int, int) override {}
    void requestCurrentVoiceBulk(int) override {}
    void receive(const uint8_t* message, int length) override
    {
        // Takes a copy, so the sender may reuse its buffer after the call.
        received.emplace_back(reinterpret_cast<const char*>(message), length);
    }
    int editBufferVoiceType() const override { return editType; }
    int editBufferVoiceBank() const override { return editBank; }
    int editBufferVoiceNumber() const override { return editVoice; }
    void setEditBufferVoice(int bank, int voice) override { editBank = bank; editVoice = voice; }

signals:
    void bulkRcvProgressChanged(int percent);
    void bulkSendProgressChanged(int percent, int segment);
    void bulkRcvErrorOccurred(int error);
    void identityReplyRecieved();
    void bulkRecieved();
};

// Notes what a map tells the control surface. QObject has to stay the first base class, as moc
// requires it.
class FakeRemote : public QObject, public IRemoteControl {
    Q_OBJECT
public:
    int starts = 0;
    // This and the lists below grow by one entry per call and drop no repeats, so a test can check
    // order and number; clear them to look at a single step.
    std::vector<int> updates;
    std::vector<std::pair<int, bool>> muteLeds;
    std::vector<std::pair<int, bool>> soloLeds;
    std::vector<std::pair<QByteArray, int>> changes;

    QObject* signalSource() override { return this; }
    bool start(int, const QString&) override { ++starts; return true; }
    void setVoiceBanks(CVoiceBanks*) override {}
    void update(int flags) override { updates.push_back(flags); }
    void parameterChanged(int, const QByteArray& address, int value) override { changes.push_back({address, value}); }
    void setPartMuteLed(int part, bool muted) override { muteLeds.push_back({part, muted}); }
    void setPartSoloLed(int part, bool on) override { soloLeds.push_back({part, on}); }
    QByteArray receiveMessage(uint8_t status, uint8_t data1, uint8_t data2, bool) override
    {
        // Packs the three bytes unchanged, zeros included: B0 00 7F comes back as three bytes.
        return QByteArray() + char(status) + char(data1) + char(data2);
    }

signals:
    void openGuiWindow(int displayId, int page, int previousDisplayId);
};

// Makes the stand-ins and keeps a view of the last ones it made for each map kind.
class FakeMapReaders : public IMapReaderFactory {
public:
    // Not owned, and never removed from these lists: a pointer is valid only while the map that
    // received the object keeps it. The newest one is at the back.
    std::vector<FakeVoiceMemory*> voiceMemories;
    std::vector<FakeBulk*> bulks;
    std::vector<FakeRemote*> remotes;
    // Boards are only counted, because no pointer to them is kept.
    int boardsMade = 0;
    // Set up each new voice memory (banks, stored parameters) before the map loads it.
    std::function<void(FakeVoiceMemory*)> prepareVoices;

    std::unique_ptr<IVoiceMemory> createVoiceMemory(CPrmCtrl*) override
    {
        auto memory = std::make_unique<FakeVoiceMemory>();
        // Calling an empty std::function would throw, so tests without stored voices may leave it
        // unset.
        if (prepareVoices)
            prepareVoices(memory.get());
        // The pointer must be noted before the return, which passes ownership to the caller.
        voiceMemories.push_back(memory.get());
        return memory;
    }
    std::unique_ptr<IBulkEngine> createBulkEngine(CPrmCtrl*) override
    {
        auto bulk = std::make_unique<FakeBulk>();
        bulks.push_back(bulk.get());
        return bulk;
    }
    std::unique_ptr<IPlugInBoards> createPlugInBoards(CPrmCtrl*) override
    {
        ++boardsMade;
        return std::make_unique<FakePlugInBoards>();
    }
    std::unique_ptr<IRemoteControl> createRemoteControl(CPrmCtrl*) override
    {
        auto remote = std::make_unique<FakeRemote>();
        remotes.push_back(remote.get());
        return remote;
    }
};

} // namespace mapfixture
