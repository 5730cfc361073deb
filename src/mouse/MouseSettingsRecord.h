#pragma once

#include "profile/LightRecords.h"
#include "profile/MouseRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The mouse's settings record: lighting, report rate, DPI stages, screen size
// and surface correction. The program writes 66 bytes of record 0; the mouse
// answers a read with 71 (bytes 66-70 are its own and are not interpreted).
// Record r lies at r × 128 in the settings area, whose byte 0 is the number
// of the active record.
struct MouseSettingsRecord
{
    static constexpr std::size_t kWriteSize = 66;
    static constexpr std::size_t kReadSize = 71;
    static constexpr int kRecordStride = 128;
    static constexpr int kStageCount = 5;
    static constexpr int kLastEffectNumber = 9; // numbers above count as 0

    using Written = std::array<std::uint8_t, kWriteSize>;

    // What goes into a record.
    struct Input
    {
        std::uint8_t recordNumber = 0;
        LightInfoRecord light;
        std::vector<int> effectCodes;
        std::uint16_t reportRate = 0;
        int activeStage = 0;
        std::vector<DpiStageRecord> stages; // at most five are written
        std::uint8_t callerValue = 1;
        std::uint16_t screenWidth = 0;
        std::uint16_t screenHeight = 0;
        std::vector<CorrectEntry> corrections; // the first selected one is written
    };

    static Written Encode(const Input &in);

    // What a record read back tells the program.
    struct Readback
    {
        std::uint8_t effectNumber = 0; // through the effect code list
        std::uint8_t brightness = 0;
        std::uint8_t speed = 0; // already turned back (4 - byte 3)
        std::uint8_t multiColor = 0;
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        std::uint8_t activeStage = 0;

        // The lighting fields put into a selection; the direction and the
        // other fields of selection stay as they were.
        void ApplyTo(LightInfoRecord &selection) const;
    };

    // Nothing when record is shorter than the 71 bytes of a read.
    static std::optional<Readback> Decode(std::span<const std::uint8_t> record,
                                          std::span<const int> effectCodes);
};
