#pragma once
// Outgoing interfaces of an object: its container finds the connection point of one interface
// id, and the point keeps the sinks that were advised to it under a cookie.

#include "com/IUnknown.h"

extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

struct IConnectionPoint : IUnknown {
    // Keeps a reference on `sink` and answers its cookie (never 0).
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not advised.
    virtual HRESULT Unadvise(DWORD cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
    // The point of `iid` with a reference for the caller; CONNECT_E_NOCONNECTION when the object
    // has none.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};
