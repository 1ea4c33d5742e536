#pragma once

#include "comm/recall_feature.h"

#include <QList>
#include <QStringList>

class recall_footer;
class recall_header;

// Several bank uploads sent as one multiple transfer: the header, the banks, the footer. The
// transfer reports its segments; each segment moves the name to the next bank.
class recall_includefeature : public recall_feature {
public:
    recall_includefeature(recall_header* header, recall_footer* footer);

    // Empties the queue; a non-empty list queues the header, the listed jobs and the footer.
    void setFeatures(const QList<recall_feature*>& jobs);

    bool execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval) override;
    // The bank being sent; empty past the last.
    QString name() override;
    bool advanceTo(int segment) override;
    bool hasMore() override { return m_index < m_count; }
    bool isInclude() override { return true; }

private:
    int m_index = 0;
    int m_count = 0;
    QList<recall_feature*> m_queue;
    recall_header* m_header;
    recall_footer* m_footer;
    QStringList m_names;
};
