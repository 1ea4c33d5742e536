#include "model/CMapReaderFactory.h"

#include "model/CPlugInBoardBlk.h"
#include "model/CPrmCtrl.h"

#include "BulkEngineReader.h"
#include "RemoteControlReader.h"
#include "VoiceMemoryReader.h"

std::unique_ptr<IVoiceMemory> CMapReaderFactory::createVoiceMemory(CPrmCtrl*)
{
    return std::make_unique<VoiceMemoryReader>();
}

std::unique_ptr<IBulkEngine> CMapReaderFactory::createBulkEngine(CPrmCtrl* map)
{
    return std::make_unique<BulkEngineReader>(map);
}

std::unique_ptr<IPlugInBoards> CMapReaderFactory::createPlugInBoards(CPrmCtrl* map)
{
    auto boards = std::make_unique<CPlugInBoardBlk>();
    boards->setMidiFormat(map->midiFormat());
    return boards;
}

std::unique_ptr<IRemoteControl> CMapReaderFactory::createRemoteControl(CPrmCtrl* map)
{
    return std::make_unique<RemoteControlReader>(map);
}
