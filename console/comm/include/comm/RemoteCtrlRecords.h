#pragma once
// The records that hold a control-surface definition file and the surface's run-time state.
// Byte strings (parameter addresses, masks, routes) keep their own length, so nothing that reads
// them can run past what the file gave.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace remotectrl {

constexpr int kKeyCount = 61;
constexpr int kFaderCount = 9;       // 8 strips and the master
constexpr int kEncoderCount = 8;
constexpr int kStripCount = 8;
constexpr int kLineLength = 55;

// A message row of the definition file ("count,hex digits"), parsed once when the file is read:
// bytes holds the count bytes to send, or nothing for a broken row (a count below 3 or beyond
// the digit pairs given), which sends nothing.
struct SURFACE_MSG {
    QByteArray text;
    QByteArray bytes;

    explicit SURFACE_MSG(const QByteArray& row);
};
constexpr int kCellWidth = 7;        // a cell's six characters and the space before the next cell
constexpr int kRouteSize = 16;       // at most 15 entries and the 0xFF terminator
constexpr std::uint8_t kRouteEnd = 0xFF;
constexpr int kCategoryTables = 10;  // parts.ini [ParamSelectType1..9]; the tenth stays empty

using Route = std::array<std::uint8_t, kRouteSize>;

// The characters a text over `cells` neighbouring cells may use: the last cell has no space after.
constexpr int cellsWidth(int cells)
{
    return cells * kCellWidth - 1;
}

// A motor fader's 10-bit position (0 to 1023) and the 7-bit parameter value it stands for. A
// value outside 0 to 127 stops the fader at its end.
constexpr int faderPosition(int value)
{
    return (value < 0 ? 0 : value > 127 ? 127 : value) * 1023 / 127;
}
constexpr int faderValue(int position)
{
    return (position * 127 + 511) / 1023;
}

struct KEY_INFO {
    int index = 0;
    std::uint8_t keyId = 0;
    std::uint8_t pressState = 0;
    std::uint8_t ledValue = 0;
};

struct FADER_INFO {
    int index = 0;
    std::uint8_t status = 0;
    int value = 0;
};

struct ENCODER_INFO {
    int index = 0;
    std::uint8_t encoderId = 0;
    int accumulator = 0;
};

struct LCD_ADDR_LIST {
    std::uint8_t upperAddr = 0;
    std::uint8_t lowerAddr = 0;
    int upperLen = 0;
    int lowerLen = 0;
};

struct FADER_ADDR_INFO {
    QByteArray addrBank0;
    QByteArray addrBank1;
};

struct WIND_FORM_INFO {
    int type = 0;
    Route routeMemory{};
};

struct CONST_STR_INFO {
    int bank = -1;
    int cell = 0;
    QByteArray text;
};

// The columns shared by the value/name entries and the parameter rows.
struct ITEM_STR_INFO {
    int knob = -1;
    bool pushToggle = false;
    int cell = 0;
    int cells = 1;
    std::uint16_t midiFormat = 0;
    QByteArray address;
    int specialWord = 0;
    int bitMask = -1;
    int dispStyle = -1;
    bool textMode = false;
    QByteArray text;   // fixed text, empty when absent
    bool hasText = false;
};

struct VARIA_STR_INFO : ITEM_STR_INFO {
    int bank = -1;
};

using PARAM_STR_INFO = ITEM_STR_INFO;

struct DISP_MODE_STR_LIST {
    std::vector<CONST_STR_INFO> constants;
    std::vector<VARIA_STR_INFO> variables;
};

struct DISP_MODE_WIND_FORM {
    std::uint16_t midiFormat = 0;
    std::vector<SURFACE_MSG> sendMsg1;
    std::vector<SURFACE_MSG> sendMsg2;
    DISP_MODE_STR_LIST valueMode;
    DISP_MODE_STR_LIST nameMode;
};

struct PARAM_WIND_FORM {
    std::uint16_t midiFormat = 0;
    std::vector<SURFACE_MSG> sendMsg1;
    std::vector<SURFACE_MSG> sendMsg2;
    int constantCell = 0;
    QByteArray constantText;
    std::vector<PARAM_STR_INFO> params;
};

struct WINDOW_INFO {
    QString name;
    int type = -1;
    std::shared_ptr<DISP_MODE_WIND_FORM> pDispModeForm;
    std::shared_ptr<PARAM_WIND_FORM> pParamForm;
};

struct windowTreeStruct {
    std::shared_ptr<std::vector<windowTreeStruct>> children;  // null for a window
    int windowIndex = -1;
    int dispShiftNum = -1;
};

struct TOP_WINDOW_TREE {
    std::shared_ptr<std::vector<windowTreeStruct>> children;  // empty when the top is a window
    int formatRow = 0;
    int pageCondition = 0;
    int channel = -1;
    int bank = -1;
    int windowIndex = -1;
    QString name;
    signed char displayId = 0;
};

struct PART_INFO {
    std::uint8_t soloState = 0;
    std::uint8_t muteState = 127;
    int faderPos = 400;
    bool moved = false;
};

struct KEY_ON_JUMP_INFO {
    int pageCondition = -1;
    int key = 0;
    int modKey = -1;
    Route route{};
};

struct KNOB_COMB_INFO {
    int key = 0;
    int encoder = 0;
};

struct DISP_STYLE {
    int value = 0;
    QByteArray text;
};

struct DISP_STYLE_INFO {
    QString name;
    int paramSize = 0;
    std::vector<DISP_STYLE> styles;
};

struct BIT_MASK {
    QByteArray bytes;
    std::uint32_t mask = 0;
};

struct PARAM_SELECT_CATEGORY_DATA {
    QByteArray name;       // at most 49 characters
    QByteArray shortName;  // at most 29 characters
    int minValue = 0;
    int maxValue = 0;
    int styleTable = 0;
};

} // namespace remotectrl
