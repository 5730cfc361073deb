/*
 * Maps each key position of the keyboard page to a label and a default key code triple, using one
 * table indexed by position. Positions 0 to kLastKeyPosition each have a row. Position 104 has an
 * empty row, and PositionHoldsKey excludes it along with every position outside that range.
 * DefaultTripleOfPosition copies a row's type and parameters, or keeps type 0x20 for positions
 * outside the table. PositionLabel returns an empty string for any position without a key.
 */
#include "keyboard/KeyPositions.h"

#include <array>
#include <cstddef>

namespace {

// One table row: the label and the three code bytes that are copied into a KeyAssignment's type,
// param1 and param2.
struct PositionRow
{
    const char *label;
    std::uint8_t type;
    std::uint8_t param1;
    std::uint8_t param2;
};

// Ordinary keys: type 0x20, no modifier, HID keyboard usage.
constexpr PositionRow Key(const char *label, std::uint8_t usage)
{
    return {label, 0x20, 0, usage};
}
// Modifier keys: type 0x20, the modifier bit, no usage.
constexpr PositionRow Mod(const char *label, std::uint8_t bit)
{
    return {label, 0x20, bit, 0};
}

// Row i describes position i, so the rows must stay in page order and number kLastKeyPosition + 1.
// Rows written as brace lists carry codes other than the ordinary and modifier forms, and they are
// copied unchanged.
constexpr std::array<PositionRow, 126> kPositions = {{
    Key("Esc", 0x29),
    Key("F1", 0x3A),
    Key("F2", 0x3B),
    Key("F3", 0x3C),
    Key("F4", 0x3D),
    Key("F5", 0x3E),
    Key("F6", 0x3F),
    Key("F7", 0x40),
    Key("F8", 0x41),
    Key("F9", 0x42),
    Key("F10", 0x43),
    Key("F11", 0x44),
    Key("F12", 0x45),
    Key("Print Scr", 0x46),
    Key("Scroll Lock", 0x47),
    Key("Pause", 0x48),
    {"GM", 0xA0, 27, 0},
    {"Volume Up", 0x30, 0xE9, 0x00},
    {"Volume Down", 0x30, 0xEA, 0x00},
    {"Volume Mute", 0x30, 0xE2, 0x00},
    {"Launch App2", 0x30, 0x92, 0x01},
    Key("`", 0x35),
    Key("1", 0x1E),
    Key("2", 0x1F),
    Key("3", 0x20),
    Key("4", 0x21),
    Key("5", 0x22),
    Key("6", 0x23),
    Key("7", 0x24),
    Key("8", 0x25),
    Key("9", 0x26),
    Key("0", 0x27),
    Key("-", 0x2D),
    Key("=", 0x2E),
    Key("BackSpace", 0x2A),
    Key("Insert", 0x49),
    Key("Home", 0x4A),
    Key("Page Up", 0x4B),
    Key("Num Lock", 0x53),
    Key("Num /", 0x54),
    Key("Num *", 0x55),
    Key("Num -", 0x56),
    Key("Tab", 0x2B),
    Key("Q", 0x14),
    Key("W", 0x1A),
    Key("E", 0x08),
    Key("R", 0x15),
    Key("T", 0x17),
    Key("Y", 0x1C),
    Key("U", 0x18),
    Key("I", 0x0C),
    Key("O", 0x12),
    Key("P", 0x13),
    Key("[", 0x2F),
    Key("]", 0x30),
    Key("\\", 0x31),
    Key("Delete", 0x4C),
    Key("End", 0x4D),
    Key("Page Down", 0x4E),
    Key("Num 7", 0x5F),
    Key("Num 8", 0x60),
    Key("Num 9", 0x61),
    Key("K42", 0x32),
    Key("Caps Lock", 0x39),
    Key("A", 0x04),
    Key("S", 0x16),
    Key("D", 0x07),
    Key("F", 0x09),
    Key("G", 0x0A),
    Key("H", 0x0B),
    Key("J", 0x0D),
    Key("K", 0x0E),
    Key("L", 0x0F),
    Key(";", 0x33),
    Key("'", 0x34),
    Key("Enter", 0x28),
    Key("Num 4", 0x5C),
    Key("Num 5", 0x5D),
    Key("Num 6", 0x5E),
    Key("K132", 0x8A),
    Key("K131", 0x8B),
    Key("K151", 0x90),
    Key("K150", 0x91),
    Key("K133", 0x88),
    Mod("Left Shift", 0x02),
    Key("Z", 0x1D),
    Key("X", 0x1B),
    Key("C", 0x06),
    Key("V", 0x19),
    Key("B", 0x05),
    Key("N", 0x11),
    Key("M", 0x10),
    Key(",", 0x36),
    Key(".", 0x37),
    Key("/", 0x38),
    Mod("Right Shift", 0x20),
    Key("Up", 0x52),
    Key("Num 1", 0x59),
    Key("Num 2", 0x5A),
    Key("Num 3", 0x5B),
    Key("K56", 0x87),
    Key("K14", 0x89),
    Key("K45", 0x64),
    Key("K107", 0x85),
    {"", 0x20, 0, 0}, // 104: no key
    Mod("Left Ctrl", 0x01),
    Mod("Left Win", 0x08),
    Mod("Left Alt", 0x04),
    Key("Space", 0x2C),
    Mod("Right Alt", 0x40),
    {"FN", 0xA0, 1, 0},
    Key("App", 0x65),
    Mod("Right Ctrl", 0x10),
    Key("Left", 0x50),
    Key("Down", 0x51),
    Key("Right", 0x4F),
    Key("Num 0", 0x62),
    Key("Num .", 0x63),
    Key("Num Enter", 0x58),
    Key("Num +", 0x57),
    {"M1", 0xD0, 0xA2, 1},
    {"M2", 0xD0, 0xA2, 2},
    {"M3", 0xD0, 0xA2, 3},
    {"M4", 0xD0, 0xA2, 4},
    {"M5", 0xD0, 0xA2, 5},
    Mod("Right Win", 0x80),
}};

} // namespace

KeyAssignment DefaultTripleOfPosition(int position)
{
    KeyAssignment triple;
    // The key index is the position itself, even outside the table; a negative position wraps in
    // the cast, so -1 becomes 65535.
    triple.keyIndex = static_cast<std::uint16_t>(position);
    triple.type = 0x20;
    // Outside 0 to kLastKeyPosition only type 0x20 is set, and param1 and param2 keep the initial
    // values of KeyAssignment.
    if (position >= 0 && position <= kLastKeyPosition) {
        const PositionRow &row = kPositions[static_cast<std::size_t>(position)];
        triple.type = row.type;
        triple.param1 = row.param1;
        triple.param2 = row.param2;
    }
    return triple;
}

bool PositionHoldsKey(int position)
{
    return position >= 0 && position <= kLastKeyPosition && position != 104;
}

const char *PositionLabel(int position)
{
    if (!PositionHoldsKey(position))
        return "";
    // The range check in PositionHoldsKey is what guards this table read.
    return kPositions[static_cast<std::size_t>(position)].label;
}
