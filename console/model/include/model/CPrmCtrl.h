#pragma once

#include "model/CAsgnStyle.h"
#include "model/CBlkAdrs.h"
#include "model/CChangeQueue.h"
#include "model/CCopyBlkInfo.h"
#include "model/CCopyPrmInfo.h"
#include "model/CDispStyle.h"
#include "model/CEditorBlk.h"
#include "model/CHdr.h"
#include "model/CMidiFormat.h"
#include "model/CSpecialPrmInfo.h"
#include "model/IOwnerMap.h"
#include "model/LayoutStamp.h"

#include <QByteArray>
#include <QString>

#include <memory>

class IBulkEngine;
class IMapReaderFactory;
class IMemAPIServer;
class IPlugInBoards;
class IRemoteControl;
class IVoiceMemory;
class TMIDIProxyInOut;
struct BULKOUTITEM;
struct TMBMEM_BANK;

// One parameter memory map of the device (kind 0 the multi, kind 1 the voices), built from one
// definition file. It owns every reader of that file, the change queue that the server's
// notification task drains, and the two output ports its messages leave through.
class CPrmCtrl : public IOwnerMap {
public:
    enum Kind { MultiMap = 0, VoiceMap = 1 };

    CPrmCtrl(IMemAPIServer* server, IMapReaderFactory* readers);
    CPrmCtrl(const CPrmCtrl&) = delete;
    CPrmCtrl& operator=(const CPrmCtrl&) = delete;
    ~CPrmCtrl() override;

    void reset();
    // Builds the map of the kind from its definition file below the data folder; 1 or 0.
    int create(int kind);
    int create(int kind, const QString& dataFolder);
    int load();

    int kind() const { return m_kind; }
    const QString& definitionPath() const { return m_path; }
    // Why the latest create or load failed, as "<file>: <reason>"; empty after a success.
    const QString& loadProblem() const { return m_loadProblem; }
    const QString& definitionFolder() const { return m_folder; }

    // Output ports: 0 the device, 1 the control surface.
    void setOutPort(TMIDIProxyInOut* port, int index);
    TMIDIProxyInOut* getOutPort(int index) const override;
    void suppressMidiOutput(bool on) { m_suppressed = on; }

    // IOwnerMap
    const CMidiFormat* midiFormat() const override { return &m_formats; }
    DeviceSettings deviceSettings() const override { return m_settings; }
    const ASSIGN_RULE_DATA* getAssignRule(int index) const override;
    bool isMultiMap() const override { return m_kind == MultiMap; }
    bool hasLinkedMap() const override { return m_linked != nullptr; }
    void notifyRemote(const PRM_CHANGE& change) override;

    void setDeviceNumber(unsigned char device) { m_settings.deviceNumber = device; }
    void setLinkedMap(CPrmCtrl* voiceMap) { m_linked = voiceMap; }
    CPrmCtrl* linkedMap() const { return m_linked; }
    void setStyleOwner(CPrmCtrl* owner) { m_styleOwner = owner ? owner : this; }
    void setBoardsAndStyles(bool on) { m_boardsAndStyles = on; }
    void setRemoteInUse(bool on) { m_remoteInUse = on; }
    bool remoteInUse() const { return m_remoteInUse; }
    void setRemoteMode(bool on) { m_remoteMode = on; }
    bool remoteMode() const { return m_remoteMode; }
    bool presetVoicesStored() const { return m_presetsStored; }
    QByteArray& voiceParameterData() { return m_voiceParameterData; }
    void setRelink(bool on) { m_relink = on; }

    CEditorBlk* blocks() { return m_blocks.get(); }
    IVoiceMemory* voiceMemory() const { return m_voices.get(); }
    IBulkEngine* bulk() const { return m_bulk.get(); }
    IRemoteControl* remote() const { return m_remote.get(); }
    IPlugInBoards* plugInBoards() const { return m_boards.get(); }
    const CBlkAdrs* bankBlockAddresses() const { return m_blkAdrs.get(); }
    const CHdr* libraryHeaders() const { return m_hdr.get(); }
    const CCopyPrmInfo* copyRules() const { return m_copyPrm.get(); }
    const CCopyBlkInfo* blockCopyRules() const { return m_copyBlk.get(); }
    MapLayoutStamp layoutStamp() const;

