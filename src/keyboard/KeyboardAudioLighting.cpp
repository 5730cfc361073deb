/*
 * Turns audio band levels into key lighting on the keyboard matrix. StoreBands keeps each clamped
 * band in an atomic slot. Step takes all the slots at once and leaves zeros behind, so each stored
 * frame is drawn once, then runs the drawing mode chosen by the record's audio mode. The modes
 * share a Draw helper that either covers a key at full level in the foreground colour or lets it
 * fade towards the background. State carried across steps lives in the context's phase, wheel and
 * masks, and in the band offset, step counter and per-column hold flags.
 */
#include "keyboard/KeyboardAudioLighting.h"

#include "lighting/LightTables.h"

#include <algorithm>

using lighting::kColourWheel;
using lighting::Scale;
using namespace kbfx;

namespace {

constexpr int kTurn = lighting::kWheelTurn; // 192

std::int32_t BoundBand(std::int32_t value)
{
    return std::clamp(value, 0, CKeyboardAudioLighting::kMaxBandValue);
}

} // namespace

struct CKeyboardAudioLighting::Draw
{
    KeyboardEffectContext &ctx;
    const AudioLightRecord &record;
    std::uint8_t b;
    RgbColour background;
    bool up;

    RgbColour Foreground(int wheelIndex) const
    {
        if (record.sevenColor)
            return kColourWheel[wheelIndex & 0xFF];
        return RgbColour{record.fgRed, record.fgGreen, record.fgBlue};
    }
    std::uint8_t Level(int key) const { return ctx.zones.FadeLevel(key); }
    // A neighbour cell that holds no key or whose key is below limit.
    bool Dim(int column, int row, int limit = 10) const
    {
        const std::uint8_t key = MatrixCell(column, row);
        return key == kEmptyCell || Level(key) < limit;
    }
    // Covering sets the fade level to 255 first, so a later Uncovered call fades the key down from
    // full.
    void Cover(int key, int wheelIndex)
    {
        ctx.zones.SetFadeLevel(key, 255);
        ctx.zones.SetZone(key, Foreground(wheelIndex), Scale(b, 255));
    }
    // An uncovered key: fades when asked, then shows the foreground while it
    // is still bright and the background once it is dim. True when it showed
    // the foreground.
    bool Uncovered(int key, bool fade, const RgbColour &foreground)
    {
        if (fade)
            ctx.zones.FadeKeyLevel(key, 29);
        const std::uint8_t level = Level(key);
        // Levels of 10 and above still show the foreground, scaled by the level; below that the
        // key shows the background at the effect brightness b.
        if (level > 9) {
            ctx.zones.SetZone(key, foreground, Scale(b, level));
            return true;
        }
        ctx.zones.SetZone(key, background, b);
        return false;
    }
};

CKeyboardAudioLighting::CKeyboardAudioLighting()
{
    Reset();
}

void CKeyboardAudioLighting::Reset()
{
    for (auto &band : m_bands)
        band.store(0, std::memory_order_relaxed);
    m_taken.fill(0);
    m_beat = 0;
    // Every column starts held, so ColumnDots lights a dot in a column only once that column's
    // bottom key has faded.
    m_hold.fill(1);
}

void CKeyboardAudioLighting::StoreBands(std::span<const std::int32_t> bands)
{
    for (int i = 0; i < kBands; ++i) {
        const std::int32_t value = i < int(bands.size()) ? BoundBand(bands[i]) : 0;
        m_bands[i].store(value, std::memory_order_relaxed);
    }
}

bool CKeyboardAudioLighting::DetectBeat(std::span<const std::int32_t> bands)
{
    int sum = 0;
    for (int i = 0; i < kBands; ++i)
        sum += Height(i < int(bands.size()) ? BoundBand(bands[i]) : 0, true);
    const int mean = sum / kBands;
    // Each frame adds 25 minus a share of the mean bar height, which is 600 at silence and falls
    // as the bands grow. With every band at 1000 the heights are 300 and the step is 25 - 12 = 13;
    // the sixth such frame reaches 71 and reports a beat.
    m_beat += 25 - mean * 25 / 600;
    if (m_beat < 71)
        return false;
    m_beat = 0;
    return true;
}

