#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What the mouse tells about itself in its 34-byte information block, and the
// DPI scale that follows from it. A DPI stage stores a slider position, not a
// resolution: the mouse adds a fixed step per position above its lowest
// resolution. One sensor (code 0x3325) switches to 200 DPI per position above
// position 48.
struct MouseInfo
{
    static constexpr std::size_t kBlockSize = 34;
    static constexpr int kMaxKeyTable = 512; // bytes the key table may take
    static constexpr std::uint16_t kTwoRangeSensor = 0x3325;
    static constexpr int kTwoRangeFirstPosition = 48;
    static constexpr int kTwoRangeStep = 200;

    std::uint8_t keyCount = 0;   // device key slots; the key table is 3 bytes each
    std::uint8_t macroUnits = 0; // macro memory in units of 128 bytes
    std::uint16_t sensorCode = 0;
    std::uint8_t dpiStep = 0; // resolution added per slider position
    std::uint16_t highestPosition = 0;
    std::uint16_t lowestDpi = 0; // resolution at slider position 0

    // Reads the bytes the mouse uses; nothing when the block is short.
    static std::optional<MouseInfo> Decode(std::span<const std::uint8_t> block);

    // 3 × key count, or 0 when that exceeds the 512 bytes a table may take
    // (the block is then not usable for the key table).
    int KeyTableLength() const;
    int MacroCapacity() const { return macroUnits * 128; }

    // Resolution shown for a slider position.
    int PositionToDpi(int position) const;

    // Slider position for a typed resolution: below the lowest counts as the
    // lowest; a step of 0 gives position 0; the result never exceeds the
    // highest position the mouse reports (when it reports one).
    int DpiToPosition(int dpi) const;

    // Same for the text of a DPI edit field: an empty or non-numeric text
    // counts as 0.
    int DpiTextToPosition(const std::string &text) const;

    // Largest value the DPI edit fields accept.
    int MaxEditDpi() const { return highestPosition * dpiStep; }

    bool operator==(const MouseInfo &) const = default;
};
