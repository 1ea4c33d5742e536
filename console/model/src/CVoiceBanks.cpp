#include "model/CVoiceBanks.h"

#include "DefinitionReading.h"
#include "model/CDataFolder.h"
#include "model/CIniFileData.h"
#include "model/CIniFileJob.h"
#include "model/CPrmCtrl.h"
#include "model/IVoiceMemory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kFields = 6;
constexpr int kLastProgram = 127;

// The row a key names: a decimal number as rows are keyed ("1", "2", ..., no sign, blank or
// leading zero), or 0 when the key is none.
int rowNumber(std::string_view key)
{
    if (key.empty() || key.size() > 5 || key.front() < '1' || key.front() > '9')
        return 0;
    int number = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    return error == std::errc() && end == key.data() + key.size() ? number : 0;
}

} // namespace

QString CVoiceBanks::defaultPath()
{
    return CDataFolder::resolve(CDataFolder::moduleFolder()
                                + QStringLiteral("/TZEDITOR/CALYX-VELAZN/parts.ini"));
}

bool CVoiceBanks::load(CPrmCtrl* voiceMap, const QString& path, QString* problem)
{
    m_voiceMap = voiceMap;
    CIniFileJob ini(path);
    const auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    int count = 0;
    if (!ini.isOpen())
        return fail(ini.problem());
    if (!ini.setSection("VoiceSelectType0"))
        return fail(QStringLiteral("it has no section [VoiceSelectType0]"));
    if (!ini.getInt("CategoryNum", &count))
        return fail(QStringLiteral("[VoiceSelectType0] has no CategoryNum"));
    // A count beyond the size of any list is no bank table.
    if (count > definition::kMaxListSize)
        return fail(QStringLiteral("CategoryNum of [VoiceSelectType0] is larger than %1").arg(definition::kMaxListSize));
    // The rows are the section's keys that are row numbers from 1 to the count, taken in the
    // order of their numbers; a count far beyond the rows the file holds costs no lookup for
    // each missing row.
    std::vector<std::pair<int, std::string_view>> rows;
    for (const auto& [key, value] : ini.sectionKeys()) {
        const int number = rowNumber(key);
        if (number >= 1 && number <= count)
            rows.emplace_back(number, value);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_banks.clear();
    for (const auto& numbered : rows) {
        const std::string_view row = numbered.second;
        // Adjacent commas make no empty column: the later columns move up. Columns past the
        // sixth are not read.
        std::array<std::string_view, kFields> fields;
        size_t found = 0;
        for (size_t pos = 0; found < fields.size() && pos < row.size();) {
            const size_t comma = std::min(row.find(',', pos), row.size());
            if (comma > pos)
                fields[found++] = row.substr(pos, comma - pos);
            pos = comma + 1;
        }
        if (found < fields.size())
            continue;
        const auto text = [](std::string_view field) { return QString::fromLatin1(field.data(), qsizetype(field.size())); };
        BankInfo bank;
        bank.type = CIniFileData::toInt(fields[0]);
        bank.name = text(fields[1]);
        bank.shortName = text(fields[2]);
        bank.index = CIniFileData::toInt(fields[3]);
        bank.bankMSB = CIniFileData::toInt(fields[4]);
        bank.bankLSB = CIniFileData::toInt(fields[5]);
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

bool CVoiceBanks::storedVoices(const BankInfo* bank, StoredVoices* out) const
{
    // Only a voice-library bank's index names a bank of the voice memory; a preset bank's index
    // is a display table number. The template and the voice count are read in place: the bank
    // record would also copy the bank's name for every voice read.
    const IVoiceMemory* memory = m_voiceMap ? m_voiceMap->voiceMemory() : nullptr;
    if (!bank || bank->type != 1 || !memory || bank->index < 0 || bank->index >= memory->bankCount())
        return false;
    out->tmpl = memory->bankTemplate(bank->index);
    out->count = memory->bankVoiceCount(bank->index);
    return true;
}

bool CVoiceBanks::voiceNumberName(int msb, int lsb, int program, QString* out) const
{
    out->clear();
    const BankInfo* bank = find(msb, lsb);
    if (!bank)
        return false;
    if (bank->type == 1) {
        StoredVoices voices;
        if (!storedVoices(bank, &voices) || program < 0 || program >= voices.count)
            return false;
        for (int item : {1, 2, 0})
            *out += m_voiceMap->getLibHeaderText(voices.tmpl, bank->index, item, program)
                    + QLatin1Char(' ');
        return true;
    }
    if (program < 0 || program > kLastProgram || !m_voiceMap)
        return false;
    *out = QString::asprintf("%3d ", program + 1) + m_voiceMap->getStyleText(bank->index, program);
    return true;
}

bool CVoiceBanks::voiceName(int msb, int lsb, int program, QString* out) const
{
    out->clear();
    const BankInfo* bank = find(msb, lsb);
    StoredVoices voices;
    if (!storedVoices(bank, &voices) || program < 0 || program >= voices.count)
        return false;
    *out = m_voiceMap->getLibHeaderText(voices.tmpl, bank->index, 0, program);
    return true;
}

int CVoiceBanks::voiceCount(int msb, int lsb) const
{
    StoredVoices voices;
    return storedVoices(find(msb, lsb), &voices) ? voices.count : 0;
}
