/*
 * Creates the run's temporary folder on first use and hands out subfolders below it; the atomic
 * counter gives repeated names different paths, even across threads.
 */
#include "testsupport/TestFolders.h"

#include <QDir>
#include <QTemporaryDir>

#include <atomic>

namespace testsupport {

namespace {
QTemporaryDir& runFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + "/vela-test-XXXXXX");
    return folder;
}
std::atomic<int> folderCounter{0};
} // namespace

QString tempRoot()
{
    return runFolder().path();
}

QString freshFolder(const QString& name)
{
    const QString path = tempRoot() + "/" + name + "-" + QString::number(++folderCounter);
    QDir().mkpath(path);
    return path;
}

} // namespace testsupport
