#pragma once
// The Part Mixer as the host has it: its module loaded, one add-on object initialised with the
// real memory-API server over the shipped maps (shared by a suite), client services that record,
// and the simulated device behind port 0. Each test gets its own mixer window, bound to the server.

#include "ClientServicesDouble.h"
#include "addons/IGenericEditorPluginInterface.h"
#include "devicesim/DevicePort.h"
#include "devicesim/SimulatedDevice.h"
#include "interfaces/IMemAPI.h"

#include <QLibrary>
#include <QWidget>

#include <chrono>

#include <gtest/gtest.h>

class CHotspotLabel;
class CalyxIMemAPI;
class TMemProxy;

class MixerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    MixerFixture();
    ~MixerFixture() override;

    static CalyxIMemAPI* server() { return s_server; }
    static IMemAPI* memAPI();
    static devicesim::SimulatedDevice& device() { return *s_device; }
    static devicesim::DevicePort& port() { return *s_port; }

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
    // Writes a value as another window or the device would, through the server.
    static void writeValue(int hi, int mid, int lo, LONG value);
    static LONG readValue(int hi, int mid, int lo);
    // Lets the server's notification task deliver until `done` holds; false after a generous
    // deadline.
    template <class Done>
    static bool deliverUntil(Done done);

    static QLibrary* s_library;
    static CalyxIMemAPI* s_server;
    static devicesim::SimulatedDevice* s_device;
    static devicesim::DevicePort* s_port;

    ClientServicesDouble services;
    IGenericEditorPluginInterface* addOn = nullptr;
    QWidget* window = nullptr; // the container
    QWidget* frame = nullptr;  // the view frame in its viewport

private:
    static void deliverOnce();
};

template <class Done>
bool MixerFixture::deliverUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        deliverOnce();
    }
    return true;
}
