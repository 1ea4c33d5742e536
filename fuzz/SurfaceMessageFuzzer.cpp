// Fuzzed messages of one to three bytes from the control surface, through the memory object's
// entry for them, with display-timer ticks between them. The shipped definition set is loaded
// once, the surface attached; every input starts from the surface's start state: started again
// as a new document starts it (on, value mode, first bank, the initial route, no pending display
// update), with no key held and the page key's light off, whatever the input before left.

#include "FuzzInput.h"
#include "PlainPortObject.h"

#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IRemoteControl.h"
#include "comm/CRemoteCtrlMng.h"
#include "utilities/ScriptedPrompt.h"

#include <algorithm>

namespace {

// Row of the page key in the surface file's key list: its light chooses between the windows.
constexpr int kPageKey = 26;

struct ShippedSurface {
    NS_Utilities::ScriptedPrompt prompt;
    CMapReaderFactory readers;
    PlainPortObject port{true};
    CSynthMemory memory{nullptr, &readers, fuzzinput::dataFolder()};
    CRemoteCtrlMng* manager = nullptr;

    ShippedSurface()
    {
        CPrmCtrl* multi = memory.multiMap();
        if (!multi || !multi->remote())
            fuzzinput::fail("the shipped multi map or its surface does not load");
        manager = qobject_cast<CRemoteCtrlMng*>(multi->remote()->signalSource());
        if (!manager || !manager->isActive())
            fuzzinput::fail("the shipped surface file does not start");
        multi->setRemoteInUse(true);
        multi->setRemoteMode(true);
        multi->setOutPort(&port, 0);
        multi->setOutPort(&port, 1);
        folder = fuzzinput::dataFolder() + QStringLiteral("/TZEDITOR/CALYX-VELAZN");
    }

    void key(std::uint8_t keyId, std::uint8_t velocity)
    {
        const unsigned char message[3] = {0x90, keyId, velocity};
        memory.receiveRemoteMessage(message, 3);
    }

    // Undoes what the input before left, then starts the surface as a new document starts it.
    // Keys are let go and the page key pressed dark while the surface is on (an input may have
    // switched it off), and a display update still pending is settled: the start resets neither.
    void startAgain()
    {
        IRemoteControl* remote = memory.multiMap()->remote();
        const std::vector<remotectrl::KEY_INFO>& keys = manager->definition().keyList;
        const bool pageLit = int(keys.size()) > kPageKey && keys[kPageKey].ledValue != 0;
        const bool held = std::any_of(keys.begin(), keys.end(), [](const remotectrl::KEY_INFO& k) { return k.pressState != 0; });
        if ((pageLit || held) && !manager->isActive())
            remote->start(1, folder);
        for (const remotectrl::KEY_INFO& k : keys) {
            if (k.pressState != 0)
                key(k.keyId, 0);
        }
        if (pageLit) {
            key(keys[kPageKey].keyId, 0x7F);
            key(keys[kPageKey].keyId, 0);
        }
        manager->OnTimer();
        remote->start(1, folder);
    }

    QString folder;
};

ShippedSurface& shipped()
{
    fuzzinput::ensureApplication();
    static ShippedSurface surface;
    return surface;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShippedSurface& s = shipped();
    s.startAgain();
    fuzzinput::Bytes in(data, size);
    while (!in.empty()) {
        // Record byte: bits 0-1 the message length (0: a display-timer tick instead).
        const int length = in.byte() & 3;
        if (length == 0) {
            s.manager->tick();
            continue;
        }
        const QByteArray message = in.take(static_cast<size_t>(length));
        s.memory.receiveRemoteMessage(reinterpret_cast<const unsigned char*>(message.constData()),
                                      static_cast<int>(message.size()));
    }
    return 0;
}
