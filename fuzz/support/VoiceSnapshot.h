#pragma once
// A copy of every voice a voice memory stores, taken when it is made or retaken, and compared in
// place with the memory: a target that checks that a run changed nothing pays one comparison
// instead of copying or hashing the whole memory before and after every run. The voice memory
// holds megabytes; where the code under test writes whole voices (a voice is copied from its
// first byte, a name sits at one end), comparing both ends of each voice catches a write and
// keeps the run short.

#include "model/IVoiceMemory.h"

#include <QByteArray>

#include <cstring>
#include <vector>

class VoiceSnapshot {
public:
    enum Compare { Whole, Ends };
    static constexpr int kEnd = 16;

    explicit VoiceSnapshot(IVoiceMemory* memory, Compare compare = Whole) : m_memory(memory), m_compare(compare)
    {
        retake();
    }

    void retake()
    {
        m_voices.clear();
        for (int bank = 0; bank < m_memory->bankCount(); ++bank) {
            for (int voice = 0; voice < m_memory->bankVoiceCount(bank); ++voice) {
                int size = 0;
                const unsigned char* data = m_memory->getVoiceData(short(bank), short(voice), &size);
                m_voices.push_back({short(bank), short(voice), data,
                                    data ? QByteArray(reinterpret_cast<const char*>(data), size) : QByteArray()});
            }
        }
    }

    // Copies the voices first to first + count - 1 of one bank again.
    void retake(int bank, int first, int count)
    {
        for (Voice& v : m_voices) {
            if (v.bank == bank && v.voice >= first && v.voice < first + count) {
                int size = 0;
                v.data = m_memory->getVoiceData(v.bank, v.voice, &size);
                v.bytes = v.data ? QByteArray(reinterpret_cast<const char*>(v.data), size) : QByteArray();
            }
        }
    }

    // Whether every voice still holds its bytes, unless `mayChange(bank, voice)`: then it must
    // still have its size. A voice that may not change is read where it was stored (a memory
    // that moved it meanwhile is caught as a use after free): asking the memory for thousands of
    // voices would cost most of a run.
    template <typename MayChange>
    bool unchanged(MayChange mayChange)
    {
        if (int(m_voices.size()) != count())
            return false;
        for (const Voice& v : m_voices) {
            if (mayChange(v.bank, v.voice)) {
                int size = 0;
                if (!m_memory->getVoiceData(v.bank, v.voice, &size) || size != v.bytes.size())
                    return false;
            } else if (!same(v)) {
                return false;
            }
        }
        return true;
    }
    bool unchanged()
    {
        return unchanged([](int, int) { return false; });
    }

private:
    struct Voice {
        short bank;
        short voice;
        const unsigned char* data; // where the memory kept it
        QByteArray bytes;
    };

    bool same(const Voice& v) const
    {
        const qsizetype size = v.bytes.size();
        if (m_compare == Whole || size <= 2 * kEnd)
            return size == 0 || std::memcmp(v.data, v.bytes.constData(), size_t(size)) == 0;
        return std::memcmp(v.data, v.bytes.constData(), kEnd) == 0
               && std::memcmp(v.data + size - kEnd, v.bytes.constData() + size - kEnd, kEnd) == 0;
    }

    int count() const
    {
        int voices = 0;
        for (int bank = 0; bank < m_memory->bankCount(); ++bank)
            voices += m_memory->bankVoiceCount(bank);
        return voices;
    }

    IVoiceMemory* m_memory;
    Compare m_compare;
    std::vector<Voice> m_voices;
};
