// A voice of a fuzzed library file imported into a bulk send of the shipped voice map, as the
// memory object imports one: the file's voice bytes and its block-address list come from the
// input. Every message the send puts out must be a whole system-exclusive message or a
// channel message, with no byte of 80 or above inside a system-exclusive message.
//
//   byte 0-1     the bank and voice asked for
//   byte 2       the number of the address list the file names for the voice
//   byte 3-4     the voice's size (high, low), then that many bytes
//   then entries of the address list: the message set, the address length and the address

#include "FuzzInput.h"
#include "PlainPortObject.h"

#include "comm/IBulkImportSource.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/IBulkEngine.h"
#include "utilities/ScriptedPrompt.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct ShippedMap {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    RecordingPort port;
    CPrmCtrl map{nullptr, &readers};

    ShippedMap()
    {
        if (!map.create(CPrmCtrl::VoiceMap, fuzzinput::dataFolder()) || !map.bulk())
            fuzzinput::fail("the shipped map does not load");
        map.setOutPort(&port, 0);
        MIDI_TYPE type;
        MIDI_FRMT dump;
        if (map.getMidiType(&type, 0) && map.getMidiFormat(&dump, type.bulkDump))
            byteCountPos = dump.byte_count_pos;
    }

    int byteCountPos = -1;
};

ShippedMap& shipped()
{
    fuzzinput::ensureApplication();
    static ShippedMap map;
    return map;
}

class FuzzedLibraryFile : public IBulkImportSource {
public:
    explicit FuzzedLibraryFile(fuzzinput::Bytes& in)
    {
        m_listNo = in.byte();
        const size_t size = (size_t(in.byte()) << 8) | in.byte();
        m_voice.resize(std::min(size, in.remaining()));
        if (!m_voice.empty())
            in.takeInto(reinterpret_cast<char*>(m_voice.data()), m_voice.size());
        // The list is kept as the input holds it: an entry becomes a QByteArray only when the
        // send asks for it, and the list is walked only as far as the send asks.
        m_list = in.rest();
    }

    const uint8_t* getVoiceData(int, int, int* listNo, int* size) override
    {
        *listNo = m_listNo;
        *size = static_cast<int>(m_voice.size());
        // An exact copy, so that a read past the voice is caught.
        return m_voice.empty() ? nullptr : m_voice.data();
    }

    bool getAdrs(int listNo, int index, QByteArray* address, int* midi) override
    {
        if (listNo != m_listNo || index < 0)
            return false;
        while (m_entries.size() <= size_t(index) && m_next < m_list.size()) {
            m_entries.push_back(m_next);
            m_next += 2 + addressLength(m_next);
        }
        if (size_t(index) >= m_entries.size())
            return false;
        const qsizetype at = m_entries[size_t(index)];
        *midi = static_cast<uint8_t>(m_list[at]);
        *address = m_list.mid(at + 2, addressLength(at));
        return true;
    }

private:
    // The length byte of the entry at `at` (none at the end of the input), as many bytes as the
    // input still holds being the address.
    qsizetype addressLength(qsizetype at) const { return at + 1 < m_list.size() ? m_list[at + 1] & 0x0F : 0; }

    int m_listNo = 0;
    std::vector<uint8_t> m_voice;
    QByteArray m_list;
    std::vector<qsizetype> m_entries; // where each entry of the list begins, as far as asked for
    qsizetype m_next = 0;              // where the entry after them begins
};

void checkSent(const QByteArray& m, int byteCountPos)
{
    if (m.isEmpty())
        fuzzinput::fail("an empty message was sent");
    const auto first = static_cast<uint8_t>(m.front());
    if (first >= 0x80 && first < 0xF0 && m.size() <= 3)
        return;
    if (first != 0xF0 || static_cast<uint8_t>(m.back()) != 0xF7)
        fuzzinput::fail("a message that is neither whole system exclusive nor a channel message");
    for (qsizetype i = 1; i + 1 < m.size(); ++i) {
        if (static_cast<uint8_t>(m[i]) >= 0x80 && i != byteCountPos && i != byteCountPos + 1) {
            std::fprintf(stderr, "sent: %s\n", m.toHex(' ').constData());
            fuzzinput::fail("a byte of 80 or above inside a system-exclusive message");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShippedMap& s = shipped();
    fuzzinput::Bytes in(data, size);
    const int bank = in.byte();
    const int voice = in.byte();
    FuzzedLibraryFile file(in);
    s.port.sent.clear();
    IBulkEngine* bulk = s.map.bulk();
    if (bulk->sendImportVoice(&file, bank, voice)) {
        while (bulk->sendNext()) {
        }
    }
    bulk->stop();
    for (const QByteArray& m : s.port.sent)
        checkSent(m, s.byteCountPos);
    return 0;
}
