#pragma once

#include <cstdint>
#include <span>

// The device's settings record carries an effect code; the program counts
// effects by number. The family's effect code list (the "value" of each
// built-in effect) maps one to the other.
namespace effectcodes {

// Code for an effect number; numbers above lastNumber count as 0. A number
// the list does not reach is sent as it is.
inline std::uint8_t ToCode(std::span<const int> codes, int number, int lastNumber)
{
    if (number < 0 || number > lastNumber)
        number = 0;
    if (std::size_t(number) < codes.size())
        return static_cast<std::uint8_t>(codes[number]);
    return static_cast<std::uint8_t>(number);
}

// Effect number for a code read back: its place in the list, or the code
// itself when the list does not hold it.
inline std::uint8_t ToNumber(std::span<const int> codes, std::uint8_t code)
{
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code)
            return static_cast<std::uint8_t>(i);
    }
    return code;
}

// The speed index is stored inverted (4 fastest in the profile, 0 in the
// record); a byte beyond 4 reads as the slowest speed.
inline std::uint8_t InvertSpeed(std::uint8_t value)
{
    return value > 4 ? 0 : 4 - value;
}

} // namespace effectcodes
