/*
 * Makes the voice memory, bulk engine, plug-in boards and remote control for a map, each returned
 * in a unique_ptr so that the caller owns it.
 */
#include "model/CMapReaderFactory.h"

#include "comm/CBulk.h"
#include "model/CPlugInBoardBlk.h"
#include "model/CPrmCtrl.h"
#include "model/CTmbMem.h"

#include "comm/CBulk.h"

#include "RemoteControlReader.h"

std::unique_ptr<IVoiceMemory> CMapReaderFactory::createVoiceMemory(CPrmCtrl*)
{
    return std::make_unique<CTmbMem>();
}

std::unique_ptr<IBulkEngine> CMapReaderFactory::createBulkEngine(CPrmCtrl* map)
{
    return CBulk::createFor(map);
}

std::unique_ptr<IPlugInBoards> CMapReaderFactory::createPlugInBoards(CPrmCtrl* map)
{
    auto boards = std::make_unique<CPlugInBoardBlk>();
    // Loading boards stops early without a format, so it is set before the object is handed out.
    boards->setMidiFormat(map->midiFormat());
    return boards;
}

std::unique_ptr<IRemoteControl> CMapReaderFactory::createRemoteControl(CPrmCtrl* map)
{
    return std::make_unique<RemoteControlReader>(map);
}
