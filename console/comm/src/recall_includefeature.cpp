/*
 * Runs a batch of features as one: setFeatures builds a queue with the header first and the footer
 * last, and execute hands the same arguments to each entry in that order. advanceTo moves the
 * index by which name() picks a job's name.
 */
#include "comm/recall_includefeature.h"

#include "comm/recall_footer.h"
#include "comm/recall_header.h"

recall_includefeature::recall_includefeature(recall_header* header, recall_footer* footer)
    : recall_feature(QStringLiteral("multiple_includefeature"))
    , m_header(header)
    , m_footer(footer)
{
}

void recall_includefeature::setFeatures(const QList<recall_feature*>& jobs)
{
    m_queue.clear();
    m_names.clear();
    m_index = 0;
    m_count = 0;
    if (jobs.isEmpty())
        return;
    m_queue.append(m_header);
    for (recall_feature* job : jobs) {
        m_queue.append(job);
        // Header and footer add no name, so index 0 means the first job although that job is queue
        // entry 1.
        m_names.append(job->name());
        ++m_count;
    }
    m_queue.append(m_footer);
}

bool recall_includefeature::execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval)
{
    if (!memory || !upload)
        return true;
    for (recall_feature* job : m_queue)
        job->execute(memory, upload, owner, interval);
    return true;
}

QString recall_includefeature::name()
{
    return m_index >= 0 && m_index < m_names.size() ? m_names[m_index] : QString();
}

bool recall_includefeature::advanceTo(int segment)
{
    const bool changed = segment != m_index;
    m_index = segment;
    return changed;
}
