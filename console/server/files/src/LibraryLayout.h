#pragma once

#include "files/RecordPlans.h"
#include "files/CLibraryFileSettings.h"

// What the library files of one map read from its definition and make from its block model.
struct LibraryLayout {
    explicit LibraryLayout(CLibraryFileSettings read) : settings(std::move(read)) {}

    const CLibraryFileSettings settings;
    RecordPlans plans;
};
