#pragma once

#include "profile/LightRecords.h"

#include <array>
#include <cstdint>
#include <span>

// The headset's settings record: 21 bytes written at record × 64, 26 read at
// record × 26. Byte 0 is the record number, bytes 1-8 the lighting (mode
// code, brightness, speed stored as 4 - speed, direction, colour cycling,
// red, green, blue); bytes 9-20 belong to the headset and go back as they
// were last read.
class CHeadsetRecord
{
public:
    static constexpr std::size_t kWriteSize = 21;
    static constexpr std::size_t kReadSize = 26;
    static constexpr int kWriteStride = 64;
    static constexpr int kReadStride = 26;

    using Bytes = std::array<std::uint8_t, kWriteSize>;

    // The record to write for record number and the selection; effect
    // numbers become mode codes through the effect code list.
    Bytes Encode(int record, const LightInfoRecord &selection,
                 std::span<const int> effectCodes) const;

    // Takes bytes 0-20 of a record read back and its lighting into selection
    // (the other fields of selection stay). False and nothing taken when
    // read is shorter than a record.
    bool Decode(std::span<const std::uint8_t> read, std::span<const int> effectCodes,
                LightInfoRecord &selection);

    const Bytes &Current() const { return m_bytes; }

private:
    Bytes m_bytes{};
};
