/*
 * Implements the multimedia MIDI calls on top of whichever MidiDriver is installed. A call on a
 * handle first passes admit, which refuses a null handle and lets the driver's intercept fail it,
 * and then takes the handle's mutex where connection or queue state is touched. Input travels from
 * the driver's connection into the handle, which acts as its sink, and on to the client's
 * callback; long input fills the buffers the client has queued. Output goes straight to the
 * connection. The MHDR bits in a header tell who holds it, so client and driver both go by them.
 */
#include "winmm/MmSystem.h"

#include "MidiHandles.h"
#include "RtMidiDriver.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace {

// The field is a plain DWORD that the driver may change from another thread, so each change to it
// in this file goes through this atomic view.
std::atomic_ref<DWORD> flagsOf(MIDIHDR* header)
{
    return std::atomic_ref<DWORD>(header->dwFlags);
}

// Hands a header to the driver's side: a used header with flags 0x3 (done, prepared) becomes 0x6
// (prepared, in queue).
void markQueued(MIDIHDR* header)
{
    flagsOf(header) = (midiHeaderFlags(header) & ~MHDR_DONE) | MHDR_INQUEUE;
}

} // namespace

namespace winmm {

namespace {

// Null selects the machine's own ports. The pointer is not owned, so an installed driver must stay
// alive until another value replaces it.
std::atomic<MidiDriver*> installedDriver{nullptr};

} // namespace

// Swaps the queued bit for the done bit in one atomic step, so 0x6 becomes 0x3 and a polling
// client cannot see a header that is neither queued nor done. The loop retries when another thread
// changed the flags in between; the failed exchange has then reloaded them.
void midiHeaderDone(MIDIHDR* header)
{
    DWORD flags = flagsOf(header).load();
    while (!flagsOf(header).compare_exchange_weak(flags, (flags & ~MHDR_INQUEUE) | MHDR_DONE)) {
    }
}

MidiDriver& midiDriver()
{
    if (MidiDriver* driver = installedDriver.load())
        return *driver;
    // Built on the first call that finds no installed driver, so a test that installs its own
    // beforehand does not create it.
    static RtMidiDriver machineDriver;
    return machineDriver;
}

MidiDriver* setMidiDriver(MidiDriver* driver)
{
    // The previous driver is returned so that the caller can put it back later.
    return installedDriver.exchange(driver);
}

} // namespace winmm

using winmm::MidiCall;
using winmm::midiDriver;

