#pragma once

#include <QString>

// Where the definition files are: below the folder of the core library. The files come from a
// platform whose file names ignore case, and the editor spells one folder both "TZEDITOR" and
// "TZEditor", so paths are resolved without regard to case.
class CDataFolder
{
public:
    // The folder of the core library file (no trailing "/").
    static QString moduleFolder();

    // The existing file or folder whose path equals path without regard to case, folder by
    // folder; an exact match is preferred at every level. The path unchanged when none exists.
    static QString resolve(const QString& path);
};
