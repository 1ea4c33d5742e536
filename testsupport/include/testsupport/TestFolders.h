#pragma once

#include <QString>

namespace testsupport {

// The run's private folder (removed when the program ends); XDG_CONFIG_HOME and XDG_DATA_HOME
// point below it, so QSettings in the user's scope and the user's data files never touch the real
// ones.
QString tempRoot();

// A fresh, empty folder below tempRoot() for one test.
QString freshFolder(const QString& name);

} // namespace testsupport
