#pragma once
// One entry of a detail window's page table: what the cell shows, its caption and the named
// address its controls edit. A page is read from its first entry up to the end-of-page kind; the
// n-th entry read sits in cell n of an 8-column grid.

#include <cstdint>

struct TPageItem {
    std::int32_t kind;
    // Shown under the control; null: no caption.
    const char* label;
    // Given to the entry's bound controls; null: none.
    const char* namedAddress;
    // Common Detail: 1 names the caption after the address, for a parameter-name caption that the
    // window fills in. Part Detail: the table id of the entry's dial and slider.
    std::int32_t option;
};

namespace TPageItemKind {

// The kinds of the Common Detail window's table.
enum Common : std::int32_t {
    kCommonArpTypeName = 0,
    kCommonPopup = 1,
    kCommonSliderDial = 2, // 2 to 5 build the same
    kCommonSliderDialLast = 5,
    kCommonOnOff = 6,
    kCommonNameEdit = 7,
    kCommonEmpty = 8,
    kCommonEndOfPage = 9,
    kCommonDummy = 10,
};

// The kinds of the Part Detail window's table.
enum Part : std::int32_t {
    kPartBankName = 0,
    kPartVoiceName = 1,
    kPartSliderDial = 2, // 2 and 3 build the same
    kPartSliderDialLast = 3,
    kPartOnOff = 4,
    kPartEmpty = 5,
    kPartEndOfPage = 6,
    kPartDummy = 7,
};

} // namespace TPageItemKind
