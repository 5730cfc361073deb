#pragma once

#include <cstdint>

// One key or mouse button event taken from live input (the desktop or the
// program's own window), already in the form the macro files and the key
// tables speak: a key is the triple Windows reports for it in a low-level
// hook (virtual-key code, set-1 scan code, extended flag), a button is its
// button bit.

// A key as Windows identifies it. Keys are told apart by (scan code,
// extended flag); the virtual-key code is carried along for completeness.
struct KeyTriple
{
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    bool extended = false;

    bool SameKey(const KeyTriple &other) const
    {
        return scanCode == other.scanCode && extended == other.extended;
    }
    bool operator==(const KeyTriple &) const = default;
};

struct InputEvent
{
    enum class Kind { Key, Button };

    Kind kind = Kind::Key;
    bool down = true;
    KeyTriple key;           // Kind::Key
    std::uint8_t button = 0; // Kind::Button: a MouseButtonBit (KeyTables.h)
    // Where the pointer was, in screen pixels (buttons only).
    bool hasPosition = false;
    int x = 0;
    int y = 0;
    // When it happened, in milliseconds of the source's clock (wraps at 2^32).
    std::uint32_t timeMs = 0;
};
