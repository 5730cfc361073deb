/*
 * Moves lighting between a LightInfoRecord and the mousepad's 21-byte record kept in m_bytes.
 * Decode keeps bytes 0-20 of a read and fills the selection from them. TakeSelection overwrites
 * bytes 1-8 of the kept copy, and Encode returns a copy with the selection applied except for byte
 * 4. Bytes 0 and 9-20 always come from the kept copy, so Decode should have run before Encode.
 */
#include "mouse/MousePadRecord.h"

#include "lighting/EffectCodes.h"

#include <algorithm>

namespace {

void PutLighting(CMousePadRecord::Bytes &b, const LightInfoRecord &s, std::span<const int> codes,
                 bool withDirection)
{
    b[1] = effectcodes::ToCode(codes, s.selectItem, CMousePadRecord::kLastEffectNumber);
    b[2] = s.light;
    // Speed is stored inverted, and Decode inverts it back the same way.
    b[3] = effectcodes::InvertSpeed(s.speed);
    // When false, byte 4 keeps the direction already held in b.
    if (withDirection)
        b[4] = s.fx;
    b[5] = s.multiColor;
    b[6] = s.red;
    b[7] = s.green;
    b[8] = s.blue;
}

} // namespace

void CMousePadRecord::TakeSelection(const LightInfoRecord &selection,
                                    std::span<const int> effectCodes)
{
    PutLighting(m_bytes, selection, effectCodes, true);
}

CMousePadRecord::Bytes CMousePadRecord::Encode(const LightInfoRecord &selection,
                                               std::span<const int> effectCodes) const
{
    Bytes out = m_bytes;
    PutLighting(out, selection, effectCodes, false);
    return out;
}

bool CMousePadRecord::Decode(std::span<const std::uint8_t> read, std::span<const int> effectCodes,
                             LightInfoRecord &selection)
{
    if (read.size() < kReadSize)
        return false;
    // Only the 21 writable bytes of the 26 read are kept.
    std::copy_n(read.begin(), kWriteSize, m_bytes.begin());
    selection.selectItem = effectcodes::ToNumber(effectCodes, m_bytes[1]);
    selection.light = m_bytes[2];
    selection.speed = effectcodes::InvertSpeed(m_bytes[3]);
    selection.multiColor = m_bytes[5];
    selection.red = m_bytes[6];
    selection.green = m_bytes[7];
    selection.blue = m_bytes[8];
    return true;
}
