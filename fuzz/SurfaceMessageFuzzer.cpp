// Fuzzed messages of one to three bytes from the control surface, through the memory object's
// entry for them, with display-timer ticks between them. The shipped definition set is loaded
// once, the surface attached; every input starts from the surface's start state.

#include "FuzzInput.h"
#include "PlainPortObject.h"

#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IRemoteControl.h"
#include "comm/CRemoteCtrlMng.h"
#include "utilities/ScriptedPrompt.h"

namespace {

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
        multi->setOutPort(&port, 0);
        multi->setOutPort(&port, 1);
    }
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
    s.manager->ResetCurrentRoute();
    s.manager->update(15);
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
