#include "transport/TWinMIDI.h"

#include "PortText.h"
#include "TWinMIDIState.h"

#include <QMutexLocker>

#include <bit>
#include <cstring>
#include <new>
#include <thread>

using transport_detail::portTextNumber;

namespace {

static_assert(TWinMIDI::kInputBuffers <= 64, "the unrecorded-header mask has 64 bits");

constexpr std::uint32_t kShortRecord = 0;
constexpr std::size_t kWord = 4;

// Little-endian on every host; a plain copy where the host is little-endian too.
void putWord(unsigned char* out, std::uint32_t value)
{
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    std::memcpy(out, &value, kWord);
}

std::uint32_t getWord(const unsigned char* in)
{
    std::uint32_t value = 0;
    std::memcpy(&value, in, kWord);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}

QUuid firstWithNumber(const TSystemMIDIMap& ports, int port)
{
    for (auto it = ports.constBegin(); it != ports.constEnd(); ++it) {
        if (portTextNumber(it.value()) == port)
            return it.key();
    }
    return QUuid();
}

// Gives each header its own zeroed buffer of kBufferSize bytes; false at the first that cannot be
// had.
template <std::size_t Count>
bool attachBuffers(std::array<MIDIHDR, Count>& headers, std::array<std::unique_ptr<char[]>, Count>& buffers)
{
    for (std::size_t i = 0; i < Count; ++i) {
        if (!(buffers[i] = std::unique_ptr<char[]>(new (std::nothrow) char[TWinMIDI::kBufferSize]())))
            return false;
        headers[i].lpData = buffers[i].get();
        headers[i].dwBufferLength = TWinMIDI::kBufferSize;
    }
    return true;
}

// An unprepared header is free for the next long message.
void releaseOutputHeader(HMIDIOUT output, MIDIHDR& header)
{
    midiOutUnprepareHeader(output, &header, sizeof header);
    header.dwFlags = 0;
}

} // namespace

TWinMIDI::OutputWait TWinMIDI::defaultOutputWait()
{
    return {std::chrono::milliseconds(3000), [] { std::this_thread::yield(); }};
}

TWinMIDI::TWinMIDI(IMIDIPortAccessor* accessor)
    : TWinMIDI(accessor, defaultOutputWait())
{
}

TWinMIDI::TWinMIDI(IMIDIPortAccessor* accessor, OutputWait wait)
    : TMIDITransport(accessor)
    , state_(std::make_unique<TWinMIDIState>())
{
    state_->outputWait = std::move(wait);
    // Input buffers first, then output buffers; the first failed allocation ends the setup and
    // leaves a transport that opens nothing.
    state_->ready = attachBuffers(state_->inputHeaders, state_->inputBuffers)
                    && attachBuffers(state_->outputHeaders, state_->outputBuffers);
}

TWinMIDI::~TWinMIDI()
{
    closeInput();
    closeOutput();
}

bool TWinMIDI::ready() const
{
    return state_->ready;
}

int TWinMIDI::numberOfInputs() const
{
    return accessor() ? accessor()->numberOfPlugs(false) : 0;
}

int TWinMIDI::numberOfOutputs() const
{
    return accessor() ? accessor()->numberOfPlugs(true) : 0;
}

QUuid TWinMIDI::getInpPortDescriptor(int port) const
{
    return accessor() ? firstWithNumber(accessor()->plugs(false), port) : QUuid();
}

QUuid TWinMIDI::getOutPortDescriptor(int port) const
{
    return accessor() ? firstWithNumber(accessor()->plugs(true), port) : QUuid();
}

