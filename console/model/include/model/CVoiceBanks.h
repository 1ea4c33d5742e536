#pragma once

#include <QList>
#include <QString>

class CPrmCtrl;

// The voice banks a part can select by bank select MSB and LSB ("parts.ini", section
// "VoiceSelectType0"): voice-library banks, whose voices are stored voices of the voice map, and
// preset banks, whose program names come from a display table of the multi map.
class CVoiceBanks {
public:
    struct BankInfo {
        QString shortName;
        QString name;
        int type = 0;     // 1 = voice-library bank; other values = preset bank
        int bankMSB = 0;
        int bankLSB = 0;
        int index = 0;    // type 1: voice-memory bank of the voice map; else display table number
    };

    // "parts.ini" of the multi map's definition folder below the core library.
    static QString defaultPath();

    // Keeps the voice map and reads the bank rows. False, with the list unchanged and the reason
    // in *problem when given, when the file, the section or "CategoryNum" is missing or the count
    // exceeds a list's size; rows that are missing or hold fewer than six fields are skipped.
    bool load(CPrmCtrl* voiceMap, const QString& path = defaultPath(), QString* problem = nullptr);

    int bankCount() const { return static_cast<int>(m_banks.size()); }

    // The selector text of a program: for a voice-library bank the header items 1, 2 and 0 of
    // the stored voice, each followed by a blank; for a preset bank the program number (from 1,
    // in three characters) and a blank, then the text of the bank's display table. False with an
    // empty text for an unknown bank, a program the bank does not hold, or a library bank whose
    // index names no bank of the voice memory.
    bool voiceNumberName(int msb, int lsb, int program, QString* out) const;
    // The stored voice's name (header item 0); voice-library banks only.
    bool voiceName(int msb, int lsb, int program, QString* out) const;
    // Voices of a voice-library bank; 0 for preset banks and unknown pairs.
    int voiceCount(int msb, int lsb) const;

    // The n-th bank (0-based); index may be null. False for n out of range.
    bool getBankInfo(int n, int* type, int* msb, int* lsb, QString* shortName, QString* name,
                     int* index) const;
    // The bank's short name and its position in the list; false with position = bank count when
    // no bank has the pair.
    bool bankName(int msb, int lsb, QString* out, int* position) const;
    // The bank's index column; false (out untouched) when no bank has the pair.
    bool bankTableID(int msb, int lsb, int* out) const;

private:
    // Where a voice-library bank's voices lie in the voice memory.
    struct StoredVoices {
        int tmpl = 0;
        int count = 0;
    };

    const BankInfo* find(int msb, int lsb) const;
    // False when the bank is no voice-library bank or its index names no bank of the voice memory.
    bool storedVoices(const BankInfo* bank, StoredVoices* out) const;

    QList<BankInfo> m_banks;
    CPrmCtrl* m_voiceMap = nullptr;
};
