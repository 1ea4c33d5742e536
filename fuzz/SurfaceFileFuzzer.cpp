// A fuzzed control-surface definition read by a new manager started on the small multi of the
// surface tests: the bytes before the first NUL are the ".tpr" file, those after it "parts.ini"
// (the tests' one when there is no NUL). Errors become boxes, which the scripted prompt records
// (a failed start shows at least one); a definition that loads is driven through its own keys,
// encoders and faders.

#include "FuzzFolders.h"
#include "FuzzInput.h"
#include "PlainPortObject.h"
#include "RemoteCtrlFixture.h"

#include "comm/CRemoteCtrlMng.h"
#include "utilities/ScriptedPrompt.h"

#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

const QByteArray& testPartsIni()
{
    fuzzinput::ensureApplication();
    static const QByteArray parts = remotetest::standardPartsIni().toLatin1();
    return parts;
}

// The small multi as the tests make it, made once: each run drives it, and what the run changed
// in it is put back after the run (a copy of its fifty parameters for every run cost a twentieth
// of the run).
remotetest::FakeMulti& testMulti()
{
    static remotetest::FakeMulti multi;
    return multi;
}

// Puts back the parameters the manager wrote and forgets what the multi recorded and the port of
// the run.
void restore(remotetest::FakeMulti& multi)
{
    static remotetest::FakeMulti fresh;
    for (const auto& write : multi.writes)
        multi.param(write.first)->current = fresh.param(write.first)->current;
    multi.writes.clear();
    multi.muteCalls.clear();
    multi.soloCalls.clear();
    multi.changes.clear();
    multi.copies.clear();
    multi.insertBits = fresh.insertBits;
    multi.surfacePort = nullptr;
}

// Starts a manager on the fuzzed files and drives the surface it defines.
void drive(const uint8_t* data, size_t size)
{
    fuzzinput::ensureApplication();
    PlainPortObject port{true};
    remotetest::FakeMulti& owner = testMulti();
    owner.inUse = true;
    owner.surfacePort = &port;
    // Both files are written straight from the input, in one write each.
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t tprSize = nul ? size_t(nul - data) : size;
    const QString tprPath = fuzzinput::writeFile(data, tprSize, QStringLiteral("K9V.tpr"));
    static const QString folder = QFileInfo(tprPath).path();
    static const QString partsPath = folder + QStringLiteral("/parts.ini");
    if (nul) {
        fuzzinput::write(partsPath, nul + 1, size - tprSize - 1);
    } else {
        const QByteArray& parts = testPartsIni();
        fuzzinput::write(partsPath, reinterpret_cast<const uint8_t*>(parts.constData()), size_t(parts.size()));
    }

    NS_Utilities::ScriptedPrompt prompt;
    CRemoteCtrlMng manager;
    const bool started = manager.start(&owner, 1, folder);
    if (!started && prompt.shown().isEmpty())
        fuzzinput::fail("a definition that failed without a box");
    // Shows how far a seed gets; corpus makers use it.
    if (qEnvironmentVariableIsSet("VELA_FUZZ_VERBOSE"))
        for (const auto& shown : prompt.shown())
            std::fprintf(stderr, "box: %s %s\n", qPrintable(shown.message.caption), qPrintable(shown.message.text));
    if (!manager.isActive())
        return;
    // The surface as the fuzzed file wires it: every key tapped, every encoder turned both ways,
    // every fader moved, so that its windows, pages and parameter rows are walked.
    manager.update(15);
    const RemoteCtrlDefinition& definition = manager.definition();
    for (const remotectrl::KEY_INFO& key : definition.keyList) {
        manager.receiveMessage(0x90, key.keyId, 0x7F, true);
        manager.receiveMessage(0x90, key.keyId, 0x00, true);
        manager.tick();
        for (const remotectrl::ENCODER_INFO& encoder : definition.encoderList) {
            manager.receiveMessage(0xB0, static_cast<uint8_t>(0x10 | (encoder.encoderId & 0x0F)), 0x01, true);
            manager.receiveMessage(0xB0, static_cast<uint8_t>(0x10 | (encoder.encoderId & 0x0F)), 0x43, true);
        }
    }
    for (const remotectrl::FADER_INFO& fader : definition.faderList)
        manager.receiveMessage(fader.status, 0x00, 0x40, true);
    for (int i = 0; i < 4; ++i)
        manager.tick();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    drive(data, size);
    restore(testMulti());
    fuzzinput::forgetInputFiles();
    return 0;
}
