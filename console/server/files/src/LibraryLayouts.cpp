/*
 * Keeps one LibraryLayout per map, rebuilt when its definition path or readers stamp changes. The
 * mutex is held during a rebuild, so concurrent callers share one result.
 */
#include "files/LibraryLayouts.h"

#include "LibraryLayout.h"
#include "files/CLibraryFile.h"
#include "model/CPrmCtrl.h"

LibraryLayouts::LibraryLayouts() = default;

LibraryLayouts::~LibraryLayouts() = default;

std::shared_ptr<LibraryLayout> LibraryLayouts::of(CPrmCtrl* map)
{
    if (!map)
        return std::make_shared<LibraryLayout>(nullptr, CLibraryFileSettings());
    std::lock_guard<std::mutex> guard(m_lock);
    Known& known = m_known[map];
    const quint64 readers = map->layoutStamp().readers;
    // Callers holding the replaced layout keep it alive through their shared_ptr.
    if (!known.layout || known.definitionPath != map->definitionPath() || known.readers != readers)
        known = {map->definitionPath(), readers, std::make_shared<LibraryLayout>(map, CLibraryFile::readSettings(map))};
    return known.layout;
}

void LibraryLayouts::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_known.clear();
}
