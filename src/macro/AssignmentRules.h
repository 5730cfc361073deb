#pragma once

#include "profile/KeyAssignment.h"

#include <cstdint>

// How the key set panel shows a stored assignment and builds one from its
// controls. The panel itself only moves values between these functions and
// its widgets.

namespace assignment {

// Pages of the key set panel.
enum KeyPage : int {
    kPageNone = -1, // the type has no page of its own (DPI shift, office, FN keys...)
    kPageDefault = 0,
    kPageMouseButton = 1,
    kPageSwing = 2,
    kPageWheel = 3,
    kPageDpi = 4,
    kPageRapidFire = 5,
    kPageKeyboardKey = 6,
    kPageMedia = 7,
    kPageSystem = 8,
    kPageMacro = 9,
    kPageGunKey = 10,
    kPageCombination = 11,
};

// The page that shows the key's current assignment. An assignment equal to
// the key's default, or of type 0, shows the default page whatever its type.
KeyPage PageOf(const KeyListEntry &key);

// What the keyboard-key page (or the combination page) shows for a type 0x20
// assignment.
struct KeyboardKeyView
{
    KeyPage page = kPageKeyboardKey;
    std::uint8_t modifiers = 0; // modifier bits, every one kept, each on its side
    int keyIndex = -1;          // entry of the keyboard key table shown, -1: field empty
    int comboItem = -1;         // preset combination selected on page 11, -1: none
    KeyAssignment assignment;   // the assignment as the page now holds it
};

// A preset combination is shown on the combination page (page 11). Anything
// else is the key with its modifiers on the keyboard-key page, all of them
// kept: Ctrl+Shift+X stays Ctrl+Shift+X and a right-hand modifier stays on
// the right, so showing and saving an assignment unchanged gives it back
// unchanged. A usage that no key sends leaves the key field empty.
KeyboardKeyView ShowKeyboardKey(const KeyAssignment &assignment);

// Type 0x20 from the captured key's usage (0: field empty) and modifier bits.
KeyAssignment BuildKeyboardKey(std::uint8_t usage, std::uint8_t modifiers);

// The modifier boxes of the keyboard-key page: box 0 "none", boxes 1-4 Ctrl,
// Shift, Alt and Windows, each standing for its modifier on either side.
inline constexpr int kModifierBoxCount = 5;
bool ModifierBoxChecked(std::uint8_t modifiers, int box);
// The modifiers after the user checked or cleared a box: checking box 0
// clears every modifier; checking box 1-4 adds the left-hand modifier (a
// modifier already held on the right stays as it is); clearing it removes
// the modifier on both sides.
std::uint8_t ToggleModifierBox(std::uint8_t modifiers, int box, bool checked);

// Swing and wheel: delay and speed keep their low four bits (delay in the high
// nibble of parameter 1); the count keeps seven bits.
struct MotionParams
{
    int delay = 0;
    int speed = 0;
    int count = 0;
    bool secondDirection = false;
};
KeyAssignment BuildSwing(const MotionParams &params);
KeyAssignment BuildWheel(const MotionParams &params);
MotionParams ReadSwing(const KeyAssignment &assignment);
MotionParams ReadWheel(const KeyAssignment &assignment);

// Rapid fire: interval and count, each truncated to a byte.
KeyAssignment BuildRapidFire(int interval, int count);

// Macro: the repeat-mode list's fifth item (index 4) repeats a counted number
// of times (type 0x71); items 0-3 are repeat modes (type 0x70). No macro
// selected (macroIndex < 0) or an empty macro list keeps previous.
inline constexpr int kRepeatCountItem = 4;
KeyAssignment BuildMacro(const KeyAssignment &previous, int macroIndex, int macroCount,
                         int repeatItem, int repeatCount);

// True for types 0x70 and 0x71; parameter 1 is then the macro index.
bool IsMacroAssignment(const KeyAssignment &assignment);

// Media keys carry the consumer usage low byte first.
KeyAssignment BuildMedia(std::uint16_t consumerUsage);
std::uint16_t MediaUsage(const KeyAssignment &assignment);

} // namespace assignment
