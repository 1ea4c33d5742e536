#pragma once

#include "model/IMapReaderFactory.h"

// The readers of the shipped editor: the voice memory (CTmbMem), the bulk-dump engine (CBulk),
// the plug-in boards (CPlugInBoardBlk) and the control-surface manager (CRemoteCtrlMng), each
// bound to the map it serves through the interfaces those engines ask of their map.
class CMapReaderFactory : public IMapReaderFactory {
public:
    std::unique_ptr<IVoiceMemory> createVoiceMemory(CPrmCtrl* map) override;
    std::unique_ptr<IBulkEngine> createBulkEngine(CPrmCtrl* map) override;
    std::unique_ptr<IPlugInBoards> createPlugInBoards(CPrmCtrl* map) override;
    std::unique_ptr<IRemoteControl> createRemoteControl(CPrmCtrl* map) override;
};
