// The memory-API server against the MIDI wire (31250 baud, 10 bits a byte); the counter
// "wire_per_cpu" is how many times faster than the wire the work is.
// (a) ControlWrite: a bound control writes a new value through the server until the parameter
//     change is at the port object (goal: 1000 or more against that message's wire time);
// (b) RefreshAfterMultiDump: the change set of one multi dump (every address of the multi's
//     parameter groups, each part) alerted and delivered to 2000 bound controls on the GUI thread
//     (goal: 100 or more against the dump's wire time).

#include "CalyxIMemAPI.h"
#include "CalyxMemAPIFactory.h"
#include "NamedAddressDictionary.h"

#include "devicesim/DefinitionProfile.h"
#include "devicesim/SimulatedDevice.h"
#include "memapi/TMemProxy.h"
#include "transport/TMIDIProxyInOut.h"
#include "utilities/ScriptedPrompt.h"


#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

double wireSeconds(std::size_t bytes)
{
    return double(bytes) * 10.0 / 31250.0;
}

void reportWireTime(benchmark::State& state, std::size_t wireBytes)
{
    state.counters["wire_ms"] = wireSeconds(wireBytes) * 1000.0;
    state.counters["wire_per_cpu"] =
        benchmark::Counter(wireSeconds(wireBytes), benchmark::Counter::kIsIterationInvariantRate);
}

// Counts what reaches it, as the host component's port object would take it.
class CountingPort : public TMIDIProxyInOut {
public:
    int read(int, const void*, bool, bool) override { return 0; }
    bool outputData(int length, const void*) override
    {
        ++messages;
        lastLength = static_cast<std::size_t>(length);
        return true;
    }
    QUuid selectedPort(int) override { return {}; }
    int selectPorts(const QUuid[2], int) override { return 0; }
    void setRemote(bool) override {}
    bool isRemote() override { return false; }

    std::size_t messages = 0;
    std::size_t lastLength = 0;
};

class Control : public TMemProxy {
public:
    explicit Control(const QString& namedAddress) { setNamedAddress(namedAddress); }
    std::size_t refreshes = 0;

protected:
    void memoryChanged(LONG, LONG, LONG, bool) override { ++refreshes; }
};

CalyxIMemAPI* createServer()
{
    IUnknown* factory = MemAPI_Factory();
    void* out = nullptr;
    factory->QueryInterface(IID_IMemAPI, &out);
    factory->Release();
    return static_cast<CalyxIMemAPI*>(static_cast<IMemAPI*>(out));
}

struct Server {
    NS_Utilities::ScriptedPrompt prompt;
    CalyxIMemAPI* server = createServer();
    CountingPort port;
    Server() { server->MAPI_setMIDIPort(&port, nullptr, 0, nullptr); }
    ~Server() { server->Release(); }
};

void BM_ControlWrite(benchmark::State& state)
{
    Server s;
    Control control(QStringLiteral("FEkMixPart/kPartVolume"));
    if (s.server->MAPI_connectProxy(&control, 3) != S_OK || !control.isConnected()) {
        state.SkipWithError("the control does not bind");
        return;
    }
    LONG value = 10;
    for (auto _ : state) {
        value = value == 10 ? 11 : 10;
        control.setMemoryValue(value);
    }
    if (s.port.messages < state.iterations()) {
        state.SkipWithError("a write did not reach the port");
        return;
    }
    reportWireTime(state, s.port.lastLength);
}

// What the device sends for the multi request.
std::size_t multiDumpBytes()
{
    devicesim::SimulatedDevice device(devicesim::loadShippedProfile());
    std::size_t bytes = 0;
    device.setSink([&](const QByteArray& m) { bytes += static_cast<std::size_t>(m.size()); });
    const uint8_t request[] = {0xF0, 0x7D, 0x20, 0x5A, 0x0E, 0x7F, 0x00, 0xF7};
    device.receive(request, sizeof request);
    device.pump();
    return bytes;
}

void BM_RefreshAfterMultiDump(benchmark::State& state)
{
    Server s;
    // The multi's parameters for every part: the views' controls bind these, several controls
    // (mixer strip, detail page, notifier) to one address.
    std::vector<QString> named;
    std::vector<unsigned> changeSet;
    for (const auto& [group, table] : NamedAddressDictionary::bound()->groups()) {
        const QString groupName = QString::fromLatin1(group.data(), qsizetype(group.size()));
        const bool partGroup = groupName == QLatin1String("kMixPart") || groupName == QLatin1String("kEditorSwitches");
        for (const NamedAddressParameter* p = table; p->name; ++p) {
            for (int part = 0; part < (partGroup ? 16 : 1); ++part)
                named.push_back(QStringLiteral("%1%2/%3").arg(part, 2, 16, QLatin1Char('0')).arg(groupName, p->name));
        }
    }
    std::vector<std::unique_ptr<Control>> controls;
    for (std::size_t i = 0; controls.size() < 2000; ++i) {
        controls.push_back(std::make_unique<Control>(named[i % named.size()]));
        s.server->MAPI_connectProxy(controls.back().get(), 0);
        const MAPI_AddressEntry& a = controls.back()->currentAddress();
        if (i < named.size())
            changeSet.push_back(MAPI_addressKey(a.hi, a.mid, a.lo));
    }
    for (auto _ : state) {
        for (unsigned address : changeSet)
            s.server->queueAlert(address);
        s.server->MAPI_serviceFrequentTasks();
    }
    std::size_t refreshes = 0;
    for (const auto& control : controls)
        refreshes += control->refreshes;
    if (refreshes < std::size_t(state.iterations()) * controls.size()) {
        state.SkipWithError("a control was not refreshed");
        return;
    }
    state.counters["controls"] = double(controls.size());
    state.counters["addresses"] = double(changeSet.size());
    reportWireTime(state, multiDumpBytes());
}

} // namespace

BENCHMARK(BM_ControlWrite);
BENCHMARK(BM_RefreshAfterMultiDump);
