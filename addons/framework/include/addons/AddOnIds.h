#pragma once
// The identities of the editor's add-ons: each is the addOnId of every action descriptor its
// add-on returns, and what callers of IClientServices::Invoke name the add-on by. The voice-editor
// window set is no add-on of this editor; the toolbar and the core still invoke its actions, which
// then do nothing. The constants have internal linkage: each library keeps its own copy, which
// also leaves an add-on library free to be unloaded.

#include "utilities/O_GUID.h"

#include <QUuid>

constexpr O_GUID kDialogsAddOnId{0x1ACA2154, 0x5EFA, 0x4154, 0x8C, 0xF4, 0x10, 0xA8, 0xB1, 0xB8, 0x72, 0x0F};
constexpr O_GUID kMixerAddOnId{0xFA5ACD17, 0x920E, 0x4385, 0xB8, 0xA7, 0x2A, 0xEB, 0xEE, 0x9F, 0xDD, 0x63};
constexpr O_GUID kCommonDetailAddOnId{0x802DBCF2, 0x62C1, 0x4F74, 0xB3, 0x24, 0x3A, 0xD8, 0xE1, 0xDF, 0x4A, 0x00};
constexpr O_GUID kPartDetailAddOnId{0xDC21260B, 0x303D, 0x4B3C, 0xB6, 0xFE, 0x3F, 0xD9, 0x24, 0x56, 0x22, 0x5F};
constexpr O_GUID kTimbreEditorWindowsId{0xC982C1C9, 0xDF7D, 0x456E, 0x91, 0x47, 0xE7, 0xB6, 0x6A, 0x94, 0x17, 0x57};

// The identity as the client services take it.
inline QUuid toQUuid(const GUID& id)
{
    return QUuid(id.Data1, id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4],
                 id.Data4[5], id.Data4[6], id.Data4[7]);
}
