/*
 * Keeps groups of switches, each paired with a companion parameter, and enforces a rule on which
 * switches may be on together. Loading fills m_groups from an ini file; apply then looks up a
 * written address in those groups and, for an exclusive group, clears switch bits directly in the
 * memory of the linked map and records the change there. Until setLinks has supplied a map, apply
 * does nothing.
 */
#include "model/CSpecialPrmInfo.h"

#include "model/CIniFileJob.h"
#include "model/CPrmCtrl.h"

#include "DefinitionReading.h"

#include <cstring>

namespace {

// The func_type that is acted on. Groups of another type are loaded and matched too, but change
// nothing.
constexpr int kExclusiveGroup = 100;
constexpr int kMaxRepeat = 0xFFFF;
constexpr unsigned char kSwitchOn = 0x02;
// Switching off clears the on bit and bit 7, as the device does.
constexpr unsigned char kSwitchOffMask = 0x7D;

} // namespace

void CSpecialPrmInfo::setLinks(const CMidiFormat* /*formats*/, CPrmCtrl* map)
{
    m_map = map;
}

void CSpecialPrmInfo::clear()
{
    m_groups.clear();
}

// Returns 0 only when the file cannot be opened; a missing section or size still gives 1, with no
// groups. A group with unusable values is skipped and the rest still load.
int CSpecialPrmInfo::load(const QString& path)
{
    clear();
    CIniFileJob job(path);
    if (!job.isOpen())
        return 0;
    int count = 0;
    if (!job.setSection("param_special_func", nullptr) || !job.getInt("size", &count, -1))
        return 1;

    char value[definition::kValueBuffer];
    char token[definition::kValueBuffer];
    // The names are collected first, because setSection leaves the section that lists them.
    QList<QByteArray> names;
    for (int i = 0; i < qMin(count, definition::kMaxListSize); ++i)
        if (job.getString(QByteArray::number(i).constData(), value, sizeof value))
            names.append(QByteArray(value));

    for (const QByteArray& name : names) {
        SPECIAL_PRM_DATA group;
        int repeat = 0;
        int rows = 0;
        if (!job.setSection(name.constData(), nullptr) || !job.getInt("func_type", &group.function, -1)
            || !job.getInt("repeat_cnt", &repeat, -1) || !job.getString("repeat_address", value, sizeof value))
            continue;
        job.getFirstToken(value, definition::kDelimiters, token, sizeof token);
        // A shorter switch step is used right-aligned, as if it had leading zero bytes.
        const QByteArray switchStep = definition::hexBytes(token, static_cast<int>(std::strlen(token) / 2));
        job.getNextToken(token, sizeof token);
        // Two hex digits make one byte, so a token of 6 digits gives a len of 3.
        const int len = static_cast<int>(std::strlen(token) / 2);
        const QByteArray companionStep = definition::hexBytes(token, len);
        if (!job.getInt("param_size", &rows, -1) || rows < 0 || rows > definition::kMaxListSize
            || repeat > kMaxRepeat)
            continue;
        repeat = qMax(repeat, 1);

        bool complete = true;
        for (int r = 0; r < rows; ++r) {
            if (!job.getString(QByteArray::number(r).constData(), value, sizeof value)) {
                complete = false;
                break;
            }
            PRM_ADDRESS sw;
            PRM_ADDRESS companion;
            definition::readAddressPair(job, value, len, &sw, &companion);
            // Each row grows into repeat pairs, one step apart: with repeat 3, row 1 fills indexes
            // 3 to 5. Equal indexes in the two lists form a pair.
            for (int k = 0; k < repeat; ++k) {
                group.switches.append(sw);
                group.companions.append(companion);
                sw.adrs = addAddress(sw.adrs, switchStep);
                companion.adrs = addAddress(companion.adrs, companionStep);
            }
        }
        if (complete)
            m_groups.append(group);
    }
    return 1;
}

// The first matching entry decides and ends the search, switches before companions within a group.
// Returns 1 only if a switch was cleared.
int CSpecialPrmInfo::apply(int midi, const unsigned char* address, int len)
{
    if (!address || !m_map)
        return 0;
    auto matches = [&](const PRM_ADDRESS& entry) {
        return entry.midi == midi && entry.adrs.size() == len && sameAddress(entry.adrs, address, len);
    };
    for (const SPECIAL_PRM_DATA& group : m_groups) {
        for (int j = 0; j < group.switches.size(); ++j)
            if (matches(group.switches[j]))
                return group.function == kExclusiveGroup ? applyExclusive(group, j, false) : 0;
        for (int j = 0; j < group.companions.size(); ++j)
            if (matches(group.companions[j]))
                return group.function == kExclusiveGroup ? applyExclusive(group, j, true) : 0;
    }
    return 0;
}

int CSpecialPrmInfo::applyExclusive(const SPECIAL_PRM_DATA& group, int pair, bool companionWritten)
{
    auto firstByte = [this](const PRM_ADDRESS& entry) -> unsigned char* {
        return m_map->currentParamBytes(entry.midi, entry.adrs);
    };
    auto isOn = [&](int i) {
        const unsigned char* bytes = firstByte(group.switches[i]);
        return bytes && (bytes[0] & kSwitchOn);
    };
    // Called only for switches that isOn has found on, so bytes is not null here. A value of 0x83
    // becomes 0x01.
    auto switchOff = [&](int i) {
        unsigned char* bytes = firstByte(group.switches[i]);
        bytes[0] &= kSwitchOffMask;
        m_map->addChange(group.switches[i].adrs);
    };

    if (!isOn(pair))
        return 0;
    QList<int> others;
    for (int i = 0; i < group.switches.size(); ++i)
        if (i != pair && isOn(i))
            others.append(i);
    if (others.isEmpty())
        return 0;
    const unsigned char* reference = firstByte(group.companions[pair]);
    if (!reference)
        return 0;
    const unsigned char ref = reference[0];

    int cleared = 0;
    // Switches that are on together must share the first companion byte. Say pair 0 has 5, and
    // pairs 1 and 2 are on with 5 and 7: writing switch 0 clears switch 2, while writing companion
    // 0 clears switch 0 itself.
    for (int i : others) {
        const unsigned char* companion = firstByte(group.companions[i]);
        if (!companion)
            break;
        if (companion[0] == ref)
            continue;
        if (companionWritten) {
            switchOff(pair);
            return 1;
        }
        switchOff(i);
        cleared = 1;
    }
    return cleared;
}
