#pragma once

#include "comm/recall_feature.h"

// The header that opens a multiple transfer of several banks (uploads only).
class recall_header : public recall_feature {
public:
    recall_header() : recall_feature(QStringLiteral("multiple_header")) {}
    bool execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval) override;
};
