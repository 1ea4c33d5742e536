#pragma once
// The byte stream through which a host saves and loads a component's state.

#include "com/IUnknown.h"

extern const IID IID_ISequentialStream;
extern const IID IID_IStream;

struct LARGE_INTEGER {
    std::int64_t QuadPart;
};
struct ULARGE_INTEGER {
    std::uint64_t QuadPart;
};

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
// A write that could not store every byte.
constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);

struct ISequentialStream : IUnknown {
    // Reads up to `count` bytes; S_FALSE when fewer than asked were there.
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;

protected:
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
    // STG_E_INVALIDFUNCTION for a position before the start or an unknown origin.
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;

protected:
    ~IStream() = default;
};

// A growable stream in memory with a reference count of 1, optionally holding `bytes` to start
// with (the position is at the start).
IStream* createMemoryStream(const void* bytes = nullptr, std::size_t size = 0);
