#pragma once

#include "comm/recall_feature.h"

// The footer that closes a multiple transfer (uploads only).
class recall_footer : public recall_feature {
public:
    recall_footer() : recall_feature(QStringLiteral("multiple_footer")) {}
    bool execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval) override;
};