    // Block model forwarders.
    int setBlockData(int midi, const unsigned char* address, const unsigned char* data, int size);
    bool isParamAddress(int midi, const unsigned char* address);
    int copyParamData(int midi, const unsigned char* address, unsigned char* dst);
    int getParamBytesAt(int midi, const unsigned char* address, unsigned char* dst, int index);
    int getDefaultParamDataPtr(int midi, const unsigned char* address, unsigned char** ptr,
                               unsigned char* size);
    // The current bytes; with the relink flag set also the copy step of the address.
    int getParamDataPtr(int midi, const unsigned char* address, unsigned char** ptr,
                        unsigned char* size);
    // The current bytes without any side effect; null when the address is no parameter.
    unsigned char* currentParamBytes(int midi, const QByteArray& address, int* size = nullptr);
    int getParamInfo(int midi, const unsigned char* address, PRM_INFO* out);
    int applyInitLink(int midi, const unsigned char* address, const unsigned char* data, int size);
    void refreshInitLinks();
    int getParamAddressAt(int midi, const unsigned char* address, int offset, QByteArray* out);
    int getBlockCount();
    int getBlockAddressCount(int block);
    int getBlockByteFlag(int block, int pos);
    int getBlockAlertInfo(int block, int* flags, unsigned char** table);
    int getEntryAddress(int block, int entry, unsigned char out[3]);
    bool isPartMuted(int part);
    bool isPartSoloed(int part);

    // Voice memory forwarders.
    int getVoiceBankCount() const;
    bool getVoiceBank(TMBMEM_BANK* out, int bank) const;
    const unsigned char* getInitVoice(int bank) const;
    bool initVoice(int bank, int voice);
    void setVoiceName(int bank, int voice, const QString& name);
    int storeEditBuffer(int bank, int voice);
    int loadVoiceToEditBuffer(int bank, int voice, int allImages);
    int setVoiceData(int bank, const unsigned char* data, int dataLen, int targetBank, int voice);
    unsigned char* getVoiceData(int bank, int voice, int* size);
    void moveVoices(int bank, int first, int to, int count);
    bool getBulkOutItem(BULKOUTITEM* out, int index) const;
    bool getMidiType(MIDI_TYPE* out, int midi) const { return m_formats.getType(out, midi); }
    bool getMidiFormat(MIDI_FRMT* out, int index) const { return m_formats.getFormat(out, index); }
    // The edit-buffer voice the bulk engine recorded: 0 with a bank, 1 with a template only,
    // -1 with neither.
    int getEditBufferVoice(short* tmpl, short* bank, short* voice) const;

    // Presets (voice map). They are saved in the user's data folder, so that a read-only
    // installation keeps them too; the file installed beside the definitions is read when the
    // user has none. A failed save is shown in a box and leaves the presets unstored.
    bool savePresets();
    bool savePresets(const QString& path);
    int loadPresets();
    int loadPresets(const QString& path);
    // The user's file: "TZEDITOR/CALYX-VELAZN/CALYX-VELAPRESETS" below the XDG data folder.
    QString presetsPath() const;
    QString installedPresetsPath() const;

    // Library header items of a stored voice.
    int getLibHeaderData(int tmpl, int bank, int item, int voice, unsigned char* out, int outSize);
    QString getLibHeaderText(int tmpl, int bank, int item, int voice);

    // Writes and sending.
    int setParamData(int midi, const unsigned char* address, const unsigned char* data,
                     bool* initLinked, int applyInitLink, int send, int noRemote, int flags);
    // Editor value of a real parameter of message set 0: converted, stored, sent, its linked
    // data applied and the voice copy run.
    enum class WriteResult { NotWritten, Written };
    WriteResult writeValue(const unsigned char address[3], int value, int flags);

    // Change queue.
    void addChange(const unsigned char address[3]);
    void addChange(const QByteArray& address);
    bool getNextChange(int* hi, int* mid, int* lo) { return m_changes.getNextChange(hi, mid, lo); }

    // Mute, solo and levels.
    void setAllSolo(bool on);
    void setAllMute(bool on);
    void resendPartLevels();
    // Whether the part's level is held at zero: no solo of its own while another part is
    // soloed, or muted while no part is soloed.
    bool partSilenced(int part);
    void setPartMute(int part, bool on, bool send);
    void setPartSolo(int part, bool on, bool send);
    void clearMuteSolo();

