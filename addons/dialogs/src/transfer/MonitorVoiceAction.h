#pragma once
// Sends the library voice that the edit buffer was loaded from to the device's edit buffer for
// monitoring (compare mode switching on), whether or not the edit buffer records one: the core
// then names the first voice of the edit buffer's bank.

#include "transfer/ITransmitAction.h"

class MonitorVoiceAction : public ITransmitAction {
public:
    bool Transmit(IMemAPI* memAPI) override;
};
