#pragma once
// Finding the editor's add-ons. Only libraries whose file names match the add-on pattern
// ("vela_zn_ene21_editor_<name>_addon", with the platform's prefix and suffix, case ignored) in
// the component's own folder and in its add-on folder directly below it are loaded, so no other
// library of the installation has its initialisers or factory run. Each is kept when it exports
// the factory and the factory makes an add-on; any other is unloaded again.

#include "genericeditor/TAddOnDescriptor.h"

#include <QString>

#include <memory>
#include <vector>

namespace AddOnDiscovery {

// The name of the add-on folder below the component's folder.
inline const QString kAddOnFolderName = QStringLiteral("addons");
// The export every add-on library has.
inline constexpr char kFactoryName[] = "calyx_velazn_ene_factory";

// Whether a file name is that of an add-on library.
bool isAddOnFileName(const QString& fileName);

// The add-ons of `componentFolder`, in name order (case ignored), those of the folder itself
// first.
std::vector<std::unique_ptr<TAddOnDescriptor>> loadAddOns(const QString& componentFolder);

} // namespace AddOnDiscovery
