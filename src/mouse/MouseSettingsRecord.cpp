/*
 * Builds the 66-byte settings record from an Input and reads the lighting and active stage back
 * from a 71-byte read. Encode starts from a zeroed array, so bytes 9, 10 and 13 are always 0, as
 * are the blocks of stages not supplied and bytes 64-65 when no correction is selected. Decode
 * takes only the lighting and byte 12, and ApplyTo copies that lighting into a selection.
 */
#include "mouse/MouseSettingsRecord.h"

#include "lighting/EffectCodes.h"

#include <algorithm>

MouseSettingsRecord::Written MouseSettingsRecord::Encode(const Input &in)
{
    Written b{};
    b[0] = in.recordNumber;
    // Effect numbers above 9 are written as the code for number 0.
    b[1] = effectcodes::ToCode(in.effectCodes, in.light.selectItem, kLastEffectNumber);
    b[2] = in.light.light;
    b[3] = effectcodes::InvertSpeed(in.light.speed);
    b[4] = in.light.fx;
    b[5] = in.light.multiColor;
    b[6] = in.light.red;
    b[7] = in.light.green;
    b[8] = in.light.blue;
    // Only the low byte of the report rate is written.
    b[11] = static_cast<std::uint8_t>(in.reportRate);
    b[12] = static_cast<std::uint8_t>(in.activeStage);
    const int stages = std::min<int>(kStageCount, static_cast<int>(in.stages.size()));
    for (int i = 0; i < stages; ++i) {
        const DpiStageRecord &s = in.stages[i];
        // Stage i takes 9 bytes from 14 + 9i, with x and y stored low byte first. For example,
        // stage 0 takes bytes 14-22 and stage 4 takes bytes 50-58, just below byte 59.
        std::uint8_t *p = b.data() + 14 + 9 * i;
        p[0] = s.enabled;
        p[1] = s.separateXY;
        p[2] = static_cast<std::uint8_t>(s.x);
        p[3] = static_cast<std::uint8_t>(s.x >> 8);
        p[4] = static_cast<std::uint8_t>(s.y);
        p[5] = static_cast<std::uint8_t>(s.y >> 8);
        p[6] = s.red;
        p[7] = s.green;
        p[8] = s.blue;
    }
    b[59] = in.callerValue;
    b[60] = static_cast<std::uint8_t>(in.screenWidth);
    b[61] = static_cast<std::uint8_t>(in.screenWidth >> 8);
    b[62] = static_cast<std::uint8_t>(in.screenHeight);
    b[63] = static_cast<std::uint8_t>(in.screenHeight >> 8);
    // Only the first entry with select non-zero is written. With none selected, bytes 64-65 stay
    // 0.
    const auto selected = std::find_if(in.corrections.begin(), in.corrections.end(),
                                       [](const CorrectEntry &c) { return c.select != 0; });
    if (selected != in.corrections.end()) {
        b[64] = selected->minSq;
        b[65] = selected->pixThresh;
    }
    return b;
}

std::optional<MouseSettingsRecord::Readback>
MouseSettingsRecord::Decode(std::span<const std::uint8_t> record, std::span<const int> effectCodes)
{
    // The check is against the full 71-byte read, even though only bytes up to 12 are used.
    if (record.size() < kReadSize)
        return std::nullopt;
    Readback r;
    r.effectNumber = effectcodes::ToNumber(effectCodes, record[1]);
    r.brightness = record[2];
    // This undoes the inversion Encode applied to byte 3.
    r.speed = effectcodes::InvertSpeed(record[3]);
    r.multiColor = record[5];
    r.red = record[6];
    r.green = record[7];
    r.blue = record[8];
    r.activeStage = record[12];
    return r;
}

void MouseSettingsRecord::Readback::ApplyTo(LightInfoRecord &selection) const
{
    selection.selectItem = effectNumber;
    selection.light = brightness;
    selection.speed = speed;
    selection.multiColor = multiColor;
    selection.red = red;
    selection.green = green;
    selection.blue = blue;
}
