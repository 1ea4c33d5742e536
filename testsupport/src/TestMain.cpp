#include "testsupport/TestFolders.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QString config = testsupport::tempRoot() + "/config";
    QDir().mkpath(config);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
