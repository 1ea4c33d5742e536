/*
 * Serves board identities and display rows from two lists that a test fills directly. Choosing a
 * current board only selects the table that getDispStyle reads; getBoardInfo takes its board as an
 * argument and ignores that choice.
 */
#pragma once

#include "model/IPlugInBoards.h"

// Boards with identities and display tables only; enough for the style tables that read them.
class FakePlugInBoards : public IPlugInBoards {
public:
    QList<PLUGIN_BOARD_DATA> boards;
    QList<QList<DSOBJ>> tables; // per board
    // -1 selects no board, and getDispStyle then answers 0.
    int current = -1;

    int load(const QString&, CEditorBlk*) override { return 1; }
    int boardCount() const override { return static_cast<int>(boards.size()); }
    void setCurrentBoard(int board) override { current = board; }
    QList<BLK*> getBoardBlocks(int) override { return {}; }
    const BLK* boardBlock(const BLK&) const override { return nullptr; }
    quint64 layoutStamp() const override { return 0; } // no block ever stands in
    int getDispStyle(int index, DSOBJ* out) const override
    {
        // setCurrentBoard stores any number unchecked, so the range test has to sit here, before
        // tables is indexed.
        if (current < 0 || current >= tables.size() || index < 0 || index >= tables[current].size())
            return 0;
        *out = tables[current][index];
        return 1;
    }
    int getBoardInfo(int board, PLUGIN_BOARD_DATA* out) const override
    {
        if (board < 0 || board >= boards.size())
            return 0;
        *out = boards[board];
        return 1;
    }
    int boardMemorySize() const override { return 0; }
    bool getBoardMemory(QByteArray*) const override { return false; }
    bool setBoardMemory(const QByteArray*) override { return false; }
};