void* TWinMIDI::openInput(int port)
{
    QMutexLocker lock(&state_->inputMutex);
    if (port < 1)
        return state_->input;
    if (!state_->ready)
        return nullptr;
    closeInput();

    HMIDIIN handle = nullptr;
    if (midiInOpen(&handle, static_cast<UINT>(port - 1), reinterpret_cast<DWORD_PTR>(&TWinMIDI::MidiInProc),
                   reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION)
        != MMSYSERR_NOERROR)
        return nullptr;
    state_->input = handle;
    for (MIDIHDR& header : state_->inputHeaders) {
        header.lpNext = nullptr;
        header.dwUser = 0;
        header.dwOffset = 0;
        header.dwBytesRecorded = 0;
        header.dwFlags = 0;
        if (midiInPrepareHeader(handle, &header, sizeof header) != MMSYSERR_NOERROR
            || midiInAddBuffer(handle, &header, sizeof header) != MMSYSERR_NOERROR) {
            closeInput();
            return nullptr;
        }
    }
    if (midiInStart(handle) != MMSYSERR_NOERROR) {
        closeInput();
        return nullptr;
    }
    startPusherThread();
    return handle;
}

int TWinMIDI::closeInput()
{
    QMutexLocker lock(&state_->inputMutex);
    HMIDIIN handle = state_->input;
    if (!handle)
        return -1;
    // The flag comes first, so the buffers the reset returns are not recorded, and the pusher
    // stops before the driver is reset.
    state_->inputClosing = true;
    stopPusherThread();
    midiInStop(handle);
    state_->input = nullptr;
    midiInReset(handle);
    for (MIDIHDR& header : state_->inputHeaders)
        midiInUnprepareHeader(handle, &header, sizeof header);
    midiInClose(handle);
    // No callback runs after the close: what is left in the ring refers to buffers that were
    // just taken back, so it goes too. A message being joined stays pending.
    state_->ring.read(nullptr, state_->ring.avail());
    state_->unrecordedHeaders = 0;
    state_->inputClosing = false;
    return 0;
}

