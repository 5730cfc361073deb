#pragma once

#include <cstdint>
#include <span>
#include <string>

// The fixed tables that map the key set panel's choices and the keys captured
// from the keyboard to assignments, with the caption name key of each key.

// Function types of an assignment (the type byte).
enum KeyFunction : std::uint8_t {
    kFnNone = 0x00,
    kFnMouseButton = 0x10,
    kFnSwing = 0x11,
    kFnWheel = 0x12,
    kFnDpi = 0x13,
    kFnRapidFire = 0x14,
    kFnDpiShift = 0x16,
    kFnKeyboardKey = 0x20,
    kFnOffice = 0x22,
    kFnShowWindow = 0x23,
    kFnMedia = 0x30,
    kFnSystem = 0x40,
    kFnMacroRepeatMode = 0x70,
    kFnMacroRepeatCount = 0x71,
    kFnGunKey = 0x72,
    kFnSpecial = 0xA0,
    kFnComboPage = 0xB0,
    kFnKeyboardMacroKey = 0xD0,
};

// Modifier bits of a keyboard-key assignment (parameter 1) and of a modifier
// event in a macro.
enum KeyModifier : std::uint8_t {
    kModLeftCtrl = 0x01,
    kModLeftShift = 0x02,
    kModLeftAlt = 0x04,
    kModLeftWin = 0x08,
    kModRightCtrl = 0x10,
    kModRightShift = 0x20,
    kModRightAlt = 0x40,
    kModRightWin = 0x80,
};

// Mouse button bits (mouse-button assignments and macro events).
enum MouseButtonBit : std::uint8_t {
    kButtonLeft = 0x01,
    kButtonRight = 0x02,
    kButtonMiddle = 0x04,
    kButtonBack = 0x08,
    kButtonForward = 0x10,
};

// One key the keyboard can send: the Windows virtual-key code a capture
// reports for it, the assignment that makes a button send it, and the name
// key of its caption in the language file.
struct KeyTableEntry
{
    std::uint16_t virtualKey; // 0: none; 0xFF: no code of its own
    std::uint8_t type;
    std::uint8_t param1;
    std::uint8_t param2;
    const char *nameKey;
};

// One item of a choice list of the key set panel: item i selects entry i.
struct ChoiceEntry
{
    std::uint16_t id;
    std::uint8_t type;
    std::uint8_t param1;
    std::uint8_t param2;
};

namespace keytables {

inline constexpr int kKeyboardKeyCount = 142;

// Virtual-key codes the program gives keys that Windows does not tell apart
// or has no code for.
inline constexpr std::uint16_t kVkNumpadEnter = 0x101;
inline constexpr std::uint16_t kVkPower = 0x103;
inline constexpr std::uint16_t kVkSleep = 0x104;
inline constexpr std::uint16_t kVkWakeUp = 0x105;

// The 142 keyboard keys in table order.
std::span<const KeyTableEntry> KeyboardKeys();

// All caption name keys: the 142 keys' names, then "keyboard_key_COLOR" and
// the five mouse button names.
std::span<const char *const> KeyNameList();

// Choice lists, in panel order.
std::span<const ChoiceEntry> MouseButtonChoices(); // "keyset_mousekey_combo"
std::span<const ChoiceEntry> DpiChoices();         // "keyset_mousedpi_combo"
std::span<const ChoiceEntry> SystemChoices();      // "keyset_system_combo"
std::span<const ChoiceEntry> MediaChoices();       // "keyset_media_combo"
std::span<const ChoiceEntry> ComboKeyChoices();    // "keyset_combokey_combo"

// Name keys of the mouse button choices, parallel to MouseButtonChoices().
std::span<const char *const> MouseButtonNameKeys();

// The keyboard key a captured virtual-key code stands for, or -1. Codes 0 and
// 0xFF name no key; where two keys share a code the first one is found.
int FindKeyByVirtualKey(unsigned virtualKey);

// The first key of the table, from index first on, that sends the keyboard
// usage with exactly the given modifier bits (a keyboard-key assignment), or -1.
int FindKeyByUsage(std::uint8_t modifier, std::uint8_t usage, int first = 0);

// The key whose caption has this name key, or -1.
int FindKeyByNameKey(const std::string &nameKey);

// The item of a choice list whose parameters are (param1, param2), or -1.
int FindChoice(std::span<const ChoiceEntry> table, std::uint8_t param1, std::uint8_t param2);

// Caption name key of a mouse button bit, or nullptr.
const char *MouseButtonNameKey(std::uint8_t buttonBit);

} // namespace keytables
