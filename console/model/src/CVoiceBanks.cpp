#include "model/CVoiceBanks.h"

#include "model/CDataFolder.h"
#include "model/CIniFileData.h"
#include "model/CIniFileJob.h"

namespace {

constexpr int kFields = 6;

int number(const QString& field)
{
    return CIniFileData::toInt(field.toLatin1().toStdString());
}

} // namespace

QString CVoiceBanks::defaultPath()
{
    return CDataFolder::resolve(CDataFolder::moduleFolder()
                                + QStringLiteral("/TZEDITOR/CALYX-VELAZN/parts.ini"));
}

bool CVoiceBanks::load(CPrmCtrl* voiceMap, const QString& path)
{
    m_voiceMap = voiceMap;
    CIniFileJob ini(path);
    int count = 0;
    if (!ini.isOpen() || !ini.setSection("VoiceSelectType0") || !ini.getInt("CategoryNum", &count))
        return false;
    m_banks.clear();
    for (int i = 1; i <= count; ++i) {
        QString row;
        if (!ini.getString(QByteArray::number(i).constData(), &row))
            continue;
        // Adjacent commas make no empty column: the later columns move up.
        const QStringList fields = row.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (fields.size() < kFields)
            continue;
        BankInfo bank;
        bank.type = number(fields[0]);
        bank.name = fields[1];
        bank.shortName = fields[2];
        bank.index = number(fields[3]);
        bank.bankMSB = number(fields[4]);
        bank.bankLSB = number(fields[5]);
        m_banks.append(bank);
    }
    return true;
}

const CVoiceBanks::BankInfo* CVoiceBanks::find(int msb, int lsb) const
{
    for (const BankInfo& bank : m_banks) {
        if (bank.bankMSB == msb && bank.bankLSB == lsb)
            return &bank;
    }
    return nullptr;
}

bool CVoiceBanks::getBankInfo(int n, int* type, int* msb, int* lsb, QString* shortName,
                              QString* name, int* index) const
{
    shortName->clear();
    if (n < 0 || n >= bankCount())
        return false;
    const BankInfo& bank = m_banks[n];
    *type = bank.type;
    *msb = bank.bankMSB;
    *lsb = bank.bankLSB;
    *shortName = bank.shortName;
    *name = bank.name;
    if (index)
        *index = bank.index;
    return true;
}

bool CVoiceBanks::bankName(int msb, int lsb, QString* out, int* position) const
{
    out->clear();
    *position = 0;
    for (const BankInfo& bank : m_banks) {
        if (bank.bankMSB == msb && bank.bankLSB == lsb) {
            *out = bank.shortName;
            return true;
        }
        ++*position;
    }
    return false;
}

bool CVoiceBanks::bankTableID(int msb, int lsb, int* out) const
{
    const BankInfo* bank = find(msb, lsb);
    if (!bank)
        return false;
    *out = bank->index;
    return true;
}
