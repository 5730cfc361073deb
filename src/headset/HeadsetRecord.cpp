/*
 * Converts between the headset's settings record and a lighting selection. Decode keeps bytes 0-20
 * of the last read as m_bytes, and Encode starts from that copy, replacing only the record number
 * and the eight lighting bytes. Mode codes and numbers go through the effect code list.
 */
#include "headset/HeadsetRecord.h"

#include "lighting/EffectCodes.h"

#include <algorithm>

namespace {
// Numbers past the list go out as they are (the custom lights).
constexpr int kAnyNumber = 255;
} // namespace

CHeadsetRecord::Bytes CHeadsetRecord::Encode(int record, const LightInfoRecord &s,
                                             std::span<const int> codes) const
{
    Bytes b = m_bytes;
    b[0] = static_cast<std::uint8_t>(record);
    b[1] = effectcodes::ToCode(codes, s.selectItem, kAnyNumber);
    b[2] = s.light;
    b[3] = effectcodes::InvertSpeed(s.speed);
    b[4] = s.fx;
    b[5] = s.multiColor;
    b[6] = s.red;
    b[7] = s.green;
    b[8] = s.blue;
    return b;
}

bool CHeadsetRecord::Decode(std::span<const std::uint8_t> read, std::span<const int> codes,
                            LightInfoRecord &s)
{
    if (read.size() < kReadSize)
        return false;
    // Only the first 21 of the 26 bytes read are kept, and the last five are dropped.
    std::copy_n(read.begin(), kWriteSize, m_bytes.begin());
    s.selectItem = effectcodes::ToNumber(codes, m_bytes[1]);
    s.light = m_bytes[2];
    s.speed = effectcodes::InvertSpeed(m_bytes[3]);
    s.fx = m_bytes[4];
    s.multiColor = m_bytes[5];
    s.red = m_bytes[6];
    s.green = m_bytes[7];
    s.blue = m_bytes[8];
    return true;
}
