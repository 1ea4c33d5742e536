#pragma once
// The receiver of the host's notifications, advised at the host object's connection point of
// this interface id.

#include "com/IUnknown.h"

inline constexpr IID IID_IMPNotificationSink = {0x0958ECAB, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

// The host's port lists changed: the component reads them again.
inline constexpr GUID kNotifyMIDIPortsChanged = {0x9DD48DE6, 0x9F3F, 0x4E80, {0xBC, 0xB5, 0x44, 0x82, 0xA5, 0xB5, 0x24, 0x0A}};

struct IMPNotificationSink : IUnknown {
    // S_FALSE when the notification is not handled here or handled later.
    virtual HRESULT OnNotify(const GUID* id) = 0;

protected:
    ~IMPNotificationSink() = default;
};
