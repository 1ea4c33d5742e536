#pragma once

#include "comm/recall_feature.h"

// The voice in the device's edit buffer.
class recall_current_voice : public recall_feature {
public:
    recall_current_voice() : recall_feature(QStringLiteral("Current")) {}
    bool execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval) override;
    bool goesIntoMultiple() override { return false; }
};