bool CKeyboardAudioLighting::ColumnHeld(int column) const
{
    return column >= 0 && column < int(m_hold.size()) && m_hold[column] != 0;
}

// Maps a band value to a bar height that falls from 600 at 0 to 0 at 2000, so 1000 gives 300.
// Above 2000 the height goes negative, and with floor set any negative height becomes 500.
int CKeyboardAudioLighting::Height(std::int64_t value, bool floor)
{
    value = std::clamp<std::int64_t>(value, 0, std::int64_t(kMaxBandValue) * kBands);
    const std::int64_t h = 600 - value * 600 / 2000;
    if (floor && h < 0)
        return 500;
    return int(h);
}

int CKeyboardAudioLighting::GroupHeight(int first, int count) const
{
    std::int64_t sum = 0;
    for (int i = first; i < first + count; ++i)
        sum += m_taken[i];
    // The sum is divided by 3 whatever the count, so three bands at 1000 give 1000 and a height of
    // 300. first + count must not pass kBands.
    return Height(sum / 3, true);
}

int CKeyboardAudioLighting::MeanHeight() const
{
    int sum = 0;
    for (const std::int32_t value : m_taken)
        sum += Height(value, true);
    return sum / kBands;
}

void CKeyboardAudioLighting::Step(KeyboardEffectContext &ctx, const AudioLightRecord &record)
{
    for (int i = 0; i < kBands; ++i)
        m_taken[i] = m_bands[i].exchange(0, std::memory_order_relaxed);
    Draw d{ctx, record, Brightness(ctx.selection),
           RgbColour{record.bkRed, record.bkGreen, record.bkBlue}, ctx.selection.fx != 0};
    switch (record.audioMode) {
    case 1:
        ModeMiddleBars(d);
        break;
    case 2:
        ModeBeatRipples(d);
        break;
    case 3:
        ModeRings(d);
        break;
    case 4:
        ModeColumnDots(d);
        break;
    case 5:
        ModeRowBars(d);
        break;
    case 6:
        ModeAlternatingBars(d);
        break;
    // Mode 0 and any audio mode value not listed draw column bars.
    default:
        ModeColumnBars(d);
        break;
    }
}

// 0: a bar per column rising from the bottom row.
void CKeyboardAudioLighting::ModeColumnBars(Draw &d)
{
    std::uint8_t &p = d.ctx.state.phase;
    p = PositionStep(p, kTurn, d.up);
    // Here the band offset moves only once every 31 steps, and the same offset is shared with the
    // other modes.
    if (++m_stepCounter >= 31) {
        m_stepCounter = 0;
        m_bandOffset = PositionStep(m_bandOffset, kBands, d.up);
    }
    for (int c = 0; c < kColumns; ++c) {
        // Bar height in rows. Silence gives (600 + 100) * 6 / 600 = 7, which lights no row. A band
        // of 1000 gives 4 and lights rows 4 and higher. A band past 2000 gives a negative height
        // that truncates n to 0, lighting the whole column.
        const int n = (Height(m_taken[c], false) + 100) * 6 / 600;
        const int wheel = (p + 10 * (c + 1)) % kTurn;
        for (int r = 0; r < kRows; ++r) {
            const std::uint8_t key = MatrixCell(c, r);
            if (key == kEmptyCell)
                continue;
            if (r >= n)
                d.Cover(key, wheel);
            else
                d.Uncovered(key, r == 0 || d.Dim(c, r - 1), d.Foreground(wheel));
        }
    }
}

