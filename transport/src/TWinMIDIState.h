#pragma once
// The I/O block of a TWinMIDI: buffers, device handles and the receive ring.
//
// Records in the ring, little-endian 32-bit words, each written whole or not at all:
//   short message: 0, the packed message as the driver gave it (status in the low byte);
//   long message:  input header index + 1, the number of bytes, the bytes.
// An index rather than the header's address keeps the record the same on every platform and
// lets the reader check it.

#include "transport/TWinMIDI.h"
#include "utilities/CircularBuffer.h"

#include <QRecursiveMutex>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

struct TWinMIDIState {
    // Input and output each have their own lock, so an observer that answers input with output
    // cannot block a close of the input, which waits for the pusher.
    QRecursiveMutex inputMutex;
    QRecursiveMutex outputMutex;
    std::array<MIDIHDR, TWinMIDI::kInputBuffers> inputHeaders{};
    std::array<std::unique_ptr<char[]>, TWinMIDI::kInputBuffers> inputBuffers;
    std::array<MIDIHDR, TWinMIDI::kOutputBuffers> outputHeaders{};
    std::array<std::unique_ptr<char[]>, TWinMIDI::kOutputBuffers> outputBuffers;
    HMIDIIN input = nullptr;
    HMIDIOUT output = nullptr;
    std::atomic<bool> inputClosing{false};
    CircularBuffer ring{TWinMIDI::kRingSize};
    // A long message's record is put together here before it goes into the ring whole: only the
    // driver's thread writes it, one callback at a time, and a frame of its size on every
    // callback (short messages and returned buffers included) costs more than the record.
    std::array<unsigned char, 2 * sizeof(std::uint32_t) + TWinMIDI::kBufferSize> longRecord{};
    // Input headers that go back to the driver without a record in the ring: those that came
    // back empty and those whose record found no room; the pusher gives them back.
    std::atomic<std::uint64_t> unrecordedHeaders{0};
    bool ready = false;
    TWinMIDI::OutputWait outputWait;
};
