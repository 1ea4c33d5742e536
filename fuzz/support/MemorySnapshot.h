#pragma once
// What a refused file or stream must leave as it was in a memory object: every stored voice of
// both maps (the multi's image among them) and the parts' mute and solo states, copied when made
// or retaken and compared in place.

#include "VoiceSnapshot.h"

#include "files/CLibraryFile.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"

#include <QByteArray>

class MemorySnapshot {
public:
    explicit MemorySnapshot(CSynthMemory* memory)
        : m_memory(memory), m_voices(memory->voiceMap()->voiceMemory()), m_multi(memory->multiMap()->voiceMemory()),
          m_parts(parts())
    {
    }

    bool unchanged() { return m_voices.unchanged() && m_multi.unchanged() && parts() == m_parts; }

    void retake()
    {
        m_voices.retake();
        m_multi.retake();
        m_parts = parts();
    }

private:
    QByteArray parts() const
    {
        QByteArray bytes;
        for (int part = 0; part < CLibraryFile::kParts; ++part)
            bytes.append(char(m_memory->multiMap()->isPartMuted(part) | m_memory->multiMap()->isPartSoloed(part) << 1));
        return bytes;
    }

    CSynthMemory* m_memory;
    VoiceSnapshot m_voices;
    VoiceSnapshot m_multi;
    QByteArray m_parts;
};