// 1: on every row two bars grow outwards from the middle of the board.
void CKeyboardAudioLighting::ModeMiddleBars(Draw &d)
{
    std::uint8_t &p = d.ctx.state.phase;
    p = PositionStep(p, kTurn, d.up);
    m_bandOffset = PositionStep(m_bandOffset, kBands, d.up);
    for (int r = 0; r < kRows; ++r) {
        const int left = (m_bandOffset + 3 * (r + 1)) % kBands;
        // The left bars use a band that rotates with the offset, and the right bars use the fixed
        // band 2r + 1. Silence gives 14 and lights nothing on the left; a loud band gives 2 and
        // lights columns 2 to 8.
        const int mLeft = (Height(m_taken[left], true) + 100) * 12 / 600;
        const int mRight = (Height(m_taken[2 * r + 1], true) + 100) * 12 / 600;
        for (int c = 0; c < kColumns; ++c) {
            const int wheel = (p + 7 * (c + 1)) % kTurn;
            const std::uint8_t key = MatrixCell(c, r);
            if (key == kEmptyCell)
                continue;
            if (c <= 8) {
                if (c >= mLeft)
                    d.Cover(key, wheel);
                else
                    d.Uncovered(key, d.Dim(c - 1, r), d.Foreground(wheel));
            } else if (c <= 21 - mRight) {
                d.Cover(key, wheel);
            } else {
                d.Uncovered(key, c >= 21 || d.Dim(c + 1, r), d.Foreground(wheel));
            }
        }
    }
}

// 2: ripples from the middle of the board on every beat (the beat detector
// starts them as frames arrive).
void CKeyboardAudioLighting::ModeBeatRipples(Draw &d)
{
    LightMasks(d.ctx);
    d.ctx.state.masks.Spread();
    for (int k = 0; k < kPositions; ++k) {
        std::uint8_t &w = d.ctx.state.wheel[k];
        // Each key's wheel index steps by 9 and restarts at 0 instead of wrapping, so 189 goes to
        // 0.
        w = std::uint8_t(w + 9 >= kTurn ? 0 : w + 9);
        d.Uncovered(k, true, d.Foreground(w));
    }
}

// 3: rings around the centre light outwards with the mean loudness.
void CKeyboardAudioLighting::ModeRings(Draw &d)
{
    // m falls as sound grows, and rings with an index below 20 - m are lit. Silence (mean height
    // 600, m = 20) lights none, and a mean height of 300 (m = 10) lights the first ten rings.
    const int m = std::clamp(MeanHeight() * 20 / 600, 0, 20);
    std::uint8_t &p = d.ctx.state.phase;
    p = PositionStep(p, kTurn, d.up, m);
    for (int i = 0; i < int(kRings.size()); ++i) {
        const bool covered = i < 20 - m;
        const int wheel = (p + 9 * (i + 1)) % kTurn;
        for (const std::uint8_t key : kRings[i]) {
            if (key >= kGap)
                continue;
            RgbColour colour = kColourWheel[wheel];
            if (covered) {
                d.ctx.zones.SetFadeLevel(key, 255);
            } else {
                d.ctx.zones.FadeKeyLevel(key, 0);
                const ZoneLight zone = d.ctx.zones.Zone(key);
                // An unlit ring key keeps its current colour while its level fades.
                colour = RgbColour{zone.red, zone.green, zone.blue};
            }
            d.ctx.zones.SetZone(key, colour, Scale(d.b, d.Level(key)));
        }
    }
}

