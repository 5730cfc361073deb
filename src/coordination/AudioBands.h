#pragma once

#include "audio/AudioBinFrame.h"

#include <array>
#include <cstdint>

// Turns spectra into the band levels of the audio-reactive lighting: each
// frame's change against the previous frame, summed over groups of four
// bins (bins 5k to 5k + 3 make band k; every fifth bin is left out), is
// averaged into a level that carries over from frame to frame. The keyboard
// uses 25 bands, the mouse 10; each gets new levels on every third frame.
// The levels are smoothed once per frame, however many interfaces a device
// has.
class CAudioBands
{
public:
    static constexpr int kKeyboardBands = 25;
    static constexpr int kMouseBands = 10;
    static constexpr int kFramesPerDelivery = 3;

    struct Due
    {
        bool keyboard = false;
        bool mouse = false;
    };

    Due Feed(const AudioBinFrame &frame);
    const std::array<std::int32_t, kKeyboardBands> &KeyboardLevels() const { return m_keyboard; }
    const std::array<std::int32_t, kMouseBands> &MouseLevels() const { return m_mouse; }

private:
    AudioBinFrame m_previous{};
    std::array<std::int32_t, kKeyboardBands> m_keyboard{};
    std::array<std::int32_t, kMouseBands> m_mouse{};
    int m_keyboardFrames = 0;
    int m_mouseFrames = 0;
};
