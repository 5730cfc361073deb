#pragma once

#include "keyboard/KeyboardEffectState.h"
#include "profile/LightRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

// The keyboard's audio-reactive drawing: 25 band values from the main
// window's audio frames turned into bars, rings and ripples in one of seven
// audio modes. Band values are loudness levels: 0 is silence and 2000 a full
// bar.
//
// The main window stores bands from the UI thread while the lighting thread
// takes them; each band is one atomic value, so a frame that arrives during a
// step is merged into the next one or replaces it, never torn.
class CKeyboardAudioLighting
{
public:
    static constexpr int kBands = 25;
    // Beyond this a band value makes no difference to any drawing; values
    // below 0 are silence.
    static constexpr std::int32_t kMaxBandValue = 1000000;

    CKeyboardAudioLighting();

    // Part of the effect reset: bands and working values to 0, and every
    // column of the dot mode held. The band offset survives.
    void Reset();

    // Copies up to 25 band values (missing ones are 0).
    void StoreBands(std::span<const std::int32_t> bands);
    // The beat detector of the ripple mode over one frame of bands: true when
    // the accumulated loudness calls for a ripple.
    bool DetectBeat(std::span<const std::int32_t> bands);

    // One step of effect 29 in the record's audio mode (0-6; any other mode
    // draws as mode 0). Takes the stored bands and sets them to 0.
    void Step(KeyboardEffectContext &ctx, const AudioLightRecord &record);

    std::uint8_t BandOffset() const { return m_bandOffset; }
    int BeatAccumulator() const { return m_beat; }
    bool ColumnHeld(int column) const;

    // Bar height of band value v: 600 for silence down to 0 at 2000; with
    // the floor a height below 0 becomes 500.
    static int Height(std::int64_t value, bool floor);

private:
    struct Draw; // one step's drawing context

    void ModeColumnBars(Draw &d);
    void ModeMiddleBars(Draw &d);
    void ModeBeatRipples(Draw &d);
    void ModeRings(Draw &d);
    void ModeColumnDots(Draw &d);
    void ModeRowBars(Draw &d);
    void ModeAlternatingBars(Draw &d);
    int GroupHeight(int first, int count) const;
    int MeanHeight() const;

    std::array<std::atomic<std::int32_t>, kBands> m_bands;
    std::array<std::int32_t, kBands> m_taken{}; // the bands of the running step
    std::array<std::uint8_t, 23> m_hold{};
    int m_beat = 0;
    std::uint8_t m_bandOffset = 0;
    std::uint8_t m_stepCounter = 0;
};
