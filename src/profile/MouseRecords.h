#pragma once

#include <cstdint>
#include <string>

// One DPI stage of the mouse ("DPIStages"."StageDPIs" element). The DPI
// values are the mouse's slider positions, not resolutions.
struct DpiStageRecord
{
    std::uint8_t enabled = 0;    // 0: the mouse skips this stage
    std::uint8_t separateXY = 0; // 1: X and Y resolution set separately
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t red = 0; // indicator colour of the stage
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const DpiStageRecord &) const = default;
};

// Pointer and wheel settings ("SystemStages") and the report rate index
// ("ReportStages"."StageActive").
struct MouseSystemRecord
{
    std::uint16_t doubleClickTime = 0;
    std::uint16_t mouseSpeed = 0;
    std::uint16_t pointerPrecision = 0;
    std::uint16_t scrollPage = 0;
    std::uint16_t wheelScrollLines = 0;
    std::uint16_t reportRate = 0;

    bool operator==(const MouseSystemRecord &) const = default;
};

// One surface correction entry ("CorrectInfo" element).
struct CorrectEntry
{
    std::uint8_t pixThresh = 0;
    std::uint8_t minSq = 0; // minimum surface quality
    std::uint8_t select = 0;
    std::string name;

    bool operator==(const CorrectEntry &) const = default;
};
