#pragma once
// The Part Mixer as the host has it (see AddOnSuiteFixture): each test gets its own mixer window,
// bound to the suite's server.

#include "AddOnSuiteFixture.h"

#include <QWidget>

class CHotspotLabel;
class CalyxIMemAPI;
class TMemProxy;

class MixerFixture : public AddOnSuiteFixture {
protected:
    static void SetUpTestSuite() { loadSuite(MIXER_ADDON_PATH); }
    static void TearDownTestSuite() { unloadSuite(); }

    MixerFixture();
    ~MixerFixture() override;

    // The server behind the memory API, made through the factory.
    static CalyxIMemAPI* server();
    static IMemAPI* memAPI() { return AddOnSuiteFixture::server(); }

    // The strip of part `part` (0 first), in the frame's order of children.
    QWidget* strip(int part) const;
    QWidget* master() const;
    // The voice name of part `part`, which the mixer moves from the strip onto its frame.
    CHotspotLabel* voiceNameLabel(int part) const;
    // A control of a strip or of the master strip, by its object name.
    template <class T = QWidget>
    T* control(QWidget* form, const char* name) const
    {
        return form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    static TMemProxy* proxy(QWidget* widget);

    QWidget* window = nullptr; // the container
    QWidget* frame = nullptr;  // the view frame in its viewport
};
