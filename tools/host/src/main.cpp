// The host program: runs the editor as a desktop application over the simulated device.

#include "HostWindow.h"

#include "genericeditor/ComServer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// Rounds of pending events after the start: the page's deferred showing and the reopening of the
// editor's windows.
constexpr int kStartRounds = 8;

} // namespace

int main(int argc, char** argv)
{
    QString screenshotFile;
    QString projectFile;
    {
        // The options are read before the GUI exists, so --help works without a display.
        QCoreApplication options(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("vela_zn_ene21_host"));
        QCommandLineParser parser;
        parser.setApplicationDescription(
            QStringLiteral("Edits the multi of a VELA ZN sound module; without a chosen MIDI port it edits the "
                           "simulated device."));
        parser.addHelpOption();
        const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                            QStringLiteral("Renders the main window after the start into <file> "
                                                           "(PNG) and quits."),
                                            QStringLiteral("file"));
        parser.addOption(screenshot);
        const QCommandLineOption project(QStringLiteral("project"), QStringLiteral("Opens the project <file>."),
                                         QStringLiteral("file"));
        parser.addOption(project);
        parser.process(options);
        screenshotFile = parser.value(screenshot);
        projectFile = parser.value(project);
    }
    // A screenshot needs no screen.
    if (!screenshotFile.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int result = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("VELA ZN Multi Editor"));
        auto window = std::make_unique<host::HostWindow>();
        if (!window->startError().isEmpty()) {
            QTextStream(stderr) << window->startError() << '\n';
            return 1;
        }
        window->show();
        if (!projectFile.isEmpty() && !window->openProject(projectFile))
            result = 1;
        if (!screenshotFile.isEmpty()) {
            for (int i = 0; i < kStartRounds; ++i)
                QCoreApplication::processEvents();
            const bool saved = window->grab().save(screenshotFile, "PNG");
            if (!saved)
                QTextStream(stderr) << "The screenshot could not be written to " << screenshotFile << '\n';
            result = saved ? result : 1;
        } else {
            result = QApplication::exec();
        }
        window->shutDown();
        // The component's disposal ends on the GUI thread.
        for (int i = 0; i < kStartRounds; ++i)
            QCoreApplication::processEvents();
        window.reset();
    }
    if (DllCanUnloadNow() != S_OK) {
        QTextStream(stderr) << "The editor component was left in use.\n";
        result = 1;
    }
    return result;
}
