#include "macro/ScanCodes.h"

#include "macro/KeyTables.h"

#include <array>
#include <utility>

namespace scancodes {

namespace {

struct Scan
{
    std::uint8_t code;
    bool extended;
};

constexpr Scan E(std::uint8_t code)
{
    return {code, true};
}
constexpr Scan N(std::uint8_t code)
{
    return {code, false};
}

// Parallel to entries 0-112 of the keyboard key table.
constexpr std::array<Scan, kCapturableKeys> kScans = {{
    // Left Ctrl, Shift, Alt, Windows; right Ctrl, Shift, Alt, Windows.
    N(0x1D),
    N(0x2A),
    N(0x38),
    E(0x5B),
    E(0x1D),
    E(0x36),
    E(0x38),
    E(0x5C),
    // A-Z
    N(0x1E),
    N(0x30),
    N(0x2E),
    N(0x20),
    N(0x12),
    N(0x21),
    N(0x22),
    N(0x23),
    N(0x17),
    N(0x24),
    N(0x25),
    N(0x26),
    N(0x32),
    N(0x31),
    N(0x18),
    N(0x19),
    N(0x10),
    N(0x13),
    N(0x1F),
    N(0x14),
    N(0x16),
    N(0x2F),
    N(0x11),
    N(0x2D),
    N(0x15),
    N(0x2C),
    // 1-9, 0
    N(0x02),
    N(0x03),
    N(0x04),
    N(0x05),
    N(0x06),
    N(0x07),
    N(0x08),
    N(0x09),
    N(0x0A),
    N(0x0B),
    // Enter, Esc, Backspace, Tab, Space
    N(0x1C),
    N(0x01),
    N(0x0E),
    N(0x0F),
    N(0x39),
    // - = [ ] \ ; ' ` , . / Caps Lock
    N(0x0C),
    N(0x0D),
    N(0x1A),
    N(0x1B),
    N(0x2B),
    N(0x27),
    N(0x28),
    N(0x29),
    N(0x33),
    N(0x34),
    N(0x35),
    N(0x3A),
    // F1-F12
    N(0x3B),
    N(0x3C),
    N(0x3D),
    N(0x3E),
    N(0x3F),
    N(0x40),
    N(0x41),
    N(0x42),
    N(0x43),
    N(0x44),
    N(0x57),
    N(0x58),
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End,
    // Page Down, Right, Left, Down, Up
    E(0x37),
    N(0x46),
    N(0x45),
    E(0x52),
    E(0x47),
    E(0x49),
    E(0x53),
    E(0x4F),
    E(0x51),
    E(0x4D),
    E(0x4B),
    E(0x50),
    E(0x48),
    // Num Lock, Num /, Num *, Num -, Num +, Num Enter
    E(0x45),
    E(0x35),
    N(0x37),
    N(0x4A),
    N(0x4E),
    E(0x1C),
    // Num 1-9, Num 0, Decimal
    N(0x4F),
    N(0x50),
    N(0x51),
    N(0x4B),
    N(0x4C),
    N(0x4D),
    N(0x47),
    N(0x48),
    N(0x49),
    N(0x52),
    N(0x53),
    // App, K45, K56, K14, K107, K131, K132, K133, K150, K151
    E(0x5D),
    N(0x56),
    N(0x73),
    N(0x7D),
    N(0x7E),
    N(0x7B),
    N(0x79),
    N(0x70),
    N(0x71),
    N(0x72),
}};

// Linux key codes whose set-1 scan code is not the key code itself (below 89
// the two agree, which is how the kernel's table was laid out).
constexpr std::array<std::pair<std::uint16_t, Scan>, 26> kMoved = {{
    {69, E(0x45)},  // Num Lock: Windows reports it extended
    {89, N(0x73)},  // Ro (JIS)
    {92, N(0x79)},  // Henkan
    {93, N(0x70)},  // Katakana/Hiragana
    {94, N(0x7B)},  // Muhenkan
    {96, E(0x1C)},  // keypad Enter
    {97, E(0x1D)},  // right Ctrl
    {98, E(0x35)},  // keypad /
    {99, E(0x37)},  // Print Screen (SysRq)
    {100, E(0x38)}, // right Alt
    {102, E(0x47)}, // Home
    {103, E(0x48)}, // Up
    {104, E(0x49)}, // Page Up
    {105, E(0x4B)}, // Left
    {106, E(0x4D)}, // Right
    {107, E(0x4F)}, // End
    {108, E(0x50)}, // Down
    {109, E(0x51)}, // Page Down
    {110, E(0x52)}, // Insert
    {111, E(0x53)}, // Delete
    {119, N(0x45)}, // Pause
    {121, N(0x7E)}, // keypad comma (ABNT)
    {122, N(0x72)}, // Hangul
    {123, N(0x71)}, // Hanja
    {124, N(0x7D)}, // Yen
    {125, E(0x5B)}, // left Windows
}};

// Keys after the kernel's first block that Windows also knows.
constexpr std::array<std::pair<std::uint16_t, Scan>, 2> kLate = {{
    {126, E(0x5C)}, // right Windows
    {127, E(0x5D)}, // Menu (App)
}};

constexpr unsigned kXKeycodeOffset = 8;
// Right Shift: Windows sets the extended flag on it in its low-level hook.
constexpr std::uint16_t kLinuxRightShift = 54;
constexpr std::uint16_t kLinuxFirstMovedBlock = 89;

std::optional<Scan> ScanOfLinuxKey(unsigned code)
{
    for (const auto &[linux, scan] : kMoved)
        if (linux == code)
            return scan;
    for (const auto &[linux, scan] : kLate)
        if (linux == code)
            return scan;
    if (code == kLinuxRightShift)
        return E(0x36);
    if (code >= 1 && code < kLinuxFirstMovedBlock && code != 84 && code != 85)
        return N(static_cast<std::uint8_t>(code));
    return std::nullopt;
}

} // namespace

std::optional<KeyTriple> TripleOfKey(int index)
{
    if (index < 0 || index >= kCapturableKeys)
        return std::nullopt;
    KeyTriple triple;
    const std::uint16_t vk = keytables::KeyboardKeys()[std::size_t(index)].virtualKey;
    // The keypad's Enter is Windows's Enter key code with the extended flag.
    triple.virtualKey = vk == keytables::kVkNumpadEnter ? 0x0D : vk;
    triple.scanCode = kScans[std::size_t(index)].code;
    triple.extended = kScans[std::size_t(index)].extended;
    return triple;
}

int FindKey(const KeyTriple &key)
{
    for (int i = 0; i < kCapturableKeys; ++i)
        if (kScans[std::size_t(i)].code == key.scanCode &&
            kScans[std::size_t(i)].extended == key.extended)
            return i;
    return -1;
}

std::optional<KeyTriple> FromXKeycode(unsigned xKeycode)
{
    if (xKeycode < kXKeycodeOffset)
        return std::nullopt;
    const std::optional<Scan> scan = ScanOfLinuxKey(xKeycode - kXKeycodeOffset);
    if (!scan)
        return std::nullopt;
    KeyTriple triple;
    triple.scanCode = scan->code;
    triple.extended = scan->extended;
    if (const std::optional<KeyTriple> known = TripleOfKey(FindKey(triple)))
        triple.virtualKey = known->virtualKey;
    return triple;
}

} // namespace scancodes
