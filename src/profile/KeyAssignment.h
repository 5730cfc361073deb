#pragma once

#include <cstdint>

// What a button of the mouse or a key of the keyboard does: a function type
// and two parameters. The key index is the button's position in the device's
// key list; it is not part of the packed value.
struct KeyAssignment
{
    std::uint16_t keyIndex = 0;
    std::uint8_t type = 0;
    std::uint8_t param1 = 0;
    std::uint8_t param2 = 0;

    // The profile's packed form: type in bits 16-23, parameter 1 in bits
    // 8-15, parameter 2 in bits 0-7.
    std::uint32_t Pack() const
    {
        return (std::uint32_t{type} << 16) | (std::uint32_t{param1} << 8) | param2;
    }

    // Bits above 23 of value are ignored.
    static KeyAssignment Unpack(std::uint32_t value, std::uint16_t keyIndex)
    {
        KeyAssignment a;
        a.keyIndex = keyIndex;
        a.type = static_cast<std::uint8_t>(value >> 16);
        a.param1 = static_cast<std::uint8_t>(value >> 8);
        a.param2 = static_cast<std::uint8_t>(value);
        return a;
    }

    // Same function: type and both parameters equal (the key index does not
    // count).
    bool SameFunction(const KeyAssignment &other) const
    {
        return type == other.type && param1 == other.param1 && param2 == other.param2;
    }

    bool operator==(const KeyAssignment &) const = default;
};

// One button or key of a profile: what it does now and what it is reset to.
struct KeyListEntry
{
    KeyAssignment current;
    KeyAssignment defaultAssignment;

    bool operator==(const KeyListEntry &) const = default;
};
