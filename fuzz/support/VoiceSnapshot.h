#pragma once
// A copy of every voice a voice memory stores, taken when it is made or retaken, and compared in
// place with the memory: a target that checks that a run changed nothing pays one comparison
// instead of copying or hashing the whole memory before and after every run. The voice memory
// holds megabytes; where the code under test writes whole voices (a voice is copied from its
// first byte, a name sits at one end), comparing both ends of each voice catches a write and
// keeps the run short.

#include "model/IVoiceMemory.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

class VoiceSnapshot {
public:
    enum Compare { Whole, Ends };
    static constexpr int kEnd = 16;

    // Every bank, or only the banks given: those the code under test writes to.
    explicit VoiceSnapshot(IVoiceMemory* memory, Compare compare = Whole, QList<int> banks = {})
        : m_memory(memory), m_compare(compare), m_banks(std::move(banks))
    {
        retake();
    }

    // Copies every voice again, into the copies already made where the banks still hold the same
    // voices: a target retakes after most accepted inputs, and an allocation per voice would cost
    // more than the copy.
    void retake()
    {
        if (int(m_voices.size()) != count()) {
            m_voices.clear();
            for (int bank = 0; bank < m_memory->bankCount(); ++bank) {
                if (!covers(bank))
                    continue;
                for (int voice = 0; voice < m_memory->bankVoiceCount(bank); ++voice) {
                    Voice v;
                    v.bank = short(bank);
                    v.voice = short(voice);
                    m_voices.push_back(std::move(v));
                }
            }
        }
        for (Voice& v : m_voices)
            take(v);
    }

    // Copies the voices first to first + count - 1 of one bank again.
    void retake(int bank, int first, int count)
    {
        for (Voice& v : m_voices) {
            if (v.bank == bank && v.voice >= first && v.voice < first + count)
                take(v);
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
        // The differences are gathered over every voice and judged once: a branch (and a call
        // to memcmp) per voice of thousands would cost most of a run.
        std::uint64_t difference = 0;
        for (const Voice& v : m_voices) {
            if (mayChange(v.bank, v.voice)) {
                int size = 0;
                if (!m_memory->getVoiceData(v.bank, v.voice, &size) || size != v.size)
                    return false;
            } else {
                difference |= differenceOf(v);
            }
        }
        return difference == 0;
    }
    bool unchanged()
    {
        return unchanged([](int, int) { return false; });
    }

private:
    struct Voice {
        short bank = 0;
        short voice = 0;
        const unsigned char* data = nullptr; // where the memory kept it
        qsizetype size = 0;
        QByteArray bytes;          // the voice, when compared whole
        bool whole = true;         // compared whole, else at both ends
        std::uint64_t ends[4] = {}; // the first and the last kEnd bytes, kept beside the voice
    };

    void take(Voice& v)
    {
        int size = 0;
        v.data = m_memory->getVoiceData(v.bank, v.voice, &size);
        v.size = v.data ? size : 0;
        v.whole = m_compare == Whole || v.size <= 2 * kEnd;
        // Only what is compared is kept: the whole voice, or its ends.
        v.bytes.resize(v.whole ? v.size : 0);
        if (v.whole && v.size > 0)
            std::memcpy(v.bytes.data(), v.data, size_t(v.size));
        else if (!v.whole)
            readEnds(v.data, v.size, v.ends);
    }

    // Read as words of eight bytes: a copy of a word becomes one load, a longer one a call.
    static void readEnds(const unsigned char* data, qsizetype size, std::uint64_t* out)
    {
        const unsigned char* tail = data + size - kEnd;
        std::memcpy(out, data, 8);
        std::memcpy(out + 1, data + 8, 8);
        std::memcpy(out + 2, tail, 8);
        std::memcpy(out + 3, tail + 8, 8);
    }

    // Zero when the voice still holds its bytes (at both ends, when only they are compared).
    std::uint64_t differenceOf(const Voice& v) const
    {
        const qsizetype size = v.size;
        if (v.whole)
            return size != 0 && std::memcmp(v.data, v.bytes.constData(), size_t(size)) != 0;
        std::uint64_t now[4];
        readEnds(v.data, size, now);
        return (now[0] ^ v.ends[0]) | (now[1] ^ v.ends[1]) | (now[2] ^ v.ends[2]) | (now[3] ^ v.ends[3]);
    }

    bool covers(int bank) const { return m_banks.isEmpty() || m_banks.contains(bank); }

    int count() const
    {
        int voices = 0;
        for (int bank = 0; bank < m_memory->bankCount(); ++bank)
            voices += covers(bank) ? m_memory->bankVoiceCount(bank) : 0;
        return voices;
    }

    IVoiceMemory* m_memory;
    Compare m_compare;
    QList<int> m_banks;
    std::vector<Voice> m_voices;
};
