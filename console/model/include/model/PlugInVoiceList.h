#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Program names of one bank select LSB of a plug-in board: 128 names, "Silence" until the voice
// list names a program.
struct PLUG_VOICE_LSB {
    int lsb = 0;
    QStringList names;
};

struct PLUG_VOICE_MSB {
    int msb = 0;
    QList<PLUG_VOICE_LSB> lsbs;
};

// Sections of type 0 name further sections for a range of programs; a chain deeper than this
// (or one that refers back to itself) fails the voice list instead of recursing without end.
inline constexpr int kVoiceListDepth = 16;

// Reads a board's voice-list file ("tmb_list" and the sections it names) into *out. 1 on
// success; 0 for a missing file, section, key or row, a section of another type than 0 or 2, or
// a chain of type-0 sections deeper than kVoiceListDepth. Programs outside 0 to 127 name nothing.
int readPlugInVoiceList(const QString& path, QList<PLUG_VOICE_MSB>* out);
