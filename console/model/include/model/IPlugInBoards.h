#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "model/BlockRecords.h"
#include "model/CDispStyle.h"

class CEditorBlk;

// Identity of one plug-in board type, as a board file declares it.
struct PLUGIN_BOARD_DATA {
    QString Name;
    unsigned char MSB = 0;
    unsigned char LSB = 0;
    unsigned char ProductNo = 0;
    QString filePath;
    QString VoiceFile;
};

// What the parameter maps need of the plug-in board reader (the boards of the "PlugIn" folder).
class IPlugInBoards {
public:
    virtual ~IPlugInBoards() = default;

    virtual int load(const QString& definitionFolder, CEditorBlk* blocks) = 0;
    // The board files the latest load left out, each as "<path>: <reason>".
    virtual QStringList problems() const { return {}; }
    virtual int boardCount() const = 0;
    // -1 deselects; any other index must be below boardCount().
    virtual void setCurrentBoard(int board) = 0;
    // The board's blocks; empty for an index out of range.
    virtual QList<BLK*> getBoardBlocks(int board) = 0;
    // The current board's first block of the same Name as block, in place; null when no board
    // is current or it has no such block.
    virtual const BLK* boardBlock(const BLK& block) const = 0;
    // Changes whenever the blocks that stand in for the map's blocks may change (a load, a clear,
    // another current board): layouts made from the blocks are kept with it.
    virtual quint64 layoutStamp() const = 0;
    // Replaces *block by the current board's block of the same Name, if any.
    void substituteBlock(BLK* block) const
    {
        if (const BLK* board = boardBlock(*block))
            *block = *board;
    }
    virtual int getDispStyle(int index, DSOBJ* out) const = 0;
    virtual int getBoardInfo(int board, PLUGIN_BOARD_DATA* out) const = 0;
    virtual int boardMemorySize() const = 0;
    virtual bool getBoardMemory(QByteArray* out) const = 0;
    virtual bool setBoardMemory(const QByteArray* in) = 0;
};
