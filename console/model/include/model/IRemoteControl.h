#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class CVoiceBanks;
class QObject;

// What the multi map and the memory object need of the control-surface manager. Its signal
// "openGuiWindow(int,int,int)" is emitted by signalSource() and connected by name.
class IRemoteControl {
public:
    virtual ~IRemoteControl() = default;

    virtual QObject* signalSource() = 0;
    // Reads the surface definition of the folder and starts the surface's timer; the result does
    // not decide the map's load.
    virtual bool start(int surface, const QString& folder) = 0;
    virtual void setVoiceBanks(CVoiceBanks* banks) = 0;
    // Sends the state the flags select (15: everything) to the surface.
    virtual void update(int flags) = 0;
    virtual void parameterChanged(int midi, const QByteArray& address, int value) = 0;
    virtual void setPartMuteLed(int part, bool muted) = 0;
    virtual void setPartSoloLed(int part, bool on) = 0;
    // A channel message from the surface; the address it wrote, or empty.
    virtual QByteArray receiveMessage(uint8_t status, uint8_t data1, uint8_t data2,
                                      bool checkActive) = 0;
};
