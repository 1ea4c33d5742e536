#pragma once
// An add-on as the host has it, for the add-ons' window tests: its module loaded, the real
// memory-API server over the shipped maps with the simulated device behind port 0 (shared by a
// suite), and per test one add-on object from the module's factory, initialised with the server
// and client services that record.

#include "AddOnModuleLibrary.h"
#include "ClientServicesDouble.h"
#include "devicesim/DevicePort.h"
#include "devicesim/SimulatedDevice.h"
#include "interfaces/IMemAPI.h"

#include <functional>

#include <gtest/gtest.h>

class AddOnSuiteFixture : public ::testing::Test {
protected:
    static void loadSuite(const char* addOnPath);
    static void unloadSuite();

    AddOnSuiteFixture();
    ~AddOnSuiteFixture() override;

    static IMemAPI* server() { return s_server; }
    static devicesim::SimulatedDevice& device() { return *s_device; }
    static devicesim::DevicePort& port() { return *s_port; }

    // As another window or the device would write it, through the server.
    static void writeValue(int hi, int mid, int lo, LONG value);
    static LONG readValue(int hi, int mid, int lo);
    // Lets the server's notification task deliver until `done` holds; false after a deadline that
    // only a lost change reaches.
    static bool deliverUntil(const std::function<bool()>& done);

    ClientServicesDouble services;
    IGenericEditorPluginInterface* addOn = nullptr;

private:
    inline static AddOnModuleLibrary s_module;
    inline static IMemAPI* s_server = nullptr;
    inline static devicesim::SimulatedDevice* s_device = nullptr;
    inline static devicesim::DevicePort* s_port = nullptr;
};
