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
