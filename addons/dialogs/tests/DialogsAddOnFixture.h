#pragma once
// The dialogs add-on as the host has it: its module loaded, one add-on object from its factory,
// initialised with a memory-API double whose published object is a voice-data double, client
// services that record, and a main window holding the workspace.

#include "AddOnModuleLibrary.h"
#include "ClientServicesDouble.h"
#include "MemAPIDouble.h"
#include "VoiceDataDouble.h"

#include <QMainWindow>
#include <QMdiArea>

#include <gtest/gtest.h>

// Logs the core's settings load among the client services' calls.
class LoggingMemAPI : public MemAPIDouble {
public:
    QStringList* log = nullptr;
    HRESULT MAPI_loadSettings() override
    {
        if (log)
            log->append(QStringLiteral("MAPI_loadSettings"));
        return S_OK;
    }
};

class DialogsAddOnFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    DialogsAddOnFixture();
    ~DialogsAddOnFixture() override;

    // The object of the add-on that is a child of `parent` and of class `className`, or null.
    static QObject* childOfClass(QObject* parent, const char* className);

    inline static AddOnModuleLibrary module;

    QStringList log;
    LoggingMemAPI memAPI;
    VoiceDataDouble voiceData;
    ClientServicesDouble services;
    QMainWindow mainWindow;
    IGenericEditorPluginInterface* addOn = nullptr;
};
