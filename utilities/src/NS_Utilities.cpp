/*
 * Small helpers over Qt and the win32 wrappers. The test for the GUI thread decides whether popups
 * are closed and whether the window limit applies. The help functions form a chain:
 * ShowHelpDocumentation builds a path in the module's folder, LaunchHelpSystem opens it, and a
 * failure of either step ends in a warning through the prompt.
 */
#include "utilities/NS_Utilities.h"

#include "utilities/Prompt.h"
#include "win32/Keyboard.h"
#include "win32/Shell.h"
#include "win32/WindowCount.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace NS_Utilities {

bool mainThreadRunning()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void milisecondDelay(long milliseconds)
{
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

bool aborted(HRESULT result)
{
    // ERROR_CANCELLED is compared as the bare system code; the same code wrapped by
    // HRESULT_FROM_WIN32 is another value and does not match.
    return result == E_ABORT || result == ERROR_CANCELLED;
}

bool cancelPopupWidgets()
{
    if (mainThreadRunning()) {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // Asked anew, because a popup can refuse to close and another one may be open beneath it.
    return QApplication::activePopupWidget() == nullptr;
}

void enumDirectory(QDir& folder, QStringList& files, bool recursive)
{
    folder.setFilter(QDir::Dirs | QDir::Files | QDir::NoSymLinks);
    const QString own = QDir::cleanPath(folder.absolutePath());
    const QFileInfoList entries = folder.entryInfoList();
    for (const QFileInfo& entry : entries) {
        if (entry.isFile()) {
            files.append(entry.absoluteFilePath());
            continue;
        }
        // "." and ".." clean to the folder itself or its parent, both no longer than the folder.
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        // For the folder "/a/b", "." gives "/a/b" and ".." gives "/a", and both are skipped, while
        // "/a/b/c" is longer and is entered. Without this test the recursion would go round in
        // circles.
        if (!recursive || path.size() <= own.size() || path == own)
            continue;
        // The filter given here does not last: the nested call sets its own first.
        QDir sub(path + '/', QString(), QDir::IgnoreCase, QDir::AllEntries);
        enumDirectory(sub, files, recursive);
    }
}

int modifierState()
{
    BYTE keys[256];
    win32::keyboardState(keys);
    int state = NoButton;
    // The high bit of a key's entry means held down. The low bit is the toggle state, so a test
    // for non-zero would also report keys that are up.
    if (keys[VK_SHIFT] & 0x80)
        state |= ShiftButton;
    if (keys[VK_CONTROL] & 0x80)
        state |= ControlButton;
    if (keys[VK_MENU] & 0x80)
        state |= AltButton;
    return state;
}

QString moduleLocation(HINSTANCE module)
{
    return win32::moduleFileName(module);
}

bool LaunchHelpSystem(const QString& path, QWidget*)
{
    // A cut path could name a different file, so a long one is refused.
    if (path.size() > kMaxDocumentPath)
        return false;
    return win32::openDocument(QDir::toNativeSeparators(path));
}

namespace {

// Only a plain name may be joined to the module's folder: nothing that leaves it.
bool isPlainFileName(const QString& name)
{
    // ".." is refused anywhere, so "a..b.pdf" fails too. A zero character would end the path early
    // for system calls that take zero-terminated strings.
    return !name.isEmpty() && !name.contains('/') && !name.contains('\\') && !name.contains(QLatin1String(".."))
        && !name.contains(QChar(0));
}

} // namespace

void ShowHelpDocumentation(const QString& caption, QWidget* parent, const QString& document, HINSTANCE module)
{
    QString path;
    const QString modulePath = moduleLocation(module);
    if (isPlainFileName(document) && !modulePath.isEmpty())
        path = QFileInfo(modulePath).absoluteDir().filePath(document);
    // A null path marks that none was built, because of the name or an unknown module; the warning
    // then shows the bare document name instead of a full path.
    if (!path.isNull() && LaunchHelpSystem(path, nullptr))
        return;
    const QString shown = path.isNull() ? document : path;
    showMessage(parent, PromptIcon::Warning, caption,
                QCoreApplication::translate("NS_Utilities",
                                            "Failed to load \"%1\" help document.\r\nPlease try re-installing the package.")
                    .arg(shown));
}

QWidget* checkForSystemLimit(QWidget* widget, const char* caption, bool silent)
{
    // Exactly kWindowLimit windows still pass. Off the GUI thread nothing is counted and the
    // widget comes back untouched.
    if (!mainThreadRunning() || win32::desktopWindowCount() <= kWindowLimit)
        return widget;
    // The caller's pointer is dead from here on, so it must go on with the returned one. The box
    // below has no parent for the same reason.
    delete widget;
    if (!silent)
        showMessage(nullptr, PromptIcon::Warning, QString::fromUtf8(caption),
                    QStringLiteral("No more editor windows can be opened at this time.\n\n"
                                   "Please try closing other windows, and try again."));
    return nullptr;
}

} // namespace NS_Utilities
