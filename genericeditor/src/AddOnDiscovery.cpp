/*
 * Finds add-on libraries by file name, first in the component's folder and then in its add-on
 * sub-folder, loads each one and calls its factory for the add-on object. A library that yields no
 * object is unloaded and skipped, so the remaining files still load.
 */
#include "genericeditor/AddOnDiscovery.h"

#include "addons/IGenericEditorPluginInterface.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace AddOnDiscovery {

namespace {

using Factory = IGenericEditorPluginInterface* (*)();

QStringList candidates(const QString& folder)
{
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::NoSymLinks);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QFileInfo& file : dir.entryInfoList())
        if (isAddOnFileName(file.fileName()))
            paths.append(file.absoluteFilePath());
    return paths;
}

std::unique_ptr<TAddOnDescriptor> load(const QString& path)
{
    auto library = std::make_unique<QLibrary>(path);
    const auto factory = reinterpret_cast<Factory>(library->resolve(kFactoryName));
    IGenericEditorPluginInterface* addOn = factory ? factory() : nullptr;
    // Null covers a library that cannot be loaded, a missing factory symbol (resolve() gives null
    // for both) and a factory that made nothing.
    if (!addOn) {
        library->unload();
        return nullptr;
    }
    return std::make_unique<TAddOnDescriptor>(std::move(library), addOn, QFileInfo(path).absoluteDir());
}

} // namespace

bool isAddOnFileName(const QString& fileName)
{
    // The whole name must match: "libvela_zn_ene21_editor_Mix2_addon.so" passes, while a hyphen in
    // the middle part or a version after ".so" fails.
    static const QRegularExpression pattern(QStringLiteral("^(lib)?vela_zn_ene21_editor_[A-Za-z0-9]+_addon\\.so$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

std::vector<std::unique_ptr<TAddOnDescriptor>> loadAddOns(const QString& componentFolder)
{
    std::vector<std::unique_ptr<TAddOnDescriptor>> addOns;
    if (componentFolder.isEmpty())
        return addOns;
    QStringList paths = candidates(componentFolder);
    paths += candidates(componentFolder + u'/' + kAddOnFolderName);
    for (const QString& path : paths)
        if (auto addOn = load(path))
            addOns.push_back(std::move(addOn));
    return addOns;
}

} // namespace AddOnDiscovery
