/*
 * Refuses empty paths and folders, then makes the path absolute so that the URL is complete.
 */
#include "win32/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace win32 {

bool openDocument(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

} // namespace win32
