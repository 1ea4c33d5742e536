#pragma once
// The Qt application inside the host: the GUI thread of the editor's libraries. The host program
// makes the QApplication; the server adopts it and counts the components that use it.

#include <QObject>

#include <atomic>

class CAppServer {
public:
    // The process-wide server with one more reference.
    static CAppServer* Instance();
    // Drops a reference taken with Instance.
    void release();
    int references() const { return m_references.load(); }

    // The GUI-thread object that runs posted TMarshallEvents; null without an application.
    static QObject* MS();

    // Before an action that keeps the GUI thread busy: a wait cursor until control is back in
    // the event loop. Nothing off the GUI thread or without a GUI application.
    static void PrepareForBusyAction();

    // Wakes the GUI thread's event loop, so that posted calls run although no other event
    // arrives.
    static void wakeUpGuiThread();

private:
    CAppServer() = default;
    std::atomic<int> m_references{0};
};
