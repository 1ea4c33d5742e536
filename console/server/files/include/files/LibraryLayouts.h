#pragma once

#include "model/LayoutStamp.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

class CPrmCtrl;
struct LibraryLayout;

// The library sections and record plans of each map, for the library files a server makes: every
// project stream, document and import makes new library files, and reading a definition's
// sections, reading a container's definition and template or making its record plans costs more
// than moving the image. A map's layout is read again when the map was loaded again or from
// another definition file.
class LibraryLayouts {
public:
    LibraryLayouts();
    LibraryLayouts(const LibraryLayouts&) = delete;
    LibraryLayouts& operator=(const LibraryLayouts&) = delete;
    ~LibraryLayouts();

    std::shared_ptr<LibraryLayout> of(CPrmCtrl* map);
    void clear();

private:
    struct Known {
        QString definitionPath;
        quint64 readers = 0;
        std::shared_ptr<LibraryLayout> layout;
    };
    std::map<const CPrmCtrl*, Known> m_known;
    std::mutex m_lock;
};
