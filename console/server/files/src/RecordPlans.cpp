/*
 * Caches record plans for one layout stamp under one mutex. A new stamp empties the list, an equal
 * pair is answered first, then a pair that alike accepts lends its plan. make runs last and with
 * the lock held, so neither callback may call plan on this object.
 */
#include "files/RecordPlans.h"

#include <algorithm>

std::shared_ptr<const RecordPlan> RecordPlans::plan(const MapLayoutStamp& stamp, int entry, int bank,
                                                    const Alike& alike, const Make& make)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!(stamp == m_stamp)) {
        m_kept.clear();
        m_stamp = stamp;
    }
    const auto same = std::find_if(m_kept.begin(), m_kept.end(),
                                   [&](const Kept& k) { return k.entry == entry && k.bank == bank; });
    if (same != m_kept.end())
        return same->plan;
    const auto shared =
        std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return alike(k.entry, k.bank); });
    std::shared_ptr<const RecordPlan> found =
        shared != m_kept.end() ? shared->plan : std::make_shared<const RecordPlan>(make());
    m_kept.push_back({entry, bank, found});
    return found;
}
