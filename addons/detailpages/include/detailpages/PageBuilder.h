#pragma once
// Builds a detail window's pages from its page table: every entry's controls, caption and
// hidden dummy button on the page frame (the first child of each page of the window's stack), in
// a grid of 8 columns 76 by 68 pixels. The controls get their named addresses only; the window
// binds them later. Hands back what it made, cell by cell, so the window need not search its
// children for them.

#include "detailpages/TPageItem.h"

#include <QPoint>

#include <vector>

class CDial;
class CTextSlider;
class QLabel;
class QStackedWidget;
class QWidget;

struct PageRecord {
    int page;
    int cell;
    const TPageItem* item;
    // The cell's label, popup, dial, switch, name edit or dummy button; null for an empty cell.
    QWidget* control;
    // The slider beside the dial of a slider-and-dial entry, else null.
    CTextSlider* slider;
    QLabel* caption;
};

enum class DetailWindow { Common, Part };

inline QPoint cellOrigin(int cell)
{
    return {(cell % 8) * 76, (cell / 8) * 68};
}

// `table` holds `pageCount` pages of `pageSize` entries. The window's signals and slots that the
// entries use (arpTextChanged, arpClick, comboSelection, nameTextChanged, commonNameEnterPressed,
// bankTextChanged, voiceTextChanged, voiceClick) are connected when the window has them. A page
// missing from the stack, or one whose first child is no QFrame, ends the build.
std::vector<PageRecord> buildPages(DetailWindow kind, QWidget* window, QStackedWidget* stack, const TPageItem* table,
                                   int pageCount, int pageSize);
