#pragma once
// A server on the shipped definitions whose facade reaches recorded client services, with every
// box answered by a script.

#include "RecordingClientServices.h"
#include "ServerFixture.h"

#include "CalyxIMemAPIQObject.h"

#include "model/CSynthMemory.h"
#include "utilities/ScriptedPrompt.h"

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(memory(), nullptr);
        server->MAPI_setMIDIPort(nullptr, nullptr, 0, &services);
    }

    CalyxIMemAPIQObject* facade() const { return server->facade(); }
    CSynthMemory* memory() const { return server->memory(); }

    ServerHolder server;
    RecordingClientServices services;
    NS_Utilities::ScriptedPrompt prompt;
};
