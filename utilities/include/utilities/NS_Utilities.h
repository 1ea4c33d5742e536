#pragma once
// Helpers every deliverable links: which thread runs, pauses, cancelled results, open popups,
// modifier keys, module files, help documents, the files of a folder and the window limit.

#include "com/ComTypes.h"
#include "win32/Module.h"

#include <QDir>
#include <QStringList>

class QWidget;

namespace NS_Utilities {

// The modifier bits of a button state, with the values callers compare against.
enum ButtonState { NoButton = 0x000, ShiftButton = 0x100, ControlButton = 0x200, AltButton = 0x400 };

// Longest path the help launcher accepts; longer ones are refused rather than cut.
constexpr int kMaxDocumentPath = 259;

// More windows than this on the desktop and no editor window is opened.
constexpr int kWindowLimit = 5500;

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

// The OR of ShiftButton, ControlButton and AltButton for the modifier keys held now.
int modifierState();

// The full path of the library or program file of `module` (null: the program).
QString moduleLocation(HINSTANCE module);

// Opens the document at `path` with the desktop's handler; false when the path is longer than
// kMaxDocumentPath, the file does not exist or nothing took it. `parent` is not needed here.
bool LaunchHelpSystem(const QString& path, QWidget* parent);

// Opens `document`, a plain file name, from the folder of `module`; a name with a folder
// separator or "..", or a document that cannot be opened, gives a warning box instead.
void ShowHelpDocumentation(const QString& caption, QWidget* parent, const QString& document, HINSTANCE module);

// On the GUI thread: when the desktop holds more than kWindowLimit windows, deletes `widget`,
// warns (unless `silent`) under `caption` and answers null; otherwise answers `widget`.
QWidget* checkForSystemLimit(QWidget* widget, const char* caption, bool silent);

} // namespace NS_Utilities
