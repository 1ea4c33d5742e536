/*
 * Reads a voice list into program names grouped by MSB and LSB. The top list names a section for
 * each row; a section of type 2 holds the names, while one of type 0 leads to further sections,
 * each with its own program range. All of them share one parser with a single current section, so
 * sections are selected again and rows copied where reading nests. The caller's list is replaced
 * only when the whole read succeeds.
 */
#include "model/PlugInVoiceList.h"

#include "model/CIniFileJob.h"

namespace {

constexpr int kBuf = CIniFileJob::ValueBufferSize;
constexpr int kPrograms = 128;

class VoiceListReader {
public:
    explicit VoiceListReader(const QString& path) : m_ini(path) {}

    int read(QList<PLUG_VOICE_MSB>* out)
    {
        int count = 0;
        if (!m_ini.isOpen() || !m_ini.setSection("tmb_list") || !m_ini.getInt("size", &count))
            return 0;
        QList<PLUG_VOICE_MSB> list;
        for (int r = 0; r < count; ++r) {
            char row[kBuf];
            char section[kBuf];
            // readSection leaves the parser in another section, so the list is selected anew for
            // each row.
            m_ini.setSection("tmb_list");
            if (!m_ini.getString(QByteArray::number(r).constData(), row, kBuf))
                return 0;
            const int msb = m_ini.getFirstTokenInt(row, "\t,");
            m_ini.getNextToken(section, kBuf);
            // Rows with the same MSB add to one entry. It is looked up for each row, since
            // appending to the list can move its elements.
            PLUG_VOICE_MSB* entry = nullptr;
            for (PLUG_VOICE_MSB& m : list) {
                if (m.msb == msb) {
                    entry = &m;
                    break;
                }
            }
            if (!entry) {
                list.append(PLUG_VOICE_MSB{msb, {}});
                entry = &list.last();
            }
            if (!readSection(section, 0, kPrograms - 1, entry, 1))
                return 0;
        }
        *out = list;
        return 1;
    }

private:
    // Takes names only for programs from low to high, both included. The depth limit ends the
    // recursion when sections name each other in a circle.
    bool readSection(const QByteArray& name, int low, int high, PLUG_VOICE_MSB* msb, int depth)
    {
        int type = 0;
        int size = 0;
        if (depth > kVoiceListDepth || !m_ini.setSection(name.constData())
            || !m_ini.getInt("type", &type) || !m_ini.getInt("size", &size))
            return false;
        if (type != 0 && type != 2)
            return false;
        // Rows are read first: a nested section moves the parser to another section.
        QList<QByteArray> rows;
        for (int r = 0; r < size; ++r) {
            char row[kBuf];
            if (!m_ini.getString(QByteArray::number(r).constData(), row, kBuf))
                return false;
            rows.append(row);
        }
        for (const QByteArray& row : rows) {
            char text[kBuf];
            if (type == 2) {
                const int program = m_ini.getFirstTokenInt(row.constData(), "\t,");
                const int lsb = m_ini.getNextTokenInt();
                m_ini.getNextToken(text, kBuf);
                // Made before the range check, so a row outside the range still adds its LSB,
                // filled with the default names.
                PLUG_VOICE_LSB& entry = lsbEntry(msb, lsb);
                // The range can come from the file, so the fixed bounds are tested too; they keep
                // the index inside the 128 names.
                if (program >= low && program <= high && program >= 0 && program < kPrograms)
                    entry.names[program] = QString::fromLatin1(text);
            } else {
                const int nestedLow = m_ini.getFirstTokenInt(row.constData(), "\t,");
                const int nestedHigh = m_ini.getNextTokenInt();
                m_ini.getNextToken(text, kBuf);
                // The nested section is held to this row's range alone, not to the range of the
                // section around it.
                if (!readSection(text, nestedLow, nestedHigh, msb, depth + 1))
                    return false;
            }
        }
        return true;
    }

    // The reference holds only until the next append to the same list. A new entry starts with a
    // default name for every program, so programs without a row still have a text.
    static PLUG_VOICE_LSB& lsbEntry(PLUG_VOICE_MSB* msb, int lsb)
    {
        for (PLUG_VOICE_LSB& entry : msb->lsbs) {
            if (entry.lsb == lsb)
                return entry;
        }
        PLUG_VOICE_LSB entry;
        entry.lsb = lsb;
        entry.names = QStringList(kPrograms, QStringLiteral("Silence"));
        msb->lsbs.append(entry);
        return msb->lsbs.last();
    }

    CIniFileJob m_ini;
};

} // namespace

int readPlugInVoiceList(const QString& path, QList<PLUG_VOICE_MSB>* out)
{
    VoiceListReader reader(path);
    return reader.read(out);
}
