#pragma once
// Sends the edit buffer to the device's edit buffer for monitoring, when it holds a voice of the
// library (compare mode switching off).

#include "transfer/ITransmitAction.h"

class MonitorEditVoiceAction : public ITransmitAction {
public:
    bool Transmit(IMemAPI* memAPI) override;
};
