#pragma once

#include "files/CLibFileZBKF.h"
#include "files/CLibraryFileSettings.h"
#include "files/RecordPlans.h"

#include <memory>

class CPrmCtrl;

// What the library files of one map read from its definition and make from its block model: the
// library sections, the record plans and, for a chunk container, its reader (the container's
// definition and template).
struct LibraryLayout {
    LibraryLayout(CPrmCtrl* map, CLibraryFileSettings read)
        : settings(std::move(read))
        , container(map && settings.isContainer() ? std::make_unique<const CLibFileZBKF>(map) : nullptr)
    {
    }

    const CLibraryFileSettings settings;
    RecordPlans plans;
    const std::unique_ptr<const CLibFileZBKF> container;
};
