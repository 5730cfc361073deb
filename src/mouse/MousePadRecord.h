#pragma once

#include "profile/LightRecords.h"

#include <array>
#include <cstdint>
#include <span>

// The mousepad's settings record: 21 bytes written, 26 read. Bytes 1-8 hold
// the lighting (effect code, brightness, speed inverted, direction, colour
// cycling, red, green, blue); byte 0 and bytes 9-20 belong to the mousepad and
// are written back as they were read.
class CMousePadRecord
{
public:
    static constexpr std::size_t kWriteSize = 21;
    static constexpr std::size_t kReadSize = 26;
    static constexpr int kLastEffectNumber = 8; // numbers above count as 0
    static constexpr int kWriteStride = 64;     // record a is written at a × 64
    static constexpr int kReadStride = 26;      // record r is read at r × 26

    using Bytes = std::array<std::uint8_t, kWriteSize>;

    // Puts a lighting selection into bytes 1-8 (what loading a profile does).
    void TakeSelection(const LightInfoRecord &selection, std::span<const int> effectCodes);

    // The record to write: the copy kept, with the selection's effect,
    // brightness, speed, colour cycling and colour; the direction stays as
    // read back.
    Bytes Encode(const LightInfoRecord &selection, std::span<const int> effectCodes) const;

    // Takes bytes 0-20 of a record read back and turns its lighting into a
    // selection (effect number, brightness, speed, colour cycling, colour);
    // the direction stays in the record and the other fields of selection are
    // left as they were. False and nothing taken when read is shorter than
    // the record.
    bool Decode(std::span<const std::uint8_t> read, std::span<const int> effectCodes,
                LightInfoRecord &selection);

    const Bytes &Current() const { return m_bytes; }

private:
    Bytes m_bytes{};
};
