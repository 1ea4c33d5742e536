#pragma once

#include <memory>

class CPrmCtrl;
class CVoiceBanks;
class IBulkEngine;
class IPlugInBoards;
class IRemoteControl;
class IVoiceMemory;

// Makes the readers of a parameter map that live outside the block model: the voice memory,
// the bulk engine, the plug-in boards and the control-surface
// manager, each bound to the map it serves. A reader the factory cannot make (null) fails the
// map's load at that reader.
class IMapReaderFactory {
public:
    virtual ~IMapReaderFactory() = default;

    virtual std::unique_ptr<IVoiceMemory> createVoiceMemory(CPrmCtrl* map) = 0;
    virtual std::unique_ptr<IBulkEngine> createBulkEngine(CPrmCtrl* map) = 0;
    virtual std::unique_ptr<IPlugInBoards> createPlugInBoards(CPrmCtrl* map) = 0;
    virtual std::unique_ptr<IRemoteControl> createRemoteControl(CPrmCtrl* map) = 0;
};
