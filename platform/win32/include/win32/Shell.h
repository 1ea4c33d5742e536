#pragma once
// Opening a document with the desktop's handler for its type.

#include <QString>

namespace win32 {

// Hands the local file `path` to the desktop as a file URL, never through a command line; false
// when the file does not exist or no handler took it.
bool openDocument(const QString& path);

} // namespace win32
