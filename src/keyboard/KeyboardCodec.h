#pragma once

#include "keyboard/KeyPositions.h"
#include "profile/KeyAssignment.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The keyboard's payloads: pure functions between bytes and records. The
// device object does the I/O around them.

// A 512-byte key table holds at most this many slots.
inline constexpr int kMaxKeySlots = 170;
inline constexpr int kKeyTableBytes = 512;
inline constexpr std::uint8_t kUnbound = 255;

// Which device key slot and LED slot each page position is bound to.
struct KeyboardBinding
{
    std::array<std::uint8_t, kKeyPositionCount> slot;
    std::array<std::uint8_t, kKeyPositionCount> led;

    KeyboardBinding()
    {
        slot.fill(kUnbound);
        led.fill(kUnbound);
    }

    // The position bound to device slot k, or -1.
    int PositionOfSlot(int k) const;
};

// Binds every position that holds a key to the first of the keyCount slots of
// keyTable (3 bytes a slot) holding its default triple, and gives it the LED
// slot byte k of ledTable names. LED slot numbers not below keyCount would
// point past the colour and stream buffers: such a position keeps its key
// slot but gets no LED.
KeyboardBinding BindPositions(std::span<const std::uint8_t> keyTable, int keyCount,
                              std::span<const std::uint8_t> ledTable);

// A key table ready for command 0x09 and the macros it refers to.
struct KeyTableBuild
{
    std::vector<std::uint8_t> bytes;   // 3 × key count
    std::vector<int> usedMacros;       // U: macro entry numbers in image order
    std::vector<KeyListEntry> keyList; // the list with repaired entries
    bool keyListChanged = false;       // some entry fell back to its default
};

// Builds the key table from the table read at connection and the profile's
// key list: macro keys are renumbered to their place in U; a macro number not
// below macroCount (the macro is gone) falls back to the key's default. When
// macrosDelivered is false (the macro image could not be written), every
// macro key falls back to its default, so the keyboard never runs a macro it
// did not receive.
KeyTableBuild BuildKeyTable(std::span<const std::uint8_t> baseTable, int keyCount,
                            const KeyboardBinding &binding, std::vector<KeyListEntry> keyList,
                            int macroCount, bool macrosDelivered = true);

// U alone, in the same order BuildKeyTable places the macros.
std::vector<int> UsedMacros(const KeyboardBinding &binding,
                            const std::vector<KeyListEntry> &keyList, int macroCount);

// Settings record 0x05/0x06 (26 bytes).
struct KeyboardSettingsRecord
{
    std::uint8_t recordNumber = 0;
    std::uint8_t modeCode = 0;
    std::uint8_t brightness = 0;
    std::uint8_t speed = 0; // as the user sees it; stored inverted (4 - speed)
    std::uint8_t direction = 0;
    std::uint8_t multiColor = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t zzccLedMode = 0;
    std::uint8_t wLock = 0;
    std::uint8_t sixKey = 0;
    std::uint8_t winLock = 0;
    std::uint8_t pollingRate = 0;
    std::uint8_t customGroup = 0;

    std::array<std::uint8_t, 26> ToBytes() const;
    static KeyboardSettingsRecord FromBytes(std::span<const std::uint8_t, 26> bytes);
    bool operator==(const KeyboardSettingsRecord &) const = default;
};

// The mode code the keyboard stores for an effect number: the effect's entry
// in the mode code list ("value" of the mode list), the effect number itself
// when the list has no entry for it, and 0xFE for the effects the program
// draws itself (codes 29 and 30).
inline constexpr std::uint8_t kProgramDrivenMode = 0xFE;
std::uint8_t ModeCodeOfEffect(int effect, std::span<const int> modeCodes);

// Back from a stored code: its index in the mode code list, the code itself
// when the list lacks it, and currentEffect for 0xFE.
int EffectOfModeCode(std::uint8_t code, std::span<const int> modeCodes, int currentEffect);

// An RGB colour of a key position.
struct KeyColour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const KeyColour &) const = default;
};

// A custom colour group for command 0x0B: each bound position's colour at its
// LED slot, 3 × key count bytes. With levels given, each channel is first
// multiplied by the position's level and divided by 256.
std::vector<std::uint8_t> BuildColourGroup(const KeyboardBinding &binding, int keyCount,
                                           std::span<const KeyColour, kKeyPositionCount> colours,
                                           std::span<const std::uint8_t> levels = {});

// A group read with command 0x0A back into per-position colours (unbound
// positions get black).
std::array<KeyColour, kKeyPositionCount>
ReadColourGroup(const KeyboardBinding &binding, int keyCount, std::span<const std::uint8_t> bytes);

// The light stream frame (command 0x12): for each LED slot the colour of the
// position bound to it, scaled by its level / 256. zones holds the packed zone
// state of the 170 positions (R | G << 8 | B << 16 | level << 24).
std::vector<std::uint8_t> BuildLightStream(const KeyboardBinding &binding, int keyCount,
                                           std::span<const std::uint32_t> zones);

// A code the keyboard sends on its notification interface.
struct KeyboardNotification
{
    enum class Kind { Ignored, ReadSettings, ReloadAndReadSettings, ActiveRecord, KeyDown, KeyUp };
    Kind kind = Kind::Ignored;
    int value = 0; // record number or device key slot
};
KeyboardNotification DecodeKeyboardNotification(std::uint16_t code);
