/*
 * Holds the fixed key and choice tables, built at compile time, and the lookups over them. kKeys
 * pairs each keyboard key's capture code with the type and two parameters that make a button send
 * it, and with its caption name key. kNames extends those captions with one more name and the
 * mouse button names. The choice lists give each panel item its type and parameters. Every lookup
 * scans linearly and returns the index of the first match or -1, so the order of entries decides
 * which of two equal entries is found.
 */
#include "macro/KeyTables.h"

#include <array>

namespace keytables {

namespace {

constexpr std::uint8_t K = kFnKeyboardKey;
constexpr std::uint8_t M = kFnMedia;

// A consumer-control key: the usage's low byte is parameter 1, its high byte
// parameter 2.
constexpr KeyTableEntry Media(std::uint16_t vk, std::uint16_t usage, const char *name)
{
    // Example: usage 0x0192 gives parameter 1 0x92 and parameter 2 0x01. FindKeyByUsage never
    // returns these rows because their type is kFnMedia.
    return {vk, M, static_cast<std::uint8_t>(usage & 0xFF), static_cast<std::uint8_t>(usage >> 8),
            name};
}

// The 142 initialisers fill the array exactly. An extra row fails to compile, and a missing one
// would leave a zero entry with a null nameKey that MakeNameList copies and FindKeyByNameKey
// compares against. Keyboard-key rows of modifiers carry their bit in parameter 1 and 0 in
// parameter 2; the other keyboard-key rows carry 0 and a usage. The recorder and EventCaptionKey
// tell the two kinds apart by this. 0xBF appears twice, so a capture of it finds keyboard_key_/
// and never keyboard_key_K42.
constexpr std::array<KeyTableEntry, kKeyboardKeyCount> kKeys = {{
    // Modifiers alone.
    {0xA2, K, kModLeftCtrl, 0, "keyboard_key_LCtrl"},
    {0xA0, K, kModLeftShift, 0, "keyboard_key_LShift"},
    {0xA4, K, kModLeftAlt, 0, "keyboard_key_LAlt"},
    {0x5B, K, kModLeftWin, 0, "keyboard_key_LWin"},
    {0xA3, K, kModRightCtrl, 0, "keyboard_key_RCtrl"},
    {0xA1, K, kModRightShift, 0, "keyboard_key_RShift"},
    {0xA5, K, kModRightAlt, 0, "keyboard_key_RAlt"},
    {0x5C, K, kModRightWin, 0, "keyboard_key_RWin"},
    // Letters.
    {0x41, K, 0, 0x04, "keyboard_key_A"},
    {0x42, K, 0, 0x05, "keyboard_key_B"},
    {0x43, K, 0, 0x06, "keyboard_key_C"},
    {0x44, K, 0, 0x07, "keyboard_key_D"},
    {0x45, K, 0, 0x08, "keyboard_key_E"},
    {0x46, K, 0, 0x09, "keyboard_key_F"},
    {0x47, K, 0, 0x0A, "keyboard_key_G"},
    {0x48, K, 0, 0x0B, "keyboard_key_H"},
    {0x49, K, 0, 0x0C, "keyboard_key_I"},
    {0x4A, K, 0, 0x0D, "keyboard_key_J"},
    {0x4B, K, 0, 0x0E, "keyboard_key_K"},
    {0x4C, K, 0, 0x0F, "keyboard_key_L"},
    {0x4D, K, 0, 0x10, "keyboard_key_M"},
    {0x4E, K, 0, 0x11, "keyboard_key_N"},
    {0x4F, K, 0, 0x12, "keyboard_key_O"},
    {0x50, K, 0, 0x13, "keyboard_key_P"},
    {0x51, K, 0, 0x14, "keyboard_key_Q"},
    {0x52, K, 0, 0x15, "keyboard_key_R"},
    {0x53, K, 0, 0x16, "keyboard_key_S"},
    {0x54, K, 0, 0x17, "keyboard_key_T"},
    {0x55, K, 0, 0x18, "keyboard_key_U"},
    {0x56, K, 0, 0x19, "keyboard_key_V"},
    {0x57, K, 0, 0x1A, "keyboard_key_W"},
    {0x58, K, 0, 0x1B, "keyboard_key_X"},
    {0x59, K, 0, 0x1C, "keyboard_key_Y"},
    {0x5A, K, 0, 0x1D, "keyboard_key_Z"},
    // Digits of the main block.
    {0x31, K, 0, 0x1E, "keyboard_key_1"},
    {0x32, K, 0, 0x1F, "keyboard_key_2"},
    {0x33, K, 0, 0x20, "keyboard_key_3"},
    {0x34, K, 0, 0x21, "keyboard_key_4"},
    {0x35, K, 0, 0x22, "keyboard_key_5"},
    {0x36, K, 0, 0x23, "keyboard_key_6"},
    {0x37, K, 0, 0x24, "keyboard_key_7"},
    {0x38, K, 0, 0x25, "keyboard_key_8"},
    {0x39, K, 0, 0x26, "keyboard_key_9"},
    {0x30, K, 0, 0x27, "keyboard_key_0"},
    {0x0D, K, 0, 0x28, "keyboard_key_Enter"},
    {0x1B, K, 0, 0x29, "keyboard_key_Esc"},
    {0x08, K, 0, 0x2A, "keyboard_key_BackSpace"},
    {0x09, K, 0, 0x2B, "keyboard_key_Tab"},
    {0x20, K, 0, 0x2C, "keyboard_key_Space"},
    // Punctuation.
    {0xBD, K, 0, 0x2D, "keyboard_key_-"},
    {0xBB, K, 0, 0x2E, "keyboard_key_="},
    {0xDB, K, 0, 0x2F, "keyboard_key_["},
    {0xDD, K, 0, 0x30, "keyboard_key_]"},
    {0xDC, K, 0, 0x31, "keyboard_key_xiegang"},
    {0xBA, K, 0, 0x33, "keyboard_key_;"},
    {0xDE, K, 0, 0x34, "keyboard_key_'"},
    {0xC0, K, 0, 0x35, "keyboard_key_`"},
    {0xBC, K, 0, 0x36, "keyboard_key_<"},
    {0xBE, K, 0, 0x37, "keyboard_key_."},
    {0xBF, K, 0, 0x38, "keyboard_key_/"},
    {0x14, K, 0, 0x39, "keyboard_key_Caplk"},
    // Function keys.
    {0x70, K, 0, 0x3A, "keyboard_key_F1"},
    {0x71, K, 0, 0x3B, "keyboard_key_F2"},
    {0x72, K, 0, 0x3C, "keyboard_key_F3"},
    {0x73, K, 0, 0x3D, "keyboard_key_F4"},
    {0x74, K, 0, 0x3E, "keyboard_key_F5"},
    {0x75, K, 0, 0x3F, "keyboard_key_F6"},
    {0x76, K, 0, 0x40, "keyboard_key_F7"},
    {0x77, K, 0, 0x41, "keyboard_key_F8"},
    {0x78, K, 0, 0x42, "keyboard_key_F9"},
    {0x79, K, 0, 0x43, "keyboard_key_F10"},
    {0x7A, K, 0, 0x44, "keyboard_key_F11"},
    {0x7B, K, 0, 0x45, "keyboard_key_F12"},
    // Editing and navigation block.
    {0x2C, K, 0, 0x46, "keyboard_key_Print Scr"},
    {0x91, K, 0, 0x47, "keyboard_key_Scroll Lock"},
    {0x13, K, 0, 0x48, "keyboard_key_Pause"},
    {0x2D, K, 0, 0x49, "keyboard_key_Insert"},
    {0x24, K, 0, 0x4A, "keyboard_key_Home"},
    {0x21, K, 0, 0x4B, "keyboard_key_Page Up"},
    {0x2E, K, 0, 0x4C, "keyboard_key_Delete"},
    {0x23, K, 0, 0x4D, "keyboard_key_End"},
    {0x22, K, 0, 0x4E, "keyboard_key_Page Down"},
    {0x27, K, 0, 0x4F, "keyboard_key_Right"},
    {0x25, K, 0, 0x50, "keyboard_key_Left"},
    {0x28, K, 0, 0x51, "keyboard_key_Down"},
    {0x26, K, 0, 0x52, "keyboard_key_Up"},
    // Numeric keypad.
    {0x90, K, 0, 0x53, "keyboard_key_Num Lock"},
    {0x6F, K, 0, 0x54, "keyboard_key_Num /"},
    {0x6A, K, 0, 0x55, "keyboard_key_Num *"},
    {0x6D, K, 0, 0x56, "keyboard_key_Num -"},
    {0x6B, K, 0, 0x57, "keyboard_key_Num +"},
    {kVkNumpadEnter, K, 0, 0x58, "keyboard_key_Num Enter"},
    {0x61, K, 0, 0x59, "keyboard_key_Num 1"},
    {0x62, K, 0, 0x5A, "keyboard_key_Num 2"},
    {0x63, K, 0, 0x5B, "keyboard_key_Num 3"},
    {0x64, K, 0, 0x5C, "keyboard_key_Num 4"},
    {0x65, K, 0, 0x5D, "keyboard_key_Num 5"},
    {0x66, K, 0, 0x5E, "keyboard_key_Num 6"},
    {0x67, K, 0, 0x5F, "keyboard_key_Num 7"},
    {0x68, K, 0, 0x60, "keyboard_key_Num 8"},
    {0x69, K, 0, 0x61, "keyboard_key_Num 9"},
    {0x60, K, 0, 0x62, "keyboard_key_Num 0"},
    {0x6E, K, 0, 0x63, "keyboard_key_Decimal"},
    // Application key and the keys of national layouts.
    {0x5D, K, 0, 0x65, "keyboard_key_App"},
    {0xE2, K, 0, 0x64, "keyboard_key_K45"},
    {0xC1, K, 0, 0x87, "keyboard_key_K56"},
    {0xFF, K, 0, 0x89, "keyboard_key_K14"},
    {0xC2, K, 0, 0x85, "keyboard_key_K107"},
    {0xEB, K, 0, 0x8B, "keyboard_key_K131"},
    {0xFF, K, 0, 0x8A, "keyboard_key_K132"},
    {0xFF, K, 0, 0x88, "keyboard_key_K133"},
    {0xE9, K, 0, 0x91, "keyboard_key_K150"},
    {0xFF, K, 0, 0x90, "keyboard_key_K151"},
    {0xBF, K, 0, 0x32, "keyboard_key_K42"},
    // Media and browser keys (consumer control).
    Media(0xB7, 0x0192, "keyboard_key_Launch App2"),
    Media(0xAC, 0x0223, "keyboard_key_Browaer Home"),
    Media(0xB3, 0x00CD, "keyboard_key_Media Play Pause"),
    Media(0xAA, 0x0221, "keyboard_key_Browser Search"),
    Media(0xB4, 0x018A, "keyboard_key_Launch Mail"),
    Media(0xAF, 0x00E9, "keyboard_key_Volume Up"),
    Media(0xAD, 0x00E2, "keyboard_key_Volume Mute"),
    Media(0xB2, 0x00B7, "keyboard_key_Media Stop"),
    Media(0xAE, 0x00EA, "keyboard_key_Volume Down"),
    Media(0xAB, 0x022A, "keyboard_key_Browser Favorites"),
    Media(0xA7, 0x0225, "keyboard_key_Browser ForWard"),
    Media(0xA6, 0x0224, "keyboard_key_Browser Back"),
    Media(0xB1, 0x00B6, "keyboard_key_Media Prev Track"),
    Media(0xB0, 0x00B5, "keyboard_key_Media Next Track"),
    Media(0xB6, 0x0194, "keyboard_key_Computer"),
    Media(0xA8, 0x0227, "keyboard_key_Browser Refresh"),
    Media(0xA9, 0x0226, "wed_stop"),
    Media(0xB5, 0x0183, "keyboard_key_Launch Media Select"),
    // System control.
    {kVkPower, kFnSystem, 0x01, 0, "keyboard_key_Power"},
    {kVkSleep, kFnSystem, 0x02, 0, "keyboard_key_Sleep"},
    {kVkWakeUp, kFnSystem, 0x04, 0, "keyboard_key_Wakeup"},
    // The keyboard's own macro keys and special keys.
    {0, kFnKeyboardMacroKey, 0xA2, 1, "keyboard_key_M1"},
    {0, kFnKeyboardMacroKey, 0xA2, 2, "keyboard_key_M2"},
    {0, kFnKeyboardMacroKey, 0xA2, 3, "keyboard_key_M3"},
    {0, kFnKeyboardMacroKey, 0xA2, 4, "keyboard_key_M4"},
    {0, kFnKeyboardMacroKey, 0xA2, 5, "keyboard_key_M5"},
    {0, kFnSpecial, 0x01, 0, "keyboard_key_FN"},
    {0, kFnSpecial, 0x1B, 0, "keyboard_key_GM"},
}};

// Parallel to kMouseButtons: name i belongs to choice item i, which MouseButtonNameKey relies on.
constexpr std::array<const char *, 5> kMouseButtonNames = {
    "mouse_key_left", "mouse_key_middle", "mouse_key_right", "mouse_key_forward", "mouse_key_back"};

// The result has 148 entries: 0 to 141 are the key names in kKeys order, 142 is
// keyboard_key_COLOR, and 143 to 147 are the mouse button names. A key index is therefore also its
// caption index.
constexpr std::array<const char *, kKeyboardKeyCount + 6> MakeNameList()
{
    std::array<const char *, kKeyboardKeyCount + 6> names{};
    for (int i = 0; i < kKeyboardKeyCount; ++i)
        names[i] = kKeys[i].nameKey;
    names[kKeyboardKeyCount] = "keyboard_key_COLOR";
    for (int i = 0; i < 5; ++i)
        names[kKeyboardKeyCount + 1 + i] = kMouseButtonNames[i];
    return names;
}

constexpr auto kNames = MakeNameList();

// Item order differs from bit order: item 1 is middle (bit 0x04) and item 2 is right (bit 0x02).
// Map a bit through FindChoice rather than using it as an index.
constexpr std::array<ChoiceEntry, 5> kMouseButtons = {{
    {0, kFnMouseButton, kButtonLeft, 0},
    {1, kFnMouseButton, kButtonMiddle, 0},
    {2, kFnMouseButton, kButtonRight, 0},
    {3, kFnMouseButton, kButtonForward, 0},
    {4, kFnMouseButton, kButtonBack, 0},
}};

// Parameter 1 is the item number plus one.
constexpr std::array<ChoiceEntry, 3> kDpi = {{
    {0, kFnDpi, 1, 0},
    {1, kFnDpi, 2, 0},
    {2, kFnDpi, 3, 0},
}};

// Same type and parameters as the three system rows of kKeys.
constexpr std::array<ChoiceEntry, 3> kSystem = {{
    {0, kFnSystem, 0x01, 0}, // power down
    {1, kFnSystem, 0x02, 0}, // sleep
    {2, kFnSystem, 0x04, 0}, // wake up
}};

// Splits the usage the way Media does, e.g. 0x0183 gives 0x83 and 0x01.
constexpr ChoiceEntry MediaChoice(std::uint16_t item, std::uint16_t usage)
{
    return {item, kFnMedia, static_cast<std::uint8_t>(usage & 0xFF),
            static_cast<std::uint8_t>(usage >> 8)};
}

// Holds the same eighteen usages as the media rows of kKeys, but in panel order, so an item number
// is not a key index.
constexpr std::array<ChoiceEntry, 18> kMedia = {{
    MediaChoice(0, 0x0183),  // media player
    MediaChoice(1, 0x00CD),  // play/pause
    MediaChoice(2, 0x00B7),  // stop
    MediaChoice(3, 0x00B6),  // previous track
    MediaChoice(4, 0x00B5),  // next track
    MediaChoice(5, 0x00EA),  // volume down
    MediaChoice(6, 0x00E9),  // volume up
    MediaChoice(7, 0x00E2),  // mute
    MediaChoice(8, 0x0223),  // browser home
    MediaChoice(9, 0x0227),  // refresh
    MediaChoice(10, 0x0226), // browser stop
    MediaChoice(11, 0x0224), // browser back
    MediaChoice(12, 0x0225), // browser forward
    MediaChoice(13, 0x022A), // favourites
    MediaChoice(14, 0x0221), // search
    MediaChoice(15, 0x0194), // my computer
    MediaChoice(16, 0x0192), // calculator
    MediaChoice(17, 0x018A), // mail
}};

// Right Ctrl with O, N, Z, S, C, X, V, F, A, minus and equals.
constexpr std::array<ChoiceEntry, 11> kComboKeys = {{
    {0, K, kModRightCtrl, 0x12},
    {1, K, kModRightCtrl, 0x11},
    {2, K, kModRightCtrl, 0x1D},
    {3, K, kModRightCtrl, 0x16},
    {4, K, kModRightCtrl, 0x06},
    {5, K, kModRightCtrl, 0x1B},
    {6, K, kModRightCtrl, 0x19},
    {7, K, kModRightCtrl, 0x09},
    {8, K, kModRightCtrl, 0x04},
    {9, K, kModRightCtrl, 0x2D},
    {10, K, kModRightCtrl, 0x2E},
}};

} // namespace

// Each accessor returns a view over a namespace-scope constexpr array, so the span stays valid for
// the whole run.
std::span<const KeyTableEntry> KeyboardKeys()
{
    return kKeys;
}
std::span<const char *const> KeyNameList()
{
    return kNames;
}
std::span<const ChoiceEntry> MouseButtonChoices()
{
    return kMouseButtons;
}
std::span<const ChoiceEntry> DpiChoices()
{
    return kDpi;
}
std::span<const ChoiceEntry> SystemChoices()
{
    return kSystem;
}
std::span<const ChoiceEntry> MediaChoices()
{
    return kMedia;
}
std::span<const ChoiceEntry> ComboKeyChoices()
{
    return kComboKeys;
}
std::span<const char *const> MouseButtonNameKeys()
{
    return kMouseButtonNames;
}

int FindKeyByVirtualKey(unsigned virtualKey)
{
    // Several rows hold these codes as placeholders: seven macro and special keys hold 0, four
    // national keys hold 0xFF. Without this check a 0xFF capture would map to keyboard_key_K14.
    if (virtualKey == 0 || virtualKey == 0xFF)
        return -1;
    for (int i = 0; i < kKeyboardKeyCount; ++i) {
        if (kKeys[i].virtualKey == virtualKey)
            return i;
    }
    return -1;
}

int FindKeyByUsage(std::uint8_t modifier, std::uint8_t usage, int first)
{
    // A negative first is read as 0; passing the last index found plus one continues the search.
    // Modifier bits must match exactly: (0x01, 0) finds LCtrl at index 0, but (0x03, 0) finds
    // nothing, because no row carries two bits. Only kFnKeyboardKey rows count, so media, system
    // and macro key rows are never returned.
    for (int i = first < 0 ? 0 : first; i < kKeyboardKeyCount; ++i) {
        const KeyTableEntry &key = kKeys[i];
        if (key.type == kFnKeyboardKey && key.param1 == modifier && key.param2 == usage)
            return i;
    }
    return -1;
}

int FindKeyByNameKey(const std::string &nameKey)
{
    // Exact, case-sensitive comparison. The extra names in KeyNameList (COLOR and the mouse
    // buttons) are not searched and give -1.
    for (int i = 0; i < kKeyboardKeyCount; ++i) {
        if (nameKey == kKeys[i].nameKey)
            return i;
    }
    return -1;
}

int FindChoice(std::span<const ChoiceEntry> table, std::uint8_t param1, std::uint8_t param2)
{
    // Both parameters must match. The result is the position in table, not the id field, though
    // the tables here keep the two equal.
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].param1 == param1 && table[i].param2 == param2)
            return static_cast<int>(i);
    }
    return -1;
}

const char *MouseButtonNameKey(std::uint8_t buttonBit)
{
    // Only a single known bit matches: 0x02 gives item 2, mouse_key_right. A combination such as
    // 0x03, or an unknown bit, gives nullptr.
    const int item = FindChoice(kMouseButtons, buttonBit, 0);
    return item < 0 ? nullptr : kMouseButtonNames[item];
}

} // namespace keytables