void* TWinMIDI::openOutput(int port)
{
    QMutexLocker lock(&state_->outputMutex);
    if (port < 1)
        return state_->output;
    if (!state_->ready)
        return nullptr;
    closeOutput();

    HMIDIOUT handle = nullptr;
    if (midiOutOpen(&handle, static_cast<UINT>(port - 1), 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return nullptr;
    state_->output = handle;
    return handle;
}

int TWinMIDI::closeOutput()
{
    QMutexLocker lock(&state_->outputMutex);
    HMIDIOUT handle = state_->output;
    if (!handle)
        return -1;
    midiOutReset(handle);
    for (MIDIHDR& header : state_->outputHeaders)
        releaseOutputHeader(handle, header);
    midiOutClose(handle);
    state_->output = nullptr;
    return 0;
}

MIDIHDR* TWinMIDI::freeOutputHeader()
{
    const auto deadline = std::chrono::steady_clock::now() + state_->outputWait.limit;
    for (;;) {
        for (MIDIHDR& header : state_->outputHeaders) {
            const DWORD flags = midiHeaderFlags(&header);
            if (flags == 0)
                return &header;
            if (flags & MHDR_DONE) {
                releaseOutputHeader(state_->output, header);
                header.dwBufferLength = 0;
                return &header;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        if (state_->outputWait.pause)
            state_->outputWait.pause();
    }
}

bool TWinMIDI::outputData(int length, const void* data)
{
    QMutexLocker lock(&state_->outputMutex);
    if (!state_->output || length <= 0 || !data)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);

    if (length <= 4 && bytes[0] < 0xF0) {
        DWORD packed = 0;
        for (int i = 0; i < length; ++i)
            packed |= DWORD(bytes[i]) << (8 * i);
        return midiOutShortMsg(state_->output, packed) == MMSYSERR_NOERROR;
    }

    // An output buffer holds kBufferSize bytes; a longer message is refused, never cut.
    if (length > kBufferSize)
        return false;
    MIDIHDR* header = freeOutputHeader();
    if (!header)
        return false;
    std::memcpy(header->lpData, bytes, static_cast<std::size_t>(length));
    header->dwBufferLength = static_cast<DWORD>(length);
    if (midiOutPrepareHeader(state_->output, header, sizeof *header) != MMSYSERR_NOERROR) {
        header->dwFlags = 0;
        return false;
    }
    if (midiOutLongMsg(state_->output, header, sizeof *header) != MMSYSERR_NOERROR) {
        // A refused message must not keep its buffer: it becomes free again at once.
        releaseOutputHeader(state_->output, *header);
        return false;
    }
    return true;
}

void TWinMIDI::MidiInProc(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    reinterpret_cast<TWinMIDI*>(instance)->received(message, param1);
}

// The driver's thread: writes one whole record or none, takes no lock.
void TWinMIDI::received(UINT message, DWORD_PTR param1)
{
    TWinMIDIState& state = *state_;
    if (state.inputClosing)
        return;
    CircularBuffer& ring = state.ring;
    if (message == MIM_DATA) {
        unsigned char record[2 * kWord];
        putWord(record, kShortRecord);
        putWord(record + kWord, static_cast<std::uint32_t>(param1));
        if (ring.size() - ring.avail() >= long(sizeof record))
            ring.write(record, sizeof record);
        wake();
        return;
    }
    if (message != MIM_LONGDATA || !param1)
        return;
    auto* header = reinterpret_cast<MIDIHDR*>(param1);
    const std::ptrdiff_t index = header - state.inputHeaders.data();
    if (index < 0 || index >= kInputBuffers)
        return;
    const std::size_t count = std::min<std::size_t>(header->dwBytesRecorded, kBufferSize);
    // A buffer that came back empty (a reset returns every queued one) holds nothing to join:
    // it only goes back to the driver, with the buffers whose record found no room.
    if (count == 0) {
        state.unrecordedHeaders |= std::uint64_t(1) << index;
        wake();
        return;
    }
    unsigned char* const record = state.longRecord.data();
    putWord(record, static_cast<std::uint32_t>(index + 1));
    putWord(record + kWord, static_cast<std::uint32_t>(count));
    std::memcpy(record + 2 * kWord, header->lpData, count);
    const long size = long(2 * kWord + count);
    if (ring.size() - ring.avail() >= size)
        ring.write(record, size);
    else
        state.unrecordedHeaders |= std::uint64_t(1) << index;
    wake();
}

void TWinMIDI::requeueInput(int index)
{
    MIDIHDR& header = state_->inputHeaders[index];
    header.dwBytesRecorded = 0;
    std::atomic_ref<DWORD>(header.dwFlags) &= ~MHDR_DONE;
    midiInAddBuffer(state_->input, &header, sizeof header);
}

int TWinMIDI::read(int, const void*, bool sysexFlag, bool shortMessage)
{
    CircularBuffer& ring = state_->ring;
    unsigned char words[2 * kWord];
    unsigned char copy[kBufferSize];
    // Records go into the ring whole, so a read of a record's two words finds both or none.
    while (ring.read(words, sizeof words) == long(sizeof words)) {
        const std::uint32_t tag = getWord(words);
        const std::uint32_t value = getWord(words + kWord);
        if (tag == kShortRecord) {
            // The driver packs a channel message into four bytes; only the message's own bytes
            // go on, so the observers see 90 3C 40 rather than 90 3C 40 00.
            const unsigned char message[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
            TMIDITransport::read(midi_msg_length(message[0]), message, sysexFlag, shortMessage);
            continue;
        }
        if (tag > std::uint32_t(kInputBuffers) || value > std::uint32_t(kBufferSize)
            || ring.avail() < long(value)) {
            // Records are written whole, so this cannot come from the callback; start afresh
            // rather than read bytes as headers.
            ring.read(nullptr, ring.avail());
            break;
        }
        // The bytes are in the ring already: the buffer goes back to the driver at once.
        requeueInput(int(tag - 1));
        const long count = long(value);
        if (const unsigned char* inPlace = ring.contiguous(count)) {
            TMIDITransport::read(int(count), inPlace, sysexFlag, shortMessage);
            ring.read(nullptr, count);
        } else if (ring.read(copy, count) == count) {
            TMIDITransport::read(int(count), copy, sysexFlag, shortMessage);
        }
    }
    // Lowest first, one step per header: a reset hands back every queued one.
    for (std::uint64_t unrecorded = state_->unrecordedHeaders.exchange(0); unrecorded; unrecorded &= unrecorded - 1)
        requeueInput(std::countr_zero(unrecorded));
    return 0;
}
