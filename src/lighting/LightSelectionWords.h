#pragma once

#include "profile/LightRecords.h"

#include <cstdint>

// The lighting selection as it travels between device, lighting panel and
// profile: three 32-bit words and one 16-bit word, least significant byte
// first.
//   word 1: effect | brightness << 8 | speed << 16 | direction << 24
//   word 2: colour cycling | red << 8 | green << 16 | blue << 24
//   word 3: the three device bytes | board mode << 24
//   word 4: custom group | old mode << 8
struct LightSelectionWords
{
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 0;
    std::uint16_t word4 = 0;

    bool operator==(const LightSelectionWords &) const = default;
};

LightSelectionWords PackLightSelection(const LightInfoRecord &record);
LightInfoRecord UnpackLightSelection(const LightSelectionWords &words);
