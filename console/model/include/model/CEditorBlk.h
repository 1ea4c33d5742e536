#pragma once

#include "model/AssignRule.h"
#include "model/BlockRecords.h"
#include "model/CBlockList.h"
#include "model/CinitLink.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CMidiFormat;
class IOwnerMap;
class IPlugInBoards;

// Settings of a map's definition file that the block model reads and keeps. Only the
// terminator is used by the model (voice names); the rest is kept for the map's users.
struct EDITOR_SETTINGS
{
    int edit_mode = 0;       // non-zero: per-block lists of parameter names are kept
    QByteArray init_file;
    int part_mode = 0;
    int lib_mode[2] = {0, 0};
    int initial_edit[2] = {-1, -1};
    int store_mode = 0;
    int voice_mode = 0;
    // section voice_mode
    std::vector<uchar> voiceModeFormat;
    int voiceModeDataPos = 0;
    uchar voiceModeOn = 0;
    uchar voiceModeOff = 0;
    // section voice_name_info
    uchar terminator = ' ';
    std::vector<uchar> invalidChars;
    std::vector<uchar> invalidHeadChars;
    // section part_mode
    uchar part_max = 0;
    uchar board_max = 0;
    int automatic_midi_ch = 0;
    int partDataPos = 0;
    int partDataStatus = 0;
    int partWaitTime = 0;
    std::vector<PARTASSIGN_DATA> partAssign;
    // sections disable_cmd and save_info
    std::vector<int> disableCmd;
    bool custom_mode = false;
    int save_mode = 0;
};

// Where a parameter element lives: the block record (the map's, or the current board's that
// stands in for it) and the parameter record, both in place inside the model, the parameter's
// position in the block and the element.
struct PRM_LOCATION
{
    const BLK* blk = nullptr;
    BLKPRM* prm = nullptr;
    int index = 0;   // parameter's position in the block
    int element = 0; // element of the address, below the range's element count
    int position = 0; // byte position of the element in the images
};

// The block and parameter model of one parameter map: its memory blocks with their address
// ranges, images and parameters, the settings of its definition file, the assignment rules of
// the message builder, the solo and mute messages and the initial-data links.
//
// An address is qualified by a message set (midi) and has as many bytes as that set's address
// length. The first block of that set whose ranges hold the address owns it; the element that
// an address names is always checked against its range, so no access leaves an image.
class CEditorBlk
{
public:
    CEditorBlk();
    virtual ~CEditorBlk();

    CEditorBlk(const CEditorBlk&) = delete;
    CEditorBlk& operator=(const CEditorBlk&) = delete;

    // The owner map (ports, settings, surface notices) and its templates; set before load.
    void setOwners(IOwnerMap* owner, const CMidiFormat* format);
    // The plug-in boards whose blocks replace the map's blocks of the same Name (null: none).
    void setPluginBoards(const IPlugInBoards* boards) { m_boards = boards; }

    // Reads every section of the map's definition file and then the initial-data links.
    // 1, or 0 at the first missing or unfit section, key or row.
    int load(const QString& path);
    void clear();

    const QString& path() const { return m_path; }
    const EDITOR_SETTINGS& settings() const { return m_settings; }
    uchar getTerminator() const { return m_settings.terminator; }
    const CinitLink& initLinks() const { return m_initLink; }

    // Blocks.
    int getBlockCount() const { return m_blocks.count(); }
    BLK* getBlock(int index) { return m_blocks.block(index); }
    const BLK* getBlock(int index) const { return m_blocks.block(index); }
    // Element-0 names of a block's parameters (kept when edit_mode is non-zero), or null.
    const CStrArray* getBlockNames(int index) const { return m_blocks.names(index); }
    const ASSIGN_RULE_DATA* getAssignRule(int index) const;

