#pragma once
// Helpers every deliverable links: which thread runs, pauses, cancelled results, open popups and
// the files of a folder.

#include "com/ComTypes.h"

#include <QDir>
#include <QStringList>

namespace NS_Utilities {

// True on the Qt application (GUI) thread; false elsewhere and before the application exists.
bool mainThreadRunning();

// Suspends the calling thread; a negative time does not wait.
void milisecondDelay(long milliseconds);

// True for E_ABORT and for the system's "cancelled by the user" code (1223).
bool aborted(HRESULT result);

// On the GUI thread closes the active popup widget; true when no popup is active afterwards. Off
// the GUI thread it only reports.
bool cancelPopupWidgets();

// Appends the absolute paths of the folder's files to `files`, with `recursive` also those of its
// subfolders, depth first. Folders never appear; symbolic links are not followed. The folder's
// filter is set to folders and files without links.
void enumDirectory(QDir& folder, QStringList& files, bool recursive);

} // namespace NS_Utilities
