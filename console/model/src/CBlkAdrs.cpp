#include "model/CBlkAdrs.h"

#include "DefinitionReading.h"
#include "DefinitionRow.h"
#include "model/CIniFileJob.h"
#include "model/CMidiFormat.h"

namespace {
constexpr int kBuf = CIniFileJob::ValueBufferSize;
}

CBlkAdrs::~CBlkAdrs() = default;

int CBlkAdrs::load(const QString& path)
{
    m_path = path;
    CIniFileJob ini(path);
    QList<QByteArray> names;
    if (!m_formats || !ini.isOpen()
        || !definition::readSectionNames(ini, "bank_block_adrs_list", &names))
        return ini.error();
    char value[kBuf];
    m_banks.clear();
    for (const QByteArray& name : names) {
        if (!ini.setSection(name.constData()))
            return ini.error();
        int rows = 0;
        if (!ini.getInt("size", &rows) || rows < 0)
            return ini.error();
        std::vector<LIBTMBDATA_ADRS> list;
        for (int r = 0; r < rows; ++r) {
            if (!ini.getString(QByteArray::number(r).constData(), value, kBuf))
                return ini.error();
            LIBTMBDATA_ADRS entry;
            const int midi = ini.getFirstTokenInt(value, "\t,");
            const int adrsLen = m_formats->getAddressLength(midi);
            char token[kBuf];
            ini.getNextToken(token, kBuf);
            if (adrsLen <= 0 || !hexField(token, adrsLen, &entry.adrs))
                return ini.error();
            entry.midi = static_cast<quint16>(midi);
            list.push_back(entry);
        }
        m_banks.push_back(std::move(list));
    }
    return 1;
}

int CBlkAdrs::getAdrsCount(int bank) const
{
    if (bank < 0 || bank >= listCount())
        return 0;
    return static_cast<int>(m_banks[bank].size());
}

bool CBlkAdrs::getAdrs(LIBTMBDATA_ADRS* out, int bank, int index) const
{
    if (index < 0 || index >= getAdrsCount(bank))
        return false;
    *out = m_banks[bank][index];
    return true;
}
