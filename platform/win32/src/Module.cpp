#include "win32/Module.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace win32 {

namespace {

QString programFile()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

QString moduleFileName(HINSTANCE module)
{
    if (!module)
        return programFile();
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(module, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return QString();
    // The program's own entry has an empty name; its dli_fname is only what it was started as.
    if (!map->l_name || !*map->l_name)
        return programFile();
    return QFileInfo(QFile::decodeName(map->l_name)).absoluteFilePath();
}

} // namespace win32