    // Insertion and receive switches.
    int getInsertPartSw(int part);
    void setInsertPartSw(int part, bool on);
    void clearReservedInsertSw();
    int getRcvSwitchBit(int part, int n);
    void setRcvSwitchBit(int part, int n, bool on);

    // Copy of voice parameters into a part.
    int applyCopyParam(int midi, const unsigned char* address, int adrsLen, int size,
                       const unsigned char* value, int noRemote);
    void copyVoiceParam(int bank, int voice, const PRM_ADDRESS& source,
                        const PRM_ADDRESS& destination, int noRemote);
    int validateCopyTrigger(int midi, const unsigned char* trigger, int adrsLen, int size,
                            const unsigned char* value, int noRemote);
    bool refreshCopyParams();

    // Plug-in boards.
    void initPluginBoardData();
    void selectPluginBoard(int board, int value);
    int boardCheckValue() const { return m_boardCheck; }
    void setBoardCheckValue(int value) { m_boardCheck = value; }

    // Value texts and conversions (editor and device bytes of the parameter's size).
    int getValueText(int midi, const unsigned char* address, const unsigned char* value,
                     QString* out);
    QString getStyleText(int table, int value);
    int toEditorValue(int midi, const unsigned char* address, unsigned char* bytes);
    int toDeviceValue(int midi, const unsigned char* address, unsigned char* bytes);
    int getMinValue(int midi, const unsigned char* address, unsigned char* bytes);
    int getMaxValue(int midi, const unsigned char* address, unsigned char* bytes);
    // The same for a parameter whose record was read already (getParamInfo).
    int getValueText(const PRM_INFO& info, const unsigned char* value, QString* out);
    int toEditorValue(const PRM_INFO& info, unsigned char* bytes);
    int getDispStyleTableCount() const { return m_dispStyle ? m_dispStyle->tableCount() : 0; }
    int getAsgnStyleTableCount() const { return m_asgnStyle ? m_asgnStyle->styleCount() : 0; }

private:
    enum class Conversion { ToEditor, ToDevice, Min, Max };
    int convert(Conversion conversion, int midi, const unsigned char* address,
                unsigned char* bytes);
    int convert(Conversion conversion, const PRM_INFO& info, unsigned char* bytes);
    void destroyReaders();
    void makeReaders();
    void sendPartLevel(int part, bool silence);
    int switchBit(const unsigned char address[3], int bit);
    bool writeSwitchBits(const unsigned char address[3], int bit, bool on, int maxBits);
    QByteArray fitted(int midi, const QByteArray& address) const;

    int m_kind = MultiMap;
    CPrmCtrl* m_styleOwner = this;
    bool m_boardsAndStyles = true;
    IMemAPIServer* m_server;
    IMapReaderFactory* m_readers;
    quint64 m_readersStamp = 0;

    CMidiFormat m_formats;
    std::unique_ptr<CEditorBlk> m_blocks;
    std::unique_ptr<CHdr> m_hdr;
    std::unique_ptr<CBlkAdrs> m_blkAdrs;
    std::unique_ptr<IVoiceMemory> m_voices;
    std::unique_ptr<IBulkEngine> m_bulk;
    std::unique_ptr<IPlugInBoards> m_boards;
    std::unique_ptr<CDispStyle> m_dispStyle;
    std::unique_ptr<CAsgnStyle> m_asgnStyle;
    std::unique_ptr<CCopyBlkInfo> m_copyBlk;
    std::unique_ptr<CCopyPrmInfo> m_copyPrm;
    std::unique_ptr<CSpecialPrmInfo> m_special;
    // Kept across re-creation: the surface's definition does not change with a document, and
    // the server's connections to it must stay.
    std::unique_ptr<IRemoteControl> m_remote;
    bool m_remoteStarted = false;

    QString m_path;
    QString m_loadProblem;
    QString m_folder;
    QString m_moduleFolder;
    int m_boardCheck = 0;
    CChangeQueue m_changes;
    CPrmCtrl* m_linked = nullptr;
    DeviceSettings m_settings;
    QByteArray m_voiceParameterData;
    bool m_relink = false;
    bool m_presetsStored = false;
    bool m_remoteInUse = false;
    bool m_remoteMode = false;
    TMIDIProxyInOut* m_ports[2] = {nullptr, nullptr};
    bool m_suppressed = false;
};
