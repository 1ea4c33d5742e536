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

// The record plans of one map's library files, kept across files while the map's layout stamp
// stays: a plan is made from the map's block model, block-address lists, voice memory and the
// plug-in board in use, and finding its addresses costs more than moving the records. Every
// lookup compares the stamp, so a reloaded map or another board gives fresh plans.
class RecordPlans {
public:
    // Whether the records of (entry, bank) are laid out as those of (otherEntry, otherBank).
    using Alike = std::function<bool(int otherEntry, int otherBank)>;
    using Make = std::function<RecordPlan()>;

    // The plan of the entry's records in voices of the bank: the one kept for them, or one kept
    // for records laid out alike, or make()'s, then kept.
    std::shared_ptr<const RecordPlan> plan(const MapLayoutStamp& stamp, int entry, int bank, const Alike& alike,
                                           const Make& make);

private:
    struct Kept {
        int entry;
        int bank;
        std::shared_ptr<const RecordPlan> plan;
    };
    std::mutex m_lock;
    MapLayoutStamp m_stamp;
    std::vector<Kept> m_kept;
};