// 4: one dot per column jumps to the bar's height and falls back.
void CKeyboardAudioLighting::ModeColumnDots(Draw &d)
{
    std::uint8_t &p = d.ctx.state.phase;
    p = PositionStep(p, kTurn, d.up);
    for (int c = 0; c < kColumns; ++c) {
        const int band = (m_bandOffset + c + 1) % kBands;
        const int n = (Height(m_taken[band], false) + 100) * 6 / 600;
        // The column's bottom key: its lowest cell that holds a key.
        std::uint8_t bottom = kEmptyCell;
        for (int r = kRows - 1; r >= 0 && bottom == kEmptyCell; --r)
            bottom = MatrixCell(c, r);
        // The dot is let go once the bottom key has faded: then the first
        // covered row lights the next dot.
        if (m_hold[c] && d.Level(bottom) < 10)
            m_hold[c] = 0;
        for (int r = 0; r < kRows; ++r) {
            const std::uint8_t key = MatrixCell(c, r);
            if (key == kEmptyCell)
                continue;
            const RgbColour foreground =
                d.record.sevenColor ? kColourWheel[d.ctx.state.wheel[key]] : d.Foreground(0);
            d.Uncovered(key, r == 0 || d.Dim(c, r - 1, 5), foreground);
            // Only the first row at or past n in a released column gets a full fade level. The
            // hold then stops further dots until the bottom key of that column has faded.
            if (r >= n && !m_hold[c]) {
                d.ctx.zones.SetFadeLevel(key, 255);
                m_hold[c] = 1;
            }
        }
    }
}

// 5: a bar per row from the left, the top row showing the highest bands.
void CKeyboardAudioLighting::ModeRowBars(Draw &d)
{
    static constexpr int kFirst[6] = {0, 2, 5, 8, 12, 17};
    static constexpr int kCount[6] = {2, 3, 3, 4, 5, 7};
    m_bandOffset = PositionStep(m_bandOffset, 8, d.up);
    std::uint8_t &p = d.ctx.state.phase;
    p = PositionStep(p, kTurn, d.up);
    for (int r = 0; r < kRows; ++r) {
        // Row r takes group 5 - r, so the top row sums seven bands starting at band 17.
        const int g = 5 - r;
        const int h = GroupHeight(kFirst[g], kCount[g]);
        // Silence (h = 600) gives 23 - 26 = -3 and lights nothing. h = 300 gives 23 - 15 = 8,
        // lighting columns 0 to 8, and h = 0 gives 20.
        const int n = 23 - (h * 23 + 2300) / 600;
        for (int c = 0; c < kColumns; ++c) {
            const int wheel = (p + 3 * (c + 1)) % kTurn;
            const std::uint8_t key = MatrixCell(c, r);
            if (key == kEmptyCell)
                continue;
            if (c <= n)
                d.Cover(key, wheel);
            else
                d.Uncovered(key, c >= 21 || d.Dim(c + 1, r), d.Foreground(wheel));
        }
    }
}

// 6: odd rows grow from the left, even rows from the right.
void CKeyboardAudioLighting::ModeAlternatingBars(Draw &d)
{
    static constexpr int kFirst[6] = {0, 2, 4, 7, 11, 16};
    static constexpr int kCount[6] = {2, 2, 3, 4, 5, 5};
    std::uint8_t &p = d.ctx.state.phase;
    p = PositionStep(p, kTurn, d.up);
    m_bandOffset = PositionStep(m_bandOffset, kBands, d.up);
    for (int r = 0; r < kRows; ++r) {
        // Silence gives n = 23 and loud sound gives 0. With n = 11, odd rows light columns 0 to 12
        // and even rows light columns 11 onwards.
        const int n = GroupHeight(kFirst[r], kCount[r]) * 23 / 600;
        const bool odd = r % 2 != 0;
        int wheel = p;
        for (int c = 0; c < kColumns; ++c) {
            const std::uint8_t key = MatrixCell(c, r);
            if (key == kEmptyCell)
                continue;
            const bool covered = odd ? c <= 23 - n : c >= n;
            const int next = (wheel + 2) % kTurn;
            if (covered) {
                d.Cover(key, next);
                wheel = next;
                continue;
            }
            const bool fade = odd ? c >= 21 || d.Dim(c + 1, r) : c <= 1 || d.Dim(c - 1, r);
            // The colour steps along the row by 2 only for keys that showed a foreground, so dark
            // keys use up no wheel positions.
            if (d.Uncovered(key, fade, d.Foreground(next)))
                wheel = next;
        }
    }
}
