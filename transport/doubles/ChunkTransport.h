/*
 * Feeds chunks into the inherited read on the caller's thread and answers the port functions with
 * fixed results, so no device is ever opened.
 */
#pragma once
// A transport without a driver, for tests and benchmarks: the caller plays the driver and hands
// chunks straight to the joiner.

#include "transport/TMIDITransport.h"

#include <QByteArray>

class ChunkTransport final : public TMIDITransport {
public:
    explicit ChunkTransport(IMIDIPortAccessor* accessor = nullptr) : TMIDITransport(accessor) {}
    ~ChunkTransport() override = default;

    // The argument order differs from read, which takes the length first; the last flag is always
    // false here.
    int feed(const void* chunk, int length, bool sysexFlag = true) { return read(length, chunk, sysexFlag, false); }
    int feed(const QByteArray& chunk, bool sysexFlag = true)
    {
        // The length comes from the array's size, so zero bytes inside a chunk are kept.
        return feed(chunk.constData(), static_cast<int>(chunk.size()), sysexFlag);
    }

    using TMIDITransport::setMaxMessageSize;

    // No ports exist: identities are null, opening gives null, closing -1 and output false.
    int numberOfInputs() const override { return 0; }
    int numberOfOutputs() const override { return 0; }
    QUuid getInpPortDescriptor(int) const override { return {}; }
    QUuid getOutPortDescriptor(int) const override { return {}; }
    void* openInput(int) override { return nullptr; }
    int closeInput() override { return -1; }
    void* openOutput(int) override { return nullptr; }
    int closeOutput() override { return -1; }
    bool outputData(int, const void*) override { return false; }
};
