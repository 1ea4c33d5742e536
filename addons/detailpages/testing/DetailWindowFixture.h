#pragma once
// A detail add-on's windows for its tests: made through the add-on and bound to the suite's
// server (see AddOnSuiteFixture), deleted after each test.

#include "AddOnSuiteFixture.h"

#include <QWidget>

#include <vector>

class IEditorExtensions;

class DetailWindowFixture : public AddOnSuiteFixture {
protected:
    ~DetailWindowFixture() override;

    // The container of the action's window (null when the add-on gives none), bound to the server.
    QWidget* open(int action);
    // The view frame of a container, found by the add-on. The frame's class lives in the module:
    // the test reaches it through its interface and its virtual and meta-object functions only.
    template <class Frame>
    Frame* frameOf(QWidget* container) const
    {
        return static_cast<Frame*>(extensionsOf(container));
    }
    IEditorExtensions* extensionsOf(QWidget* container) const;
    // Calls a slot of the frame by name, as a connection would.
    static void call(QObject* frame, const char* slot, int a, int b, int c);

    std::vector<QWidget*> windows;
};
