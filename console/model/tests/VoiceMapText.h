#pragma once

#include <QByteArray>

#include <initializer_list>

// Message sets of the voice-memory fixtures: set 0 has three address bytes, set 1 two.
inline const QByteArray kVoiceMessageSets = R"([midi_format]
size=2
0=0,0,0,0
1=1,1,1,1
[midi_format_list]
size=2
0=param3
1=param2
[param3]
midi_type=0
midi_format=4,F07D105C
device_num_pos=2
byte_count_pos=-1
adrs_pos=4
checksum=-1,0
header=0
adrsLen=3
modify_flag=0
[param2]
midi_type=0
midi_format=4,F07D105C
device_num_pos=2
byte_count_pos=-1
adrs_pos=4
checksum=-1,0
header=0
adrsLen=2
modify_flag=0
)";

// One one-byte parameter of a fixture block: its name, lowest and initial value (the highest
// is 7F).
struct FixtureParam {
    const char* name;
    int low;
    int initial;
};

// A block section of one address range ("first,last,0,stride,count" as the file spells it)
// whose parameters follow one another from firstOffset on, each at the range's first address
// plus its offset. name is the block's name, section the section that holds it.
inline QByteArray blockSection(const QByteArray& section, const QByteArray& name, int memSize,
                               const QByteArray& range, std::initializer_list<FixtureParam> params,
                               int firstOffset = 0)
{
    const int first = range.left(6).toInt(nullptr, 16);
    const QByteArray count = QByteArray::number(static_cast<int>(params.size()));
    QByteArray text = "[" + section + "]\nMemSize=" + QByteArray::number(memSize) + "\nmidi=0\nadrsInfoSize=1\ninfo0="
                      + range + "\nName=" + name + "\nBlkPrmSize=" + count + "\nsize=" + count + "\n";
    int row = 0;
    for (const FixtureParam& p : params) {
        const int offset = firstOffset + row;
        text += QByteArray::number(row++) + "=" + QByteArray::number(first + offset, 16).toUpper().rightJustified(6, '0')
                + ",0," + QByteArray::number(offset) + ",1," + QByteArray::number(p.low, 16).toUpper().rightJustified(2, '0')
                + ",7F," + QByteArray::number(p.initial, 16).toUpper().rightJustified(2, '0') + ",0,0,-1," + p.name + "\n";
    }
    return text;
}

// The block model of the voice-memory fixtures: a common block with an 8-character name, a
// category and a volume; a block of four 4-byte elements (address byte 1 is the element); a
// stored block and its 6-byte mirror at another address, as the device keeps a voice's data
// twice. The terminator line is left to each fixture.
inline const QByteArray kVoiceBlocks
    = "[common_info]\nedit_mode=0\n[block_list]\nsize=4\n0=VCommon\n1=VElem\n2=Stored\n3=Mirror\n"
      + blockSection("VCommon", "VCommon", 12, "100000,10007F,000000,000000,1",
                     {{"Name1", 0x20, 'I'}, {"Name2", 0x20, 'n'}, {"Name3", 0x20, 'i'}, {"Name4", 0x20, 't'},
                      {"Name5", 0x20, ' '}, {"Name6", 0x20, ' '}, {"Name7", 0x20, ' '}, {"Name8", 0x20, ' '},
                      {"Category", 0, 3}, {"Volume", 0, 100}})
      + blockSection("VElem", "VElem", 16, "110000,11037F,000000,000300,4",
                     {{"Wave", 0, 1}, {"Level", 0, 2}, {"Pan", 0, 3}, {"Tune", 0, 4}})
      + blockSection("Stored", "Stored", 4, "120000,12007F,000000,000000,1",
                     {{"S0", 0, 0x0A}, {"S1", 0, 0x0B}, {"S2", 0, 0x0C}, {"S3", 0, 0x0D}})
      + blockSection("Mirror", "Mirror", 6, "130000,13007F,000000,000000,1",
                     {{"M0", 0, 0}, {"M1", 0, 0}, {"M2", 0, 0}, {"M3", 0, 0}, {"M4", 0, 0}, {"M5", 0, 0}})
      + "[InitLinkList]\nsize=0\n[Init adrs]\nsize=0\n[Init data]\nsize=0\n[InitDataMapList]\nsize=0\n";

// The voice banks: the edit buffer, a user bank with unique names and a memory entry, two
// preset banks, and a bank that allows repeated names and cuts initialised names to 6.
inline const QByteArray kVoiceBanks = R"([voice_memory_category]
size=5
0=EditBank
1=UserBank
2=PresetA
3=PresetB
4=FreeBank
[EditBank]
current=1
name=Edit Buffer
voice_name_adrs=0,100000,8,0
voice_cate_adrs=0,100008,1,0
voice_num=1
template=0
edit=0
size=3
0=0,100000
1=0,110000
2=0,120000
[UserBank]
current=0
name=Normal User
voice_name_adrs=0,100000,8,0
voice_cate_adrs=0,100008,1,0
voice_num=8
template=0
edit=1
name_duplicate=0
bulk_out_list=2
MemoryMaxSize=100
MemoryAddress=0,100009
size=3
0=0,100000
1=0,110000
2=0,120000
[PresetA]
current=0
name=Preset A
voice_name_adrs=0,100000,8,0
voice_cate_adrs=0,100008,1,0
voice_num=3
template=1
edit=0
preset_voice=1
size=1
0=0,100000
[PresetB]
current=0
name=Preset B
voice_name_adrs=0,100000,8,0
voice_cate_adrs=0,100008,1,0
voice_num=2
template=1
edit=0
preset_voice=1
size=2
0=0,100000
1=0,110000
[FreeBank]
current=0
name=Free
voice_name_adrs=0,100000,8,0
voice_cate_adrs=0,100008,1,0
voice_num=2
template=0
edit=1
voice_name_def_len=6
size=1
0=0,100000
)";

// Pair 0 names an A whose B is in no block; pair 2 has the same A, so a lookup through the
// duplicates must stop at pair 0.
inline const QByteArray kVoiceDuplicates = R"([duplicate_blk]
size=3
0=0,140000,150000
1=0,130000,120000
2=0,140000,120000
)";

inline const QByteArray kVoiceTemplates = R"([voice_memory_template]
size=2
0=tpl_normal
1=tpl_missing
[tpl_normal]
size=1
0=1,100000,100000,100000,100000,5
)";