    // Finding. The address has the address length of the message set given (of the block's
    // own set for matchBlockAddress); normalisedOut receives as many bytes.
    int matchBlockAddress(const uchar* address, const BLK& blk, uchar* normalisedOut) const;
    int findBlock(int midi, const uchar* address, uchar* normalisedOut, BLK* out) const;
    // findBlock without the plug-in boards.
    int findBaseBlock(int midi, const uchar* address, BLK* out) const;
    // The position in the block list of the block that owns the address (boards aside); -1
    // when none does.
    int findBaseBlockIndex(int midi, const uchar* address) const;
    // Block `index` of the list as lookups use it: the current board's block of its Name in
    // its place, if any; null for an index out of range.
    const BLK* blockInUse(int index) const;
    // The first block with the key's MemSize, midi, size and Name.
    int findBlockByKey(const BLK& key, BLK* out) const;
    int findParam(int midi, const uchar* address, BLK* blk, BLKPRM* prm) const;
    int findParamIndex(int midi, const uchar* address, BLK* blk, BLKPRM* prm, int* index) const;
    // The element an address names. The places found are remembered per thread until the
    // blocks are loaded or cleared again or the owners change; a board's block is asked for anew.
    bool locateParam(int midi, const uchar* address, PRM_LOCATION* out) const;
    int isParamAddress(int midi, const uchar* address) const;
    // Element index of an address in a range: the sum over j < adrsLen - 1 of
    // (address[j] - minAdrs[j]) · (indexMax[j+1] - indexMin[j+1] + 1).
    static int getElementIndex(const uchar* address, int adrsLen, const BLKADRINFO& range);

    // Reading values of the element an address names.
    uchar copyParamData(int midi, const uchar* address, uchar* dst) const;
    // byteSize bytes from index bytes after the element's position (index may be negative);
    // 0 when those bytes are not all inside the image.
    int getParamBytesAt(int midi, const uchar* address, uchar* dst, int index) const;
    int getParamDataPtr(int midi, const uchar* address, uchar** ptr, uchar* size) const;
    int getDefaultParamDataPtr(int midi, const uchar* address, uchar** ptr, uchar* size) const;
    int getParamInfo(int midi, const uchar* address, PRM_INFO* out) const;
    // The record of a located element as it stands now (links redefine it in place).
    static void paramInfoAt(const PRM_LOCATION& at, PRM_INFO* out);
    // The element-0 address of the parameter k places after the one the address names.
    int getParamAddressAt(int midi, const uchar* address, int k, QByteArray* out) const;
    // Enumeration of a block's entries for the memory API (three-byte addresses).
    int getEntryAddress(int block, int entry, uchar out[3]) const;

    // Writing.
    // Copies a whole image (size bytes given, at least MemSize) into the block's current image.
    int setBlockData(int midi, const uchar* address, const uchar* data, int size);
    // Stores the element's value, sends it (unless silenced) and tells the control surface, and
    // applies the initial-data links of the value when applyInit is set.
    int writeParam(int midi, const uchar* address, const uchar* src, int* initApplied, int applyInit, int send,
                   int noRemote, int arg);

    // Solo and mute; index is the entry of the solo/mute list (the part).
    int setSolo(int index, bool on);
    int setMute(int index, bool on);
    bool isSolo(int index) const;
    bool isMute(int index) const;
    bool anySolo() const;
    bool anyMute() const;
    int getSoloMuteCount() const { return int(m_soloMuteMessages.size()); }
    // Whether a parameter change at address may be sent: a soloed part always sounds, any solo
    // silences the others, and mute counts only when no solo decided.
    bool soloMuteAllows(int midi, const uchar* address, int len) const;
    // Sends the part's level as zeros (silence) or as its current value.
    void sendSoloMuteMessage(int index, bool silence);
    // What sendSoloMuteMessage sends, in the set of the solo/mute list: the level's address and
    // bytes; false for an entry out of range or one that names no parameter.
    bool soloMuteLevel(int index, bool silence, std::vector<uchar>* address, std::vector<uchar>* bytes) const;
    int soloMuteMidi() const { return m_soloMuteMidi; }

