#pragma once
// One action an add-on offers (a window, a dialog or a command) with its optional menu item. The
// add-on allocates the record and what it points to; the host reads it and hands it back to the
// same add-on's FreeActionDescriptor. A new record holds the defaults below.

#include "com/Guid.h"

#include <cstdint>

class IGenericEditorPluginInterface;
class QKeySequence;
class QString;

// What the host does for an action (bits of TActionDescriptor::flags).
enum TActionFlags : std::uint16_t {
    kActionSingleInstance = 0x0001,  // an open window with the same layout key is reused
    kActionSeparatorBefore = 0x0002, // a separator precedes the item when its menu holds items
    kActionCommand = 0x0008,         // no window: executed after SetMemAPI, deleted later
    kActionNoLock = 0x0010,          // created without the busy preparation and the memory lock
    kActionReturnObject = 0x0020,    // with kActionCommand: handed to an Invoke caller that asks for it
    kActionOpenByDefault = 0x0040,   // opened by Invoke of action 0, as without a saved layout
    kActionToolWindow = 0x0080,      // a tool window that stays on top
    kActionKeepOnClose = 0x0100,     // closing the window only hides it
    kActionExclusive = 0x0200,       // the add-on's other windows close first
};

struct TActionDescriptor {
    GUID addOnId{};
    // The add-on the host calls for this action; null: the one that returned the record.
    IGenericEditorPluginInterface* owner = nullptr;
    // Passed to ExtensionCreated; 0: the action id masked with 0x3FFF.
    std::int32_t notifyId = 0;
    // Null: the host names the action by the product caption.
    QString* title = nullptr;
    QKeySequence* accelerator = nullptr;
    // Menu names and the item text joined by "[/]"; null: no menu item.
    QString* menuPath = nullptr;
    std::uint16_t menuOrder = 2100;
    std::uint16_t itemOrder = 2100;
    std::uint16_t flags = kActionSingleInstance;
    // When not empty, registered with MAPI_registerWindowControl(controlName, addOnId, controlParam).
    char controlName[10] = {};
    std::int32_t controlParam = 0;
    // Passed to CreateExtension and put into the layout key; 0 or below: the action id & 0x3FFF.
    std::int32_t windowId = 0;
    // Ids of the menus of menuPath and of the item; -1: chosen by the menu.
    std::int32_t menuId = -1;
    std::int32_t itemId = -1;
};
