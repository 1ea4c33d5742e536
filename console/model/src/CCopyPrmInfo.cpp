/*
 * Loads a table of copy rules from a definition file and answers look-ups on it. load builds three
 * address lists with one entry per repeat, then the bank rows, then one rule for each distinct
 * rule name in those rows. An address is turned into a repeat index by findTrigger, and that index
 * fits the bank address getters because the lists grow together. Bank numbers lead to a rule
 * through findRule, and expandRule moves that rule's address pairs to the wanted repeat. load
 * takes the address length from m_formats, so setLinks has to come first.
 */
#include "model/CCopyPrmInfo.h"

#include "model/CIniFileJob.h"

#include "DefinitionReading.h"
#include "MessageSets.h"

namespace {

// A repeat count large enough for any device, small enough to refuse a broken file's number.
constexpr int kMaxRepeat = 0xFFFF;

} // namespace

void CCopyPrmInfo::setLinks(const CMidiFormat* formats, CPrmCtrl* /*map*/)
{
    m_formats = formats;
}

// Leaves m_repeatMidi as it was; findTrigger still gives -1 afterwards because no trigger is left
// to compare.
void CCopyPrmInfo::discard()
{
    m_bankMsb.clear();
    m_bankLsb.clear();
    m_triggers.clear();
    m_banks.clear();
    m_rules.clear();
}

// Returns 0 only when the file does not open. A missing section or a bad entry still gives 1 with
// all lists empty, so the result does not tell whether there are any rules.
int CCopyPrmInfo::load(const QString& path)
{
    discard();
    CIniFileJob job(path);
    if (!job.isOpen())
        return 0;
    if (!job.setSection("PrmCopyInfo", nullptr))
        return 1;

    char value[definition::kValueBuffer];
    char token[definition::kValueBuffer];
    int repeat = 0;
    if (!job.getInt("repeat_cnt", &repeat, -1) || !job.getString("repeat_address", value, sizeof value))
        return 1;
    // The job keeps its place in the text, and the next-token calls go on from there; the order of
    // the reads is the order of the fields on the line.
    m_repeatMidi = job.getFirstTokenInt(value, definition::kDelimiters);
    const int len = addressLengthOf(m_formats, m_repeatMidi);
    if (len == 0 || repeat < 0 || repeat > kMaxRepeat)
        return 1;
    job.getNextToken(token, sizeof token);
    const QByteArray step = definition::hexBytes(token, len);

    // Any gap leaves the map without copy rules rather than with rules built from a guess.
    QList<QByteArray>* lists[] = {&m_bankMsb, &m_bankLsb, &m_triggers};
    const char* keys[] = {"BankMSB", "BankLSB", "Trigger"};
    for (int k = 0; k < 3; ++k) {
        if (!job.getString(keys[k], value, sizeof value)) {
            discard();
            return 1;
        }
        // The first field of the line is read and then overwritten; the address is the second one.
        job.getFirstToken(value, definition::kDelimiters, token, sizeof token);
        job.getNextToken(token, sizeof token);
        QByteArray address = definition::hexBytes(token, len);
        // Entry r is the file's address with the step added r times, so repeat 0 is the address as
        // written.
        for (int r = 0; r < repeat; ++r) {
            lists[k]->append(address);
            address = addAddress(address, step);
        }
    }

    int bankRows = 0;
    if (!job.getInt("bank_size", &bankRows, -1) || bankRows < 0
        || bankRows > definition::kMaxListSize) {
        discard();
        return 1;
    }
    QList<QString> ruleNames;
    for (int i = 0; i < bankRows; ++i) {
        // Rows are keyed by decimal numbers from "0" without a gap; one missing row discards the
        // whole load.
        if (!job.getString(QByteArray::number(i).constData(), value, sizeof value)) {
            discard();
            return 1;
        }
        BANK_INFO bank;
        // The cast keeps the low eight bits, so bank numbers are compared as 0 to 255 later.
        bank.msb = static_cast<unsigned char>(job.getFirstTokenHex(value, definition::kDelimiters));
        bank.lsb = static_cast<unsigned char>(job.getNextTokenHex());
        bank.value = job.getNextTokenInt();
        job.getNextToken(token, sizeof token);
        bank.rule = QString::fromLatin1(token);
        // Several banks may share a rule; its name is noted once so that its section is read once.
        if (!ruleNames.contains(bank.rule))
            ruleNames.append(bank.rule);
        m_banks.append(bank);
    }

    for (const QString& name : ruleNames) {
        const QByteArray section = "Info" + name.toLatin1();
        int pairs = 0;
        // Selecting another section moves the job away from the bank rows, so those have to be
        // read completely before this loop.
        if (!job.setSection(section.constData(), nullptr)
            || !job.getString("repeat_address", value, sizeof value)) {
            discard();
            return 1;
        }
        COPY_PRM_DATA rule;
        rule.name = name;
        job.getFirstToken(value, definition::kDelimiters, token, sizeof token);
        rule.sourceStep = definition::hexBytes(token, len);
        job.getNextToken(token, sizeof token);
        rule.destinationStep = definition::hexBytes(token, len);
        if (!job.getInt("copy_param_size", &pairs, -1) || pairs < 0
            || pairs > definition::kMaxListSize) {
            discard();
            return 1;
        }
        for (int p = 0; p < pairs; ++p) {
            if (!job.getString(QByteArray::number(p).constData(), value, sizeof value)) {
                discard();
                return 1;
            }
            PRM_ADDRESS source;
            PRM_ADDRESS destination;
            definition::readAddressPair(job, value, len, &source, &destination);
            // Source and destination are appended together, as expandRule pairs the two lists by
            // position.
            rule.sources.append(source);
            rule.destinations.append(destination);
        }
        m_rules.append(rule);
    }
    return 1;
}

