#pragma once

#include "macro/InputEvent.h"

#include <cstdint>

// The key field of the key set panel while it captures: what the pressed
// keys make of the assignment's modifiers and key.
//
// A modifier pressed while no other modifier is held starts a new chord (that
// modifier alone, the key field cleared); one pressed while others are held
// joins them, so Ctrl, Shift, X gives Ctrl+Shift+X. Right-hand modifiers keep
// their side. Any other key becomes the key, with the modifiers held at that
// moment, or with the modifier boxes as they stand when none is held.
// Releases change nothing but what is held, so letting go of Ctrl after X
// keeps Ctrl+X. Keys that are not in the keyboard key table are ignored.
class CKeyCapture
{
public:
    // Starts from what the page shows: the modifier bits and the key (an
    // entry of the keyboard key table, -1 for an empty field).
    void Start(std::uint8_t modifiers, int keyIndex);
    // True when the event changed the modifiers or the key.
    bool Feed(const InputEvent &event);

    std::uint8_t Modifiers() const { return m_modifiers; }
    int KeyIndex() const { return m_keyIndex; }

private:
    std::uint8_t m_modifiers = 0;
    int m_keyIndex = -1;
    std::uint8_t m_held = 0; // modifier bits held down now
};
