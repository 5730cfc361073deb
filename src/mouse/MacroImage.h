#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The block in which macros (and the mouse's shooting patterns) reach the
// device:
//   0   signature 0x55AA, little-endian (0xAA, 0x55)
//   2   total length, little-endian
//   4   record count n, little-endian
//   6   ten reserved bytes, 0
//   16  n record offsets from the start of the block, little-endian
//   then the n records without gaps: event count (2 bytes, little-endian),
//   2 reserved bytes, then 4 bytes per event (delay low, delay high, type
//   with bit 7 set for "down", button).
class CMacroImage
{
public:
    using Event = std::array<std::uint8_t, 4>;
    using Record = std::vector<Event>;

    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::size_t kMaxLength = 0xFFFF; // the length field is 16 bits

    // 16 + 6n + 4 × (all events).
    static std::size_t Length(std::span<const Record> records);

    // The image; empty when it would be longer than the length field can say
    // (or a record holds more events than its count field can).
    static std::vector<std::uint8_t> Build(std::span<const Record> records);
};
