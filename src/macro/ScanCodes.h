#pragma once

#include "macro/InputEvent.h"

#include <optional>

// Which keyboard key a captured key is: the scan codes and extended flags
// Windows reports for entries 0-112 of the keyboard key table (KeyTables.h),
// and the translation of a Linux key code into that triple.

namespace scancodes {

// Entries 0-112 of the keyboard key table have a scan code; the rest (media,
// system, M1-M5, FN, GM) cannot be captured.
inline constexpr int kCapturableKeys = 113;

// The (scan code, extended flag) of keyboard table entry index; nothing for
// entries that cannot be captured.
std::optional<KeyTriple> TripleOfKey(int index);

// The keyboard table entry a captured key stands for, or -1.
int FindKey(const KeyTriple &key);

// The triple of an X key code (the kernel's evdev key code plus 8, which X
// servers with the evdev or libinput driver and Wayland compositors report).
// Keys without a set-1 scan code give nothing.
std::optional<KeyTriple> FromXKeycode(unsigned xKeycode);

} // namespace scancodes
