#pragma once
// Self-registration: the two classes under the classes root, and the editor as a plug-in of the
// host under the local machine's "Software\Orvane\TQ5\Plugins".

#include "registry/Registry.h"

#include "com/ComTypes.h"

#include <QString>

namespace Registration {

// The product name of the plug-in key and of the page's class.
inline const QString kPluginName = QStringLiteral("CALYX-VELA ZN (Multi)");
inline const QString kPluginsKey = QStringLiteral("Software\\Orvane\\TQ5\\Plugins");
constexpr DWORD kPluginKeyType = 0x2A42;

// Both classes with `modulePath` as their in-process server, then the plug-in key; S_OK, or
// SELFREG_E_CLASS at the first failing step (keys written before it stay).
HRESULT registerServer(const QString& modulePath);
// Removes the plug-in key and both class keys with everything below them; SELFREG_E_CLASS at
// the first failing step.
HRESULT unregisterServer();

// Deletes `subKey` of `parent` with all its sub-keys, depth first; the system code of the last
// step. An empty sub-key is refused (ERROR_BADKEY): it would name `parent` itself, and below the
// classes root that is every class of the machine.
LONG deleteKeyRecursively(HKEY parent, const QString& subKey);

} // namespace Registration
