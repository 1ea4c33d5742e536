#include "utilities/NS_Utilities.h"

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
    return result == E_ABORT || result == ERROR_CANCELLED;
}

bool cancelPopupWidgets()
{
    if (mainThreadRunning()) {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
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
        if (!recursive || path.size() <= own.size() || path == own)
            continue;
        QDir sub(path + '/', QString(), QDir::IgnoreCase, QDir::AllEntries);
        enumDirectory(sub, files, recursive);
    }
}

} // namespace NS_Utilities
