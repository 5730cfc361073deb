/*
 * Decodes the information block and converts between slider positions and resolutions, with the
 * two-range sensor switching to 200 DPI steps past position 48.
 */
#include "mouse/MouseInfo.h"

#include <algorithm>
#include <charconv>
#include <limits>

std::optional<MouseInfo> MouseInfo::Decode(std::span<const std::uint8_t> block)
{
    // Only bytes 5 to 15 are used; multi-byte fields are little-endian.
    if (block.size() < 16)
        return std::nullopt;
    MouseInfo info;
    info.keyCount = block[5];
    info.macroUnits = block[6];
    info.sensorCode = static_cast<std::uint16_t>(block[9] | (block[10] << 8));
    info.dpiStep = block[11];
    info.highestPosition = static_cast<std::uint16_t>(block[12] | (block[13] << 8));
    info.lowestDpi = static_cast<std::uint16_t>(block[14] | (block[15] << 8));
    return info;
}

int MouseInfo::KeyTableLength() const
{
    const int length = keyCount * 3;
    return length > kMaxKeyTable ? 0 : length;
}

int MouseInfo::PositionToDpi(int position) const
{
    position = std::max(position, 0);
    // With lowest 200 and step 100, position 10 gives 1200; on the two-range sensor position 50
    // gives 200 + 4800 + 400 = 5400.
    if (sensorCode == kTwoRangeSensor && position > kTwoRangeFirstPosition)
        return lowestDpi + kTwoRangeFirstPosition * dpiStep +
               (position - kTwoRangeFirstPosition) * kTwoRangeStep;
    return position * dpiStep + lowestDpi;
}

int MouseInfo::DpiToPosition(int dpi) const
{
    if (dpiStep == 0)
        return 0;
    dpi = std::max(dpi, static_cast<int>(lowestDpi));
    int position;
    // The 200-per-position range of the two-range sensor begins where
    // position 48 lies on the normal scale (5000 DPI on the real sensor:
    // lowest 200, step 100).
    const int rangeStart = lowestDpi + kTwoRangeFirstPosition * dpiStep;
    // Rounds down: on that scale 5450 DPI gives 48 + 450 / 200 = 50.
    if (sensorCode == kTwoRangeSensor && dpi > rangeStart)
        position = kTwoRangeFirstPosition + (dpi - rangeStart) / kTwoRangeStep;
    else
        position = (dpi - lowestDpi) / dpiStep;
    if (highestPosition > 0)
        position = std::min(position, static_cast<int>(highestPosition));
    return std::min(position, 0xFFFF);
}

int MouseInfo::DpiTextToPosition(const std::string &text) const
{
    int value = 0;
    const char *first = text.data();
    const char *last = text.data() + text.size();
    while (first != last && *first == ' ')
        ++first;
    // Leading spaces are skipped and text after the digits is ignored, so "1600dpi" reads as 1600;
    // overflow becomes 0 when negative, else the largest int, which the highest position then
    // caps.
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range)
        value = (first != last && *first == '-') ? 0 : std::numeric_limits<int>::max();
    else if (result.ec != std::errc())
        value = 0;
    return DpiToPosition(value);
}
