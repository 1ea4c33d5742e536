#pragma once

#include "comm/recall_feature.h"

// The multi: the edit buffer of the parts and the common settings.
class recall_multi : public recall_feature {
public:
    recall_multi() : recall_feature(QStringLiteral("Multi")) {}
    bool execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval) override;
    bool goesIntoMultiple() override { return false; }
};
