// The bulk engines of both shipped maps receiving fuzzed dumps, headers, footers and identity
// replies in every receive state (see BulkReceiveInput.h). The maps are built once from the
// shipped definition set; every input starts from an idle engine. Built with
// VELA_FUZZ_SYNTH_MEMORY the maps are those of a memory object and every message goes through
// the memory object's own entry for device messages, which hands it to both engines; a message
// with FixDropF0 comes without its F0, as the host delivers it.

#include "BulkReceiveInput.h"
#include "FuzzInput.h"
#include "PlainPortObject.h"

#include "model/CMapReaderFactory.h"
#include "model/CMidiCtrl.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IBulkEngine.h"
#include "utilities/ScriptedPrompt.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

#ifdef VELA_FUZZ_SYNTH_MEMORY

CPrmCtrl& loaded(CPrmCtrl* map)
{
    if (!map)
        fuzzinput::fail("the shipped maps do not load");
    return *map;
}

struct ShippedMaps {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    PlainPortObject port;
    CSynthMemory memory{nullptr, &readers, fuzzinput::dataFolder()};
    CPrmCtrl& multi = loaded(memory.multiMap());
    CPrmCtrl& voice = loaded(memory.voiceMap());

    ShippedMaps()
    {
        multi.setOutPort(&port, 0);
        voice.setOutPort(&port, 0);
    }

    void receive(CPrmCtrl&, uint8_t flags, const std::vector<uint8_t>& m)
    {
        if (flags & bulkinput::FixDropF0)
            memory.receiveSysEx(m.data() + 1, static_cast<int>(m.size()) - 1, true);
        else
            memory.receiveSysEx(m.data(), static_cast<int>(m.size()), false);
    }
};

#else

struct ShippedMaps {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    PlainPortObject port;
    CPrmCtrl multi{nullptr, &readers};
    CPrmCtrl voice{nullptr, &readers};

    ShippedMaps()
    {
        if (!multi.create(CPrmCtrl::MultiMap, fuzzinput::dataFolder())
            || !voice.create(CPrmCtrl::VoiceMap, fuzzinput::dataFolder()))
            fuzzinput::fail("the shipped maps do not load");
        multi.setOutPort(&port, 0);
        voice.setOutPort(&port, 0);
    }

    void receive(CPrmCtrl& map, uint8_t, const std::vector<uint8_t>& m)
    {
        map.bulk()->receive(m.data(), static_cast<int>(m.size()));
    }
};

#endif

ShippedMaps& maps()
{
    fuzzinput::ensureApplication();
    static ShippedMaps shipped;
    return shipped;
}

void request(IBulkEngine* bulk, uint8_t kind, uint8_t argument)
{
    switch (kind) {
    case bulkinput::Identity: bulk->requestIdentity(); break;
    case bulkinput::Multi: bulk->requestMultiBulk(-1); break;
    case bulkinput::UserBank: bulk->requestUserVoiceBulk(argument, -1); break;
    case bulkinput::Presets: bulk->requestPresetVoiceBulk(argument, -1); break;
    case bulkinput::CurrentVoice: bulk->requestCurrentVoiceBulk(-1); break;
    default: bulk->stop(); break;
    }
}

// The dump template of a map, none when it has none; read once, as the definitions do not
// change while the process runs.
std::optional<MIDI_FRMT> dumpFormat(CPrmCtrl& map)
{
    MIDI_TYPE type;
    MIDI_FRMT dump;
    if (!map.getMidiType(&type, 0) || !map.getMidiFormat(&dump, type.bulkDump))
        return std::nullopt;
    return dump;
}

// The dump template's checksum and byte count made to fit the message, so that mutated dumps
// get past the checks into the engine's storing.
void fix(const std::optional<MIDI_FRMT>& format, uint8_t flags, std::vector<uint8_t>& m)
{
    if (!format)
        return;
    const MIDI_FRMT& dump = *format;
    const int n = static_cast<int>(m.size());
    if ((flags & bulkinput::FixByteCount) && dump.byte_count_pos >= 0 && dump.byte_count_pos + 1 < n) {
        const int count = n - dump.adrs_pos - dump.adrsLen - 1 - (dump.hasChecksum() ? 1 : 0);
        m[dump.byte_count_pos] = static_cast<uint8_t>((count >> 8) & 0x7F);
        m[dump.byte_count_pos + 1] = static_cast<uint8_t>(count & 0x7F);
    }
    if ((flags & bulkinput::FixChecksum) && dump.hasChecksum() && dump.checksum_start >= 0
        && dump.checksum_start < n - 2)
        m[n - 2] = midiChecksum(m.data() + dump.checksum_start, n - 2 - dump.checksum_start);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShippedMaps& shipped = maps();
    static const std::optional<MIDI_FRMT> multiDump = dumpFormat(shipped.multi);
    static const std::optional<MIDI_FRMT> voiceDump = dumpFormat(shipped.voice);
    fuzzinput::Bytes in(data, size);
    const bool voice = (in.byte() & 1) != 0;
    CPrmCtrl& map = voice ? shipped.voice : shipped.multi;
    IBulkEngine* bulk = map.bulk();
    shipped.multi.bulk()->stop();
    shipped.voice.bulk()->stop();
    while (!in.empty()) {
        const uint8_t tag = in.byte();
        if (tag & 0x80) {
            request(bulk, tag & 7, in.byte());
            continue;
        }
        std::vector<uint8_t> message = bulkinput::takeMessage(in);
        if (message.empty())
            continue;
        fix(voice ? voiceDump : multiDump, tag, message);
        shipped.receive(map, tag, message);
    }
    shipped.multi.bulk()->stop();
    shipped.voice.bulk()->stop();
    return 0;
}
