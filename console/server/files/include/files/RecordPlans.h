#pragma once

#include "model/LayoutStamp.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// One block of a voice-data entry's record: where it lies in the record and in a stored voice.
struct RecordStep {
    qint64 record;
    qint64 voice;
    qint64 count;
};

// The blocks of a voice-data entry's records and where they lie in a voice of the memory's bank;
// whole is false when the layout stopped early (an address the block model lacks, or a layout
// longer than the record).
struct RecordPlan {
    std::vector<RecordStep> steps;
    bool whole = false;
};

// The plans of one map's library files, kept across files while the map's layout stamp stays: a
// plan is made from the map's block model, block-address lists, voice memory and the plug-in board
// in use, and finding its addresses costs more than moving the records. Every lookup compares the
// stamp, so a reloaded map or another board gives fresh plans.
template <class Plan>
class KeptPlans {
public:
    // Whether the records of (entry, bank) are laid out as those of (otherEntry, otherBank).
    using Alike = std::function<bool(int otherEntry, int otherBank)>;
    using Make = std::function<Plan()>;

    // The plan of the entry's records in voices of the bank: the one kept for them, or one kept
    // for records laid out alike, or make()'s, then kept.
    std::shared_ptr<const Plan> plan(const MapLayoutStamp& stamp, int entry, int bank, const Alike& alike,
                                     const Make& make)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!(stamp == m_stamp)) {
            m_kept.clear();
            m_stamp = stamp;
        }
        for (const Kept& k : m_kept)
            if (k.entry == entry && k.bank == bank)
                return k.plan;
        std::shared_ptr<const Plan> found;
        for (const Kept& k : m_kept)
            if (alike && alike(k.entry, k.bank)) {
                found = k.plan;
                break;
            }
        if (!found)
            found = std::make_shared<const Plan>(make());
        m_kept.push_back({entry, bank, found});
        return found;
    }

private:
    struct Kept {
        int entry;
        int bank;
        std::shared_ptr<const Plan> plan;
    };
    std::mutex m_lock;
    MapLayoutStamp m_stamp;
    std::vector<Kept> m_kept;
};

// The record plans of a flat library file's voice-data entries.
using RecordPlans = KeptPlans<RecordPlan>;
