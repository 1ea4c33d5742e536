#pragma once

#include <QByteArray>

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

// The block model of the voice-memory fixtures: a common block with an 8-character name, a
// category and a volume; a block of four 4-byte elements (address byte 1 is the element); a
// stored block and its 6-byte mirror at another address, as the device keeps a voice's data
// twice. The terminator line is left to each fixture.
inline const QByteArray kVoiceBlocks = R"([common_info]
edit_mode=0
[block_list]
size=4
0=VCommon
1=VElem
2=Stored
3=Mirror
[VCommon]
MemSize=12
midi=0
adrsInfoSize=1
info0=100000,10007F,000000,000000,1
Name=VCommon
BlkPrmSize=10
size=10
0=100000,0,0,1,20,7F,49,0,0,-1,Name1
1=100001,0,1,1,20,7F,6E,0,0,-1,Name2
2=100002,0,2,1,20,7F,69,0,0,-1,Name3
3=100003,0,3,1,20,7F,74,0,0,-1,Name4
4=100004,0,4,1,20,7F,20,0,0,-1,Name5
5=100005,0,5,1,20,7F,20,0,0,-1,Name6
6=100006,0,6,1,20,7F,20,0,0,-1,Name7
7=100007,0,7,1,20,7F,20,0,0,-1,Name8
8=100008,0,8,1,00,7F,03,0,0,-1,Category
9=100009,0,9,1,00,7F,64,0,0,-1,Volume
[VElem]
MemSize=16
midi=0
adrsInfoSize=1
info0=110000,11037F,000000,000300,4
Name=VElem
BlkPrmSize=4
size=4
0=110000,0,0,1,00,7F,01,0,0,-1,Wave
1=110001,0,1,1,00,7F,02,0,0,-1,Level
2=110002,0,2,1,00,7F,03,0,0,-1,Pan
3=110003,0,3,1,00,7F,04,0,0,-1,Tune
[Stored]
MemSize=4
midi=0
adrsInfoSize=1
info0=120000,12007F,000000,000000,1
Name=Stored
BlkPrmSize=4
size=4
0=120000,0,0,1,00,7F,0A,0,0,-1,S0
1=120001,0,1,1,00,7F,0B,0,0,-1,S1
2=120002,0,2,1,00,7F,0C,0,0,-1,S2
3=120003,0,3,1,00,7F,0D,0,0,-1,S3
[Mirror]
MemSize=6
midi=0
adrsInfoSize=1
info0=130000,13007F,000000,000000,1
Name=Mirror
BlkPrmSize=6
size=6
0=130000,0,0,1,00,7F,00,0,0,-1,M0
1=130001,0,1,1,00,7F,00,0,0,-1,M1
2=130002,0,2,1,00,7F,00,0,0,-1,M2
3=130003,0,3,1,00,7F,00,0,0,-1,M3
4=130004,0,4,1,00,7F,00,0,0,-1,M4
5=130005,0,5,1,00,7F,00,0,0,-1,M5
[InitLinkList]
size=0
[Init adrs]
size=0
[Init data]
size=0
[InitDataMapList]
size=0
)";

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
