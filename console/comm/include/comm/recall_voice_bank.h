#pragma once

#include "comm/recall_feature.h"

// One user voice bank, named after its row of the voice map's bulk output list.
class recall_voice_bank : public recall_feature {
public:
    recall_voice_bank(int bank, const QString& name) : recall_feature(name), m_bank(bank) {}
    bool execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval) override;
    int bank() const { return m_bank; }

private:
    int m_bank;
};
