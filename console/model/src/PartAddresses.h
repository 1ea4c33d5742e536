#pragma once

// The addresses of a multi part that the map writes and the synth memory reads. A part's
// parameters lie at 37 <part> <lo>. The change queue also carries pseudo addresses that no
// device block holds: 01 <part> <switch> for a part's mute, solo and insertion switch, and
// 02 <part> <n> for the part's receive switch n.

constexpr unsigned char kPartGroup = 0x37;
constexpr unsigned char kBankMsb = 0x00;
constexpr unsigned char kBankLsb = 0x01;
constexpr unsigned char kProgram = 0x02;

constexpr int kPseudoPartSwitch = 1;
constexpr int kPseudoReceiveBit = 2;
constexpr int kMuteSwitch = 0;
constexpr int kSoloSwitch = 1;
constexpr int kInsertionSwitch = 2;
