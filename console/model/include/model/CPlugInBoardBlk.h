#pragma once

#include "model/CAsgnStyle.h"
#include "model/CBlockList.h"
#include "model/CDispStyle.h"
#include "model/IPlugInBoards.h"
#include "model/PlugInVoiceList.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CMidiFormat;

// The plug-in boards of the multi map: every "*.tpm" file of the definition folder's "PlugIn"
// folder describes one board type with its own memory blocks, display and assign tables and a
// voice list. While a board is current, its blocks stand in for the map's blocks of the same
// Name, so the map's parameters there read and write the board's own images.
class CPlugInBoardBlk : public IPlugInBoards {
public:
    struct Board {
        PLUGIN_BOARD_DATA info;
        CBlockList blocks;
        QList<DSOBJ> dispStyles;
        QList<AS_INFO> asgnStyles;
        QList<AS_DATA> asgnData;
        QList<PLUG_VOICE_MSB> voices;
    };

    CPlugInBoardBlk();
    CPlugInBoardBlk(const CPlugInBoardBlk&) = delete;
    CPlugInBoardBlk& operator=(const CPlugInBoardBlk&) = delete;
    ~CPlugInBoardBlk() override;

    // The templates whose address lengths the board blocks use (the multi map's); set before
    // load.
    void setMidiFormat(const CMidiFormat* formats) { m_formats = formats; }

    // Reads the board files of definitionFolder + "PlugIn" (the folder ends in "/"), largest
    // first and equal sizes by name; a file that cannot be read whole is left out and named by
    // problems(). The board blocks take their address lengths from the templates given by
    // setMidiFormat. Always 1.
    int load(const QString& definitionFolder, CEditorBlk* blocks) override;
    QStringList problems() const override { return m_problems; }
    // Releases the boards; the current board index stays (and then names no board).
    void clear();

    int boardCount() const override { return static_cast<int>(m_boards.size()); }
    // -1 or an index out of range leaves no board current.
    void setCurrentBoard(int board) override;
    int currentBoard() const { return m_current; }
    QList<BLK*> getBoardBlocks(int board) override;
    const BLK* boardBlock(const BLK& block) const override;
    quint64 layoutStamp() const override { return m_layoutStamp; }
    int getDispStyle(int index, DSOBJ* out) const override;
    int getBoardInfo(int board, PLUGIN_BOARD_DATA* out) const override;
    // The board memory: every board's block images in board and block order.
    int boardMemorySize() const override;
    bool getBoardMemory(QByteArray* out) const override;
    bool setBoardMemory(const QByteArray* in) override;

    // The whole record of a board, or null.
    const Board* board(int index) const;

private:
    // Why the board file at path cannot be read; empty when it was read into *board.
    QString readBoard(const QString& path, Board* board) const;
    const Board* current() const;

    int m_current = -1;
    quint64 m_layoutStamp;
    const CMidiFormat* m_formats = nullptr;
    std::vector<std::unique_ptr<Board>> m_boards;
    QStringList m_problems;
    QString m_folder;
};
