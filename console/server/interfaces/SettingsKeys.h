#pragma once
// Where the editor's settings live (QSettings in the user's scope) and their keys. The core reads
// some of them into the preferences; the Setup dialog writes them; the views read their own.

namespace SettingsKeys {

inline constexpr char kDomain[] = "calyx-instruments";
inline constexpr char kProduct[] = "VELA_ZN_ENE Calyx Editor";

inline constexpr char kConsoleID[] = "ConsoleID";                       // preference 0
inline constexpr char kDumpTransmitInterval[] = "DumpTransmitInterval"; // preference 516, ms
inline constexpr char kInGuid[] = "InGuid";                             // preference 8
inline constexpr char kOutGuid[] = "OutGuid";                           // preference 9
inline constexpr char kInRGuid[] = "InRGuid";                           // preference 512
inline constexpr char kOutRGuid[] = "OutRGuid";                         // preference 513
inline constexpr char kInPort[] = "InPort";                             // preference 11
inline constexpr char kOutPort[] = "OutPort";                           // preference 12
inline constexpr char kInRPort[] = "InRPort";                           // preference 514
inline constexpr char kOutRPort[] = "OutRPort";                         // preference 515
// Preference 519; nothing reads or writes it.
inline constexpr char kMidiCh[] = "MidiCh";
// The dial mouse mode of the editor views, default 0.
inline constexpr char kVerticalDials[] = "VerticalDials";
// The search mode of the voice lists, default 1 (the key is spelt so on purpose).
inline constexpr char kVoiceSeachMode[] = "VoiceSeachMode";

} // namespace SettingsKeys
