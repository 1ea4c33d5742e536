#pragma once
// A detail add-on as the host has it: its module loaded, the real memory-API server over the
// shipped maps with the simulated device behind port 0 (shared by a suite), client services that
// record, and windows made through the add-on and bound to the server.

#include "ClientServicesDouble.h"
#include "addons/IGenericEditorPluginInterface.h"
#include "devicesim/DevicePort.h"
#include "devicesim/SimulatedDevice.h"
#include "interfaces/IMemAPI.h"

#include <QLibrary>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

class IEditorExtensions;

class DetailWindowFixture : public ::testing::Test {
protected:
    static void loadSuite(const char* addOnPath);
    static void unloadSuite();

    DetailWindowFixture();
    ~DetailWindowFixture() override;

    static IMemAPI* server() { return s_server; }
    static devicesim::DevicePort& port() { return *s_port; }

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

    // As another window or the device would write it, through the server.
    static void writeValue(int hi, int mid, int lo, LONG value);
    static LONG readValue(int hi, int mid, int lo);
    // Lets the server's notification task deliver until `done` holds; false after a deadline that
    // only a lost change reaches.
    static bool deliverUntil(const std::function<bool()>& done);

    ClientServicesDouble services;
    IGenericEditorPluginInterface* addOn = nullptr;
    std::vector<QWidget*> windows;

private:
    inline static QLibrary* s_library = nullptr;
    inline static IMemAPI* s_server = nullptr;
    inline static devicesim::SimulatedDevice* s_device = nullptr;
    inline static devicesim::DevicePort* s_port = nullptr;
};
