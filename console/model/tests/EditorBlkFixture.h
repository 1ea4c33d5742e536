#pragma once

#include "model/CEditorBlk.h"

#include "OwnerMapDouble.h"

#include <gtest/gtest.h>

// The block model of the blocks.tpm fixture on an owner map double with a recording port 0.
class EditorBlkFixture : public ::testing::Test
{
protected:
    static QString fixturePath() { return QStringLiteral(VELA_MODEL_FIXTURES "/blocks.tpm"); }

    void SetUp() override
    {
        ASSERT_EQ(map.format.load(fixturePath()), 1);
        map.port0 = &port;
        blk.setOwners(&map, &map.format);
        ASSERT_EQ(blk.load(fixturePath()), 1);
    }

    // Writes value to the parameter at address (set 0) with sending and the links applied.
    int write(const Bytes& address, const Bytes& value, int applyInit = 1, int* initApplied = nullptr)
    {
        int applied = 0;
        const int result = blk.writeParam(0, address.data(), value.data(), &applied, applyInit, 1, 0, 0);
        if (initApplied)
            *initApplied = applied;
        return result;
    }

    Bytes current(const Bytes& address)
    {
        uchar* ptr = nullptr;
        uchar size = 0;
        if (!blk.getParamDataPtr(0, address.data(), &ptr, &size))
            return {};
        return Bytes(ptr, ptr + size);
    }

    static Bytes change(const Bytes& address, const Bytes& value)
    {
        Bytes message = {0xF0, 0x7D, 0x10, 0x5C};
        message.insert(message.end(), address.begin(), address.end());
        message.insert(message.end(), value.begin(), value.end());
        message.push_back(0xF7);
        return message;
    }

    OwnerMapDouble map;
    ByteRecordingPort port;
    CEditorBlk blk;
};