namespace {

MMRESULT admit(const void* handle, MidiCall call)
{
    // A null handle is refused before intercept, so the driver neither counts such a call nor
    // spends a planned failure on it.
    return handle ? midiDriver().intercept(call) : MMSYSERR_INVALHANDLE;
}

MMRESULT admitHeader(const void* handle, MidiCall call, LPMIDIHDR header, UINT size)
{
    if (const MMRESULT refused = admit(handle, call))
        return refused;
    // A larger size is accepted; a smaller one means the caller's record lacks fields used here.
    return header && size >= sizeof(MIDIHDR) && header->lpData ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

// A header may be queued once it is prepared and while it is not queued already.
MMRESULT admitToQueue(const void* handle, MidiCall call, LPMIDIHDR header, UINT size)
{
    if (const MMRESULT refused = admitHeader(handle, call, header, size))
        return refused;
    const DWORD flags = midiHeaderFlags(header);
    if (!(flags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    // A header sits in a queue through its own lpNext, so queueing it twice would corrupt the
    // list.
    return flags & MHDR_INQUEUE ? MIDIERR_STILLPLAYING : MMSYSERR_NOERROR;
}

MMRESULT prepareHeader(const void* handle, MidiCall call, LPMIDIHDR header, UINT size)
{
    if (const MMRESULT refused = admitHeader(handle, call, header, size))
        return refused;
    // Preparing only sets a bit, so repeating it does no harm.
    flagsOf(header) |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT unprepareHeader(const void* handle, MidiCall call, LPMIDIHDR header, UINT size)
{
    if (const MMRESULT refused = admitHeader(handle, call, header, size))
        return refused;
    // The driver still refers to a queued header; the client has to wait until it is done or reset
    // the device first.
    if (midiHeaderFlags(header) & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    flagsOf(header) &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// The product name as the capability record holds it: at most 31 characters.
void copyName(const std::u16string& name, OLECHAR (&target)[MAXPNAMELEN])
{
    // Leaves room for the terminator: a 40-unit name is cut to 31 units and the zero goes to index
    // 31.
    const std::size_t length = std::min<std::size_t>(name.size(), MAXPNAMELEN - 1);
    std::memcpy(target, name.data(), length * sizeof(OLECHAR));
    target[length] = 0;
}

// The capability record of a device: zeroed but for its product name.
template <typename Caps>
MMRESULT deviceCaps(MidiCall call, bool output, UINT_PTR device, Caps* caps, UINT size)
{
    if (const MMRESULT refused = midiDriver().intercept(call))
        return refused;
    if (!caps || size < sizeof(Caps))
        return MMSYSERR_INVALPARAM;
    winmm::MidiDriver& driver = midiDriver();
    const UINT count = output ? driver.outputCount() : driver.inputCount();
    std::u16string name;
    const UINT index = static_cast<UINT>(device);
    // The full-width device is compared, not the narrowed index; otherwise a 64-bit value of
    // 0x100000000 would pass for device 0. The name is asked for only once the index is in range.
    if (device >= count || !(output ? driver.outputName(index, name) : driver.inputName(index, name)))
        return MMSYSERR_BADDEVICEID;
    *caps = Caps{};
    copyName(name, caps->szPname);
    return MMSYSERR_NOERROR;
}

// A new handle that the driver has connected to the device; *handle stays null on failure.
template <typename Handle, typename Connect>
MMRESULT openDevice(Handle** handle, MidiCall call, bool flagsValid, Connect connect)
{
    if (!handle)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    if (const MMRESULT refused = midiDriver().intercept(call))
        return refused;
    if (!flagsValid)
        return MMSYSERR_INVALFLAG;
    // The handle lives on the heap before connecting because an input's connection keeps a
    // reference to it as its sink, and that address must not change.
    auto opened = std::make_unique<Handle>();
    MMRESULT result = MMSYSERR_NOERROR;
    opened->connection = connect(*opened, result);
    // A missing connection counts as failure even when the driver left no error code, so a caller
    // never gets success with a null handle.
    if (!opened->connection)
        return result == MMSYSERR_NOERROR ? MMSYSERR_ERROR : result;
    *handle = opened.release();
    return MMSYSERR_NOERROR;
}

// Starts or stops the input; a reset also hands back every queued buffer.
MMRESULT changeInput(HMIDIIN handle, MidiCall call, bool start, bool returnBuffers)
{
    if (const MMRESULT refused = admit(handle, call))
        return refused;
    // The flag and the returned buffers change under one lock, so no incoming message can take a
    // buffer between the stop and the end of a reset.
    std::lock_guard lock(handle->mutex);
    handle->started = start;
    if (returnBuffers)
        handle->returnAll();
    return MMSYSERR_NOERROR;
}

} // namespace

// Runs with the mutex held by the caller. The mutex is not recursive, so the callback must not
// call functions that lock the same handle, such as midiInAddBuffer or midiInReset.
void HMIDIIN__::call(UINT message, DWORD_PTR param1)
{
    if (callback)
        callback(this, message, instance, param1, 0);
}

void HMIDIIN__::shortMessage(DWORD packed)
{
    std::lock_guard lock(mutex);
    if (started)
        call(MIM_DATA, packed);
}

void HMIDIIN__::longMessage(const BYTE* data, std::size_t length)
{
    std::lock_guard lock(mutex);
    // Without a queued buffer the rest of the message is lost, as with any driver.
    MIDIHDR* header = nullptr;
    // Testing started first keeps the buffers of a stopped input queued. A message longer than one
    // buffer is spread over several: 300 bytes into buffers of 256 give one callback with 256
    // bytes and one with 44.
    while (started && length > 0 && (header = dequeue())) {
        const std::size_t taken = std::min<std::size_t>(length, header->dwBufferLength);
        std::memcpy(header->lpData, data, taken);
        header->dwBytesRecorded = static_cast<DWORD>(taken);
        // Marked done before the callback, which therefore sees a finished header that is already
        // off the queue.
        winmm::midiHeaderDone(header);
        data += taken;
        length -= taken;
        call(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header));
    }
}

// Appends at the back; with an empty queue the header also becomes the front. The caller holds the
// mutex.
void HMIDIIN__::enqueue(MIDIHDR* header)
{
    header->lpNext = nullptr;
    (queueBack ? queueBack->lpNext : queueFront) = header;
    queueBack = header;
}

MIDIHDR* HMIDIIN__::dequeue()
{
    MIDIHDR* header = queueFront;
    if (header) {
        queueFront = header->lpNext;
        // Without this, the next enqueue would link onto a header the client already has back.
        if (!queueFront)
            queueBack = nullptr;
        header->lpNext = nullptr;
    }
    return header;
}

void HMIDIIN__::returnAll()
{
    while (MIDIHDR* header = dequeue()) {
        // Zero recorded bytes let the client tell a returned buffer from one with data.
        header->dwBytesRecorded = 0;
        winmm::midiHeaderDone(header);
        call(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header));
    }
}

UINT midiInGetNumDevs()
{
    // A failed call reads as zero devices, since the result has no room for an error code.
    return midiDriver().intercept(MidiCall::InGetNumDevs) == MMSYSERR_NOERROR ? midiDriver().inputCount() : 0;
}

MMRESULT midiInGetDevCapsW(UINT_PTR device, MIDIINCAPSW* caps, UINT size)
{
    return deviceCaps(MidiCall::InGetDevCaps, false, device, caps, size);
}

MMRESULT midiInOpen(LPHMIDIIN handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    const bool flagsValid = flags == CALLBACK_FUNCTION || flags == CALLBACK_NULL;
    return openDevice(handle, MidiCall::InOpen, flagsValid, [&](HMIDIIN__& input, MMRESULT& result) {
        // Callback and instance are set before connecting, because the driver may deliver from its
        // own thread as soon as it is connected. Messages are dropped until midiInStart sets
        // started.
        if (flags == CALLBACK_FUNCTION)
            input.callback = reinterpret_cast<MIDIINPROC>(callback);
        input.instance = instance;
        return midiDriver().openInput(device, input, result);
    });
}

MMRESULT midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    return prepareHeader(handle, MidiCall::InPrepareHeader, header, size);
}

MMRESULT midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    return unprepareHeader(handle, MidiCall::InUnprepareHeader, header, size);
}

MMRESULT midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT size)
{
    if (const MMRESULT refused = admitToQueue(handle, MidiCall::InAddBuffer, header, size))
        return refused;
    // The lock keeps a delivery on the driver's thread from taking a buffer while it is being
    // linked in.
    std::lock_guard lock(handle->mutex);
    header->dwBytesRecorded = 0;
    markQueued(header);
    handle->enqueue(header);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN handle)
{
    return changeInput(handle, MidiCall::InStart, true, false);
}

MMRESULT midiInStop(HMIDIIN handle)
{
    return changeInput(handle, MidiCall::InStop, false, false);
}

MMRESULT midiInReset(HMIDIIN handle)
{
    return changeInput(handle, MidiCall::InReset, false, true);
}

MMRESULT midiInClose(HMIDIIN handle)
{
    if (const MMRESULT refused = admit(handle, MidiCall::InClose))
        return refused;
    {
        std::lock_guard lock(handle->mutex);
        // Buffers still queued block the close and leave the handle usable; midiInReset empties
        // the queue first.
        if (handle->queueFront)
            return MIDIERR_STILLPLAYING;
    }
    // The connection goes first and without the lock: its delivery thread may be waiting for it.
    handle->connection.reset();
    delete handle;
    return MMSYSERR_NOERROR;
}

UINT midiOutGetNumDevs()
{
    return midiDriver().intercept(MidiCall::OutGetNumDevs) == MMSYSERR_NOERROR ? midiDriver().outputCount() : 0;
}

MMRESULT midiOutGetDevCapsW(UINT_PTR device, MIDIOUTCAPSW* caps, UINT size)
{
    return deviceCaps(MidiCall::OutGetDevCaps, true, device, caps, size);
}

MMRESULT midiOutOpen(LPHMIDIOUT handle, UINT device, DWORD_PTR /*callback*/, DWORD_PTR /*instance*/, DWORD flags)
{
    // Only CALLBACK_NULL is accepted, so a client learns that long output is done from the
    // header's flags.
    return openDevice(handle, MidiCall::OutOpen, flags == CALLBACK_NULL,
                      [&](HMIDIOUT__&, MMRESULT& result) { return midiDriver().openOutput(device, result); });
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    if (const MMRESULT refused = admit(handle, MidiCall::OutShortMsg))
        return refused;
    // The lock keeps messages sent from several threads from overlapping on the connection.
    std::lock_guard lock(handle->mutex);
    return handle->connection->sendShort(message);
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    return prepareHeader(handle, MidiCall::OutPrepareHeader, header, size);
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    return unprepareHeader(handle, MidiCall::OutUnprepareHeader, header, size);
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    if (const MMRESULT refused = admitToQueue(handle, MidiCall::OutLongMsg, header, size))
        return refused;
    // Must come before sendLong, which may mark the header done before it returns; marking it
    // queued afterwards would leave it queued for good.
    markQueued(header);
    std::lock_guard lock(handle->mutex);
    const MMRESULT result = handle->connection->sendLong(header);
    // A refused header goes from 0x6 back to 0x2, so it can be sent again or unprepared.
    if (result != MMSYSERR_NOERROR)
        flagsOf(header) &= ~MHDR_INQUEUE;
    return result;
}

MMRESULT midiOutReset(HMIDIOUT handle)
{
    if (const MMRESULT refused = admit(handle, MidiCall::OutReset))
        return refused;
    std::lock_guard lock(handle->mutex);
    handle->connection->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT handle)
{
    if (const MMRESULT refused = admit(handle, MidiCall::OutClose))
        return refused;
    // Deleting the handle also destroys its connection, which closes the device.
    delete handle;
    return MMSYSERR_NOERROR;
}
