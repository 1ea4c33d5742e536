#pragma once
// A send that the progress dialog runs for its adapter. Transmit answers whether a send was
// started; the dialog shows only for a send that has not ended by the time Transmit returns.

class IMemAPI;

class ITransmitAction {
public:
    virtual ~ITransmitAction() = default;
    virtual bool Transmit(IMemAPI* memAPI) = 0;
};
