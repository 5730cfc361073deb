#pragma once

#include "profile/KeyAssignment.h"

#include <cstdint>

// The keyboard page's 170 key positions. Each position has the key code triple
// the keyboard's factory key table holds for that key; binding finds the
// device slot holding it. Positions 104 and 126 to 169 hold no key.
inline constexpr int kKeyPositionCount = 170;

// Positions below this one can carry a key (the rest are spare page cells).
inline constexpr int kLastKeyPosition = 125;

// The default triple of position p (type 0x20, 0, 0 for "no key"); the key
// index of the result is p.
KeyAssignment DefaultTripleOfPosition(int position);

// False for positions that hold no key: 104 and 126 to 169.
bool PositionHoldsKey(int position);

// A short English label of position p ("Esc", "F1", "Num 7", "K42"), for the
// command line and traces; the page shows translated key names instead.
const char *PositionLabel(int position);
