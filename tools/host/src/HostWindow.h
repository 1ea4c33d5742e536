#pragma once
// The host program's main window: it creates the editor component through the component
// library's class factory, hands it the host object and the MIDI sink, shows the editor's
// property page in its central area (the page follows the window's size) and shuts the
// component down in the host's order.

#include "HostMidi.h"
#include "HostObject.h"
#include "HostRecall.h"

#include <QMainWindow>

struct IMPInitialise;
struct IPropertyPage;

namespace host {

class HostWindow final : public QMainWindow {
    Q_OBJECT
public:
    // The machine's MIDI ports come from `machinePorts`.
    explicit HostWindow(std::unique_ptr<MachinePorts> machinePorts = transportPorts());
    ~HostWindow() override;

    // Empty when the component and its page came up; else what failed.
    QString startError() const { return m_startError; }
    IMPInitialise* component() const { return m_component; }
    HostMidi& midi() { return m_midi; }
    HostObject& hostObject() { return m_host; }
    HostRecall& recall() { return m_recall; }
    // The area the editor's page sits in.
    QWidget* pageArea() const { return m_pageArea; }

    // Deactivates and releases the page, terminates and releases the component; once.
    void shutDown();

    // The project file: the editor's state through its persistence, in a file of its own. Open
    // starts a new component with the file's state; false with nothing changed on failure.
    bool saveProject(const QString& path);
    bool openProject(const QString& path);
    QString projectPath() const { return m_projectPath; }
    // Asks whether to save a modified project; false when the user cancels.
    bool confirmClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool start(const QByteArray& project = QByteArray());
    void openProjectFile();
    void saveProjectAs();

    HostObject m_host;
    HostMidi m_midi;
    HostRecall m_recall{this};
    QWidget* m_pageArea;
    IMPInitialise* m_component = nullptr;
    IPropertyPage* m_page = nullptr;
    QString m_startError;
    QString m_projectPath;
};

} // namespace host