// Gives the repeat whose trigger is exactly this address, or -1. The size is compared first, so a
// shorter or longer address does not match on its common part.
int CCopyPrmInfo::findTrigger(int midi, const unsigned char* address, int len) const
{
    if (midi != m_repeatMidi || !address)
        return -1;
    for (int r = 0; r < m_triggers.size(); ++r)
        if (m_triggers[r].size() == len && sameAddress(m_triggers[r], address, len))
            return r;
    return -1;
}

QByteArray CCopyPrmInfo::getBankMsbAddress(int r) const
{
    return r >= 0 && r < m_bankMsb.size() ? m_bankMsb[r] : QByteArray();
}

QByteArray CCopyPrmInfo::getBankLsbAddress(int r) const
{
    return r >= 0 && r < m_bankLsb.size() ? m_bankLsb[r] : QByteArray();
}

QByteArray CCopyPrmInfo::getTriggerAddress(int r) const
{
    return r >= 0 && r < m_triggers.size() ? m_triggers[r] : QByteArray();
}

int CCopyPrmInfo::getBankValue(int msb, int lsb) const
{
    for (const BANK_INFO& bank : m_banks)
        if (bank.msb == msb && bank.lsb == lsb)
            return bank.value;
    return -1;
}

// Goes from bank numbers to rule name to rule index. load reads a rule for each name the banks
// use, so the first bank row that matches decides.
int CCopyPrmInfo::findRule(int msb, int lsb) const
{
    for (const BANK_INFO& bank : m_banks) {
        if (bank.msb != msb || bank.lsb != lsb)
            continue;
        for (int i = 0; i < m_rules.size(); ++i)
            if (m_rules[i].name == bank.rule)
                return i;
    }
    return -1;
}

// Appends to both lists without clearing them, so a caller can gather several rules or repeats.
// Pair k ends up at the same distance from the old end of each list, and source and destination
// move by their own steps.
int CCopyPrmInfo::expandRule(int rule, int r, QList<PRM_ADDRESS>* sourceOut,
                             QList<PRM_ADDRESS>* destinationOut) const
{
    if (rule < 0 || rule >= m_rules.size() || r < 0 || !sourceOut || !destinationOut)
        return 0;
    const COPY_PRM_DATA& data = m_rules[rule];
    for (int k = 0; k < data.sources.size(); ++k) {
        PRM_ADDRESS source = data.sources[k];
        source.adrs = stepAddress(source.adrs, data.sourceStep, r);
        PRM_ADDRESS destination = data.destinations[k];
        destination.adrs = stepAddress(destination.adrs, data.destinationStep, r);
        sourceOut->append(source);
        destinationOut->append(destination);
    }
    return 1;
}

bool CCopyPrmInfo::getBankInfo(int index, BANK_INFO* out) const
{
    if (index < 0 || index >= m_banks.size() || !out)
        return false;
    *out = m_banks[index];
    return true;
}
