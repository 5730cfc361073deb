/*
 * Feeds spectra into the band levels that CAudioBands keeps and counts frames toward each family's
 * next delivery.
 */
#include "coordination/AudioBands.h"

#include <cstdlib>

namespace {

template <std::size_t N>
void Smooth(std::array<std::int32_t, N> &levels, const AudioBinFrame &difference)
{
    for (std::size_t k = 0; k < N; ++k) {
        std::int32_t sum = 0;
        for (std::size_t i = 0; i < 4; ++i)
            sum += difference[5 * k + i];
        // Integer averaging toward the new sum: with a level of 0 and a sum of 40 the level
        // becomes 10, and with the same sum on the next frame it becomes (10 + 40) / 4 = 12.
        levels[k] = (levels[k] + sum) / 4;
    }
}

} // namespace

CAudioBands::Due CAudioBands::Feed(const AudioBinFrame &frame)
{
    AudioBinFrame difference;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        // m_previous starts at all zeros, so the first frame's difference is the frame itself.
        difference[i] = std::abs(frame[i] - m_previous[i]);
        m_previous[i] = frame[i];
    }
    Smooth(m_keyboard, difference);
    Smooth(m_mouse, difference);
    Due due;
    if (++m_keyboardFrames >= kFramesPerDelivery) {
        m_keyboardFrames = 0;
        due.keyboard = true;
    }
    if (++m_mouseFrames >= kFramesPerDelivery) {
        m_mouseFrames = 0;
        due.mouse = true;
    }
    return due;
}
