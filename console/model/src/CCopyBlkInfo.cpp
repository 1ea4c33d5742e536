/*
 * Reads numbered sections of copy settings into records that hold addresses, trigger values and
 * block lists. The formats must be set through setLinks() before load(), because they decide how
 * many bytes each hex address has. Sections are read from 0 upward, and the first missing or
 * incomplete one ends the reading while the records before it are kept. load() returns 1 in all
 * these cases, so its result does not tell how much was read.
 */
#include "model/CCopyBlkInfo.h"

#include "model/CIniFileJob.h"

#include "DefinitionReading.h"
#include "MessageSets.h"

namespace {

// Four hex addresses of message set 0's length, then a decimal number.
COPY_BLKADRINFO readAddressInfo(CIniFileJob& job, const char* value, int len)
{
    COPY_BLKADRINFO info;
    char token[definition::kValueBuffer];
    // The job itself keeps the position within the value, so one value must be read to its end
    // before another is started.
    job.getFirstToken(value, definition::kDelimiters, token, sizeof token);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            job.getNextToken(token, sizeof token);
        info.adrs.append(definition::hexBytes(token, len));
    }
    info.value = job.getNextTokenInt();
    return info;
}

} // namespace

void CCopyBlkInfo::setLinks(const CMidiFormat* formats, CPrmCtrl* /*map*/)
{
    m_formats = formats;
}

int CCopyBlkInfo::load(const QString& path)
{
    // Cleared before the file is opened, so a file that cannot be opened leaves an empty list.
    m_records.clear();
    CIniFileJob job(path);
    if (!job.isOpen())
        return 1;

    const int len0 = addressLengthOf(m_formats, 0);
    char value[definition::kValueBuffer];
    char token[definition::kValueBuffer];
    // A gap in the numbering ends the list: with sections 0, 1 and 3, only 0 and 1 are read.
    for (int n = 0;; ++n) {
        const QByteArray section = "PrmCopyInfo" + QByteArray::number(n);
        if (!job.setSection(section.constData(), nullptr))
            break;
        COPY_BLK_INFO record;
        if (job.getString("EmptyVoice", value, sizeof value)) {
            record.emptyVoice[0] = static_cast<unsigned char>(job.getFirstTokenInt(value, definition::kDelimiters));
            record.emptyVoice[1] = static_cast<unsigned char>(job.getNextTokenInt());
            record.emptyVoice[2] = static_cast<unsigned char>(job.getNextTokenInt());
        }
        COPY_BLKADRINFO* infos[] = {&record.voiceMsb, &record.voiceLsb, &record.voicePc,
                                    &record.trigger};
        // Must stay in the same order as infos, since the loop pairs the two by position.
        const char* infoKeys[] = {"VoiceMSB", "VoiceLSB", "VoicePC", "Trigger"};
        for (int i = 0; i < 4; ++i)
            if (job.getString(infoKeys[i], value, sizeof value))
                *infos[i] = readAddressInfo(job, value, len0);

        int triggerCount = 0;
        int blockCount = 0;
        // Both sizes are required. Zero is accepted and gives an empty list.
        if (!job.getInt("trigger_size", &triggerCount, -1) || !job.getInt("blk_size", &blockCount, -1)
            || triggerCount < 0 || triggerCount > definition::kMaxListSize || blockCount < 0
            || blockCount > definition::kMaxListSize)
            break;
        QList<PRM_ADDRESS> blocks;
        bool complete = true;
        for (int r = 0; r < blockCount && complete; ++r) {
            if (!job.getString(QByteArray::number(r).constData(), value, sizeof value)) {
                complete = false;
                break;
            }
            PRM_ADDRESS block;
            block.midi = job.getFirstTokenInt(value, definition::kDelimiters);
            // The row's own message set gives the length of its address, so the number has to be
            // read first.
            const int len = addressLengthOf(m_formats, block.midi);
            if (len == 0) {
                complete = false;
                break;
            }
            job.getNextToken(token, sizeof token);
            block.adrs = definition::hexBytes(token, len);
            blocks.append(block);
        }
        for (int t = 0; t < triggerCount && complete; ++t) {
            int triggerValue = 0;
            const QByteArray key = "trigger" + QByteArray::number(t);
            if (!job.getInt(key.constData(), &triggerValue, -1)) {
                complete = false;
                break;
            }
            // Each trigger value carries the section's whole block list: two triggers and three
            // blocks give two entries of three blocks each.
            record.triggers.append(COPY_BLK_ADRS{triggerValue, blocks});
        }
        if (!complete)
            break;

        int maxSize = 0;
        // The other memory keys are looked at only when MemoryMaxSize is present.
        if (job.getInt("MemoryMaxSize", &maxSize, -1)) {
            record.memoryMaxSize = maxSize;
            job.getInt("MemoryOffsetSize", &record.memoryOffsetSize, -1);
            if (job.getString("MemoryCheckAddress", value, sizeof value))
                record.memoryCheckAddress = readAddressInfo(job, value, len0);
            if (job.getString("MemoryAddress", value, sizeof value))
                record.memoryAddress = readAddressInfo(job, value, len0);
            if (job.getString("MemoryBlock", value, sizeof value)) {
                record.memoryBlock.midi = job.getFirstTokenInt(value, definition::kDelimiters);
                const int len = addressLengthOf(m_formats, record.memoryBlock.midi);
                // Leaves the section loop, so neither this record nor later sections are added.
                if (len == 0)
                    break;
                job.getNextToken(token, sizeof token);
                record.memoryBlock.adrs = definition::hexBytes(token, len);
            }
        }
        job.getInt("param_update", &record.paramUpdate, -1);
        m_records.append(record);
    }
    return 1;
}

// An index outside the loaded records gives 0.
int CCopyBlkInfo::getMemoryOffsetSize(int n) const
{
    return n >= 0 && n < m_records.size() ? m_records[n].memoryOffsetSize : 0;
}
