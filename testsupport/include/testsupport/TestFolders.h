#pragma once

#include <QString>

namespace testsupport {

// The run's private folder (removed when the program ends); XDG_CONFIG_HOME points below it, so
// QSettings in the user's scope never touches the real configuration.
QString tempRoot();

// A fresh, empty folder below tempRoot() for one test.
QString freshFolder(const QString& name);

} // namespace testsupport
