#include "model/CHdr.h"

#include "DefinitionReading.h"
#include "DefinitionRow.h"
#include "model/CIniFileJob.h"

namespace {

constexpr int kBuf = CIniFileJob::ValueBufferSize;

bool readItem(CIniFileJob& ini, const char* row, LIBHDRDATA* item)
{
    char token[kBuf];
    item->kind = ini.getFirstTokenInt(row, "\t,");
    const int adrsLen = ini.getNextTokenInt();
    if (adrsLen < 0 || adrsLen > 0xFFFF)
        return false;
    item->adrsLen = static_cast<quint16>(adrsLen);
    item->midi = static_cast<quint16>(ini.getNextTokenInt());
    ini.getNextToken(token, kBuf);
    if (!hexField(token, adrsLen, &item->adrs))
        return false;
    ini.getNextToken(token, kBuf);
    if (!hexField(token, adrsLen, &item->adrs2))
        return false;
    item->count = static_cast<quint16>(ini.getNextTokenInt());
    item->dispStyle = static_cast<quint16>(ini.getNextTokenInt());
    ini.getNextToken(token, kBuf);
    item->text = QByteArray(token);
    return true;
}

} // namespace

CHdr::~CHdr() = default;

int CHdr::load(const QString& path)
{
    m_path = path;
    CIniFileJob ini(path);
    QList<QByteArray> names;
    if (!ini.isOpen() || !definition::readSectionNames(ini, "LibHdrTplList", &names))
        return ini.error();
    char value[kBuf];
    m_templates.clear();
    for (const QByteArray& name : names) {
        if (!ini.setSection(name.constData()))
            return ini.error();
        int items = 0;
        if (!ini.getInt("size", &items) || items < 0)
            return ini.error();
        std::vector<LIBHDRDATA> list;
        for (int i = 0; i < items; ++i) {
            LIBHDRDATA item;
            if (!ini.getString(QByteArray::number(i).constData(), value, kBuf)
                || !readItem(ini, value, &item))
                return ini.error();
            list.push_back(item);
        }
        m_templates.push_back(std::move(list));
    }
    return 1;
}

int CHdr::itemCount(int tpl) const
{
    if (tpl < 0 || tpl >= static_cast<int>(m_templates.size()))
        return 0;
    return static_cast<int>(m_templates[tpl].size());
}

bool CHdr::getItem(LIBHDRDATA* out, int tpl, int item) const
{
    if (item < 0 || item >= itemCount(tpl))
        return false;
    *out = m_templates[tpl][item];
    return true;
}
