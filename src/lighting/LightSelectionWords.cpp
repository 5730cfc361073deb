/*
 * Packs the selection record's fields into the four words and reads them back, one byte per field,
 * byte 0 the lowest.
 */
#include "lighting/LightSelectionWords.h"

namespace {

constexpr std::uint32_t Word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    return std::uint32_t(b0) | std::uint32_t(b1) << 8 | std::uint32_t(b2) << 16 |
           std::uint32_t(b3) << 24;
}

constexpr std::uint8_t Byte(std::uint32_t word, int index)
{
    // Truncation to 8 bits drops the bytes above the wanted one, e.g. Byte(0x11223344, 1) is 0x33.
    return std::uint8_t(word >> (8 * index));
}

} // namespace

LightSelectionWords PackLightSelection(const LightInfoRecord &r)
{
    LightSelectionWords words;
    words.word1 = Word(r.selectItem, r.light, r.speed, r.fx);
    words.word2 = Word(r.multiColor, r.red, r.green, r.blue);
    words.word3 = Word(r.device[0], r.device[1], r.device[2], r.zzccLedMode);
    // The cast keeps only the low 16 bits: custom group in byte 0, old mode in byte 1.
    words.word4 = std::uint16_t(r.customGroup | r.oldLedMode << 8);
    return words;
}

LightInfoRecord UnpackLightSelection(const LightSelectionWords &w)
{
    LightInfoRecord r;
    r.selectItem = Byte(w.word1, 0);
    r.light = Byte(w.word1, 1);
    r.speed = Byte(w.word1, 2);
    r.fx = Byte(w.word1, 3);
    r.multiColor = Byte(w.word2, 0);
    r.red = Byte(w.word2, 1);
    r.green = Byte(w.word2, 2);
    r.blue = Byte(w.word2, 3);
    r.device[0] = Byte(w.word3, 0);
    r.device[1] = Byte(w.word3, 1);
    r.device[2] = Byte(w.word3, 2);
    r.zzccLedMode = Byte(w.word3, 3);
    r.customGroup = Byte(w.word4, 0);
    r.oldLedMode = Byte(w.word4, 1);
    return r;
}
