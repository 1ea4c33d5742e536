#pragma once
// Key positions of the K9V surface that have a function of their own (position i is row i of
// [KeyIDList]); every other key only takes part in window jumps.

namespace remotectrl::keys {

constexpr int kMaster = 8;          // 0-7 select the strips of the current bank
constexpr int kFirstOn = 9;         // 9-16 ON keys of the strips (mute or solo)
constexpr int kAll = 17;
constexpr int kFirstPush = 18;      // 18-25 push switches of the encoders
constexpr int kPage = 26;           // page key: its LED is a condition of window choice
constexpr int kDispMode = 38;
constexpr int kFirstOff = 39;       // 39, 40, 42, 43 switch the surface off
constexpr int kSurfaceOn = 41;
constexpr int kLastOff = 43;
constexpr int kModifier = 44;
constexpr int kSoloMode = 45;
constexpr int kBankDown = 47;
constexpr int kBankUp = 48;
constexpr int kShift = 49;
constexpr int kPageLeft = 50;
constexpr int kPageRight = 51;

} // namespace remotectrl::keys