    // Initial-data links.
    // Redefines the element at (midi, address) with item; its count must be the parameter's size.
    int redefineParam(int midi, const uchar* address, const INITDATAITEM& item, bool send);
    int applyInitLink(int midi, const uchar* address, const uchar* value, int size, short initLink, int arg);
    int reapplyInitLink(int midi, const uchar* address, const uchar* value, int size, short initLink);
    // Reapplies the links of every linked element's current value, without sending. The linked
    // elements and their targets are found once per load of the blocks.
    void refreshInitLinks();

private:
    // An address found once in the map's own blocks: the block and range that own it and, when
    // that block is not replaced by a board's, the element's place. blk is null when no block
    // owns the address (or a link target could not be formed from it).
    struct FoundAddress
    {
        short midi = 0;
        std::vector<uchar> address;
        const BLK* blk = nullptr;
        const BLKADRINFO* range = nullptr;
        bool located = false;
        PRM_LOCATION at;
    };
    // A parameter element with an initial-data link and the targets of the link's list, in order.
    struct LinkedElement
    {
        FoundAddress source;
        short initLink = -1;
        std::vector<FoundAddress> targets;
    };

    // Calls visit(midi, address, item, send) for each parameter that a linking value redefines,
    // in the order of the link's targets.
    template <class Visit>
    void forEachLinkTarget(int midi, const uchar* address, const uchar* value, int size, short initLink,
                           Visit&& visit) const;

    int loadCommonInfo(CIniFileJob& job);
    int loadVoiceMode(CIniFileJob& job);
    void loadVoiceNameInfo(CIniFileJob& job);
    int loadPartMode(CIniFileJob& job);
    int loadDisableCmd(CIniFileJob& job);
    int loadAssignRules(CIniFileJob& job);
    int loadSaveInfo(CIniFileJob& job);
    int loadSoloMuteInfo(CIniFileJob& job);
    // The block that owns the address (with boards, the current board's block in place of the
    // map's) and the range of the map's block that holds the address, which normalises it;
    // null when no block owns it.
    const BLK* owningBlock(int midi, const uchar* address, const BLKADRINFO** range) const;
    bool elementBytes(int midi, const uchar* address, bool initial, uchar** ptr, uchar* size) const;
    int soloMuteIndex(const uchar* address, int len) const;
    // The element in blk (the owning block or the board's block in its place) whose address the
    // owning block's range holds.
    bool locateIn(const BLK* blk, const BLKADRINFO& owner, int adrsLen, const uchar* address,
                  PRM_LOCATION* out) const;
    FoundAddress findOnce(int midi, std::vector<uchar> address) const;
    // What locateParam answers for the found address now: the place found once, unless a
    // board's block stands in for the owning block.
    bool locateFound(const FoundAddress& found, PRM_LOCATION* out) const;
    void collectLinkedElements();
    // Redefines the element's range, styles and name with item, and with a linked map its
    // initial value; nothing when the item's size is not the parameter's.
    void reapplyItem(const PRM_LOCATION& at, const INITDATAITEM& item);

    // Renews m_locateStamp: the places locateParam remembered are forgotten.
    void forgetPlaces();
    // An address locateParam found, with the stamp of the block model it was found in.
    struct RememberedPlace
    {
        quint64 stamp = 0; // 0: empty
        FoundAddress found;
    };
    // The calling thread's slot for the address.
    static RememberedPlace& rememberedPlace(int midi, const uchar* address, int adrsLen);

    QString m_path;
    // The places locateParam found are remembered per thread with this stamp; no two block
    // models and no two loads of one share a stamp.
    quint64 m_locateStamp = 0;
    IOwnerMap* m_owner = nullptr;
    const CMidiFormat* m_format = nullptr;
    const IPlugInBoards* m_boards = nullptr;
    EDITOR_SETTINGS m_settings;
    CBlockList m_blocks;
    std::vector<ASSIGN_RULE_DATA> m_assignRules;
    bool m_soloMode = false;
    bool m_muteMode = false;
    short m_soloMuteMidi = 0;
    std::vector<std::vector<uchar>> m_soloMuteMessages;
    std::vector<bool> m_solo;
    std::vector<bool> m_mute;
    CinitLink m_initLink;
    std::vector<LinkedElement> m_linked;
    bool m_linkedCollected = false;
};
