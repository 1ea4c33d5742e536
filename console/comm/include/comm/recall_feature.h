#pragma once

#include <QString>

class IRecallMemory;
class RecallLogic;

// One job of a recall: a part of the device memory moved in either direction.
class recall_feature {
public:
    explicit recall_feature(const QString& name) : m_name(name) {}
    recall_feature(const recall_feature&) = delete;
    recall_feature& operator=(const recall_feature&) = delete;
    virtual ~recall_feature() = default;

    // Starts the job's transfer; its progress and end come back to `owner`'s slots. Nothing
    // happens without a memory object.
    virtual bool execute(IRecallMemory* memory, bool upload, RecallLogic* owner, int interval) = 0;
    virtual QString name() { return m_name; }
    // The name the job is known by, also while a joined job names the bank it sends.
    const QString& featureName() const { return m_name; }
    // Uploads of such jobs are joined into one multiple transfer.
    virtual bool goesIntoMultiple() { return true; }
    // Moves a multiple transfer to `segment`; true when that changed the job being sent.
    virtual bool advanceTo(int) { return false; }
    virtual bool hasMore() { return false; }
    virtual bool isInclude() { return false; }

protected:
    // The request's extra value: the special form carries the interval as a data byte.
    static int requestExtra(int interval);

    QString m_name;
};
