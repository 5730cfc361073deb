/*
 * Draws one step of each built-in keyboard effect into the zone state. StepKeyboardEffect maps an
 * effect number to a drawing routine, which advances the phase held in KeyboardEffectState and
 * sets each key's colour and level. Column, row and ring effects walk the key matrix or the ring
 * lists and skip empty cells. With colour cycling, waves index the 192-entry colour wheel; without
 * it, they scale the selection's fixed colour by a 96-position curve. DrawFaded, LightMasks and
 * SpreadWheelIndices serve the effects that keep per-key fade levels, masks and wheel indices
 * between steps.
 */
#include "keyboard/KeyboardEffectState.h"

#include "lighting/BaseEffects.h"
#include "lighting/LightTables.h"

#include <algorithm>

namespace kbfx {

using lighting::kColourWheel;
using lighting::Scale;

namespace {

// Phases of wheel effects wrap at one full turn, and every wheel index is taken modulo this value
// so it stays inside the wheel.
constexpr int kTurn = lighting::kWheelTurn; // 192

RgbColour FixedColour(const LightInfoRecord &selection)
{
    return RgbColour{selection.red, selection.green, selection.blue};
}

bool Up(const LightInfoRecord &selection)
{
    // A non-zero fx runs a wave forwards (phase rising); zero runs it backwards.
    return selection.fx != 0;
}

// Every key of matrix column c the same colour and level.
void SetColumn(CZoneState &zones, int column, const RgbColour &colour, std::uint8_t level)
{
    for (int r = 0; r < kRows; ++r) {
        const std::uint8_t key = MatrixCell(column, r);
        // Matrix cells holding kEmptyCell have no key behind them and are skipped.
        if (key != kEmptyCell)
            zones.SetZone(key, colour, level);
    }
}

void SetRow(CZoneState &zones, int row, const RgbColour &colour, std::uint8_t level)
{
    for (int c = 0; c < kColumns; ++c) {
        const std::uint8_t key = MatrixCell(c, row);
        if (key != kEmptyCell)
            zones.SetZone(key, colour, level);
    }
}

void SetRing(CZoneState &zones, int ring, const RgbColour &colour, std::uint8_t level)
{
    for (const std::uint8_t key : kRings[ring]) {
        // Ring entries at or above kGap are padding and draw nothing.
        if (key < kGap)
            zones.SetZone(key, colour, level);
    }
}

// 1: a colour wave across the columns.
void StepColumnWave(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    const std::uint8_t b = Brightness(sel);
    std::uint8_t &p = ctx.state.phase;
    if (sel.multiColor) {
        // Example: phase 10 moving up becomes 11, and column 3 gets wheel entry (11 + 1 + 21) %
        // 192 = 33; neighbouring columns sit 7 wheel entries apart.
        p = PositionStep(p, kTurn, Up(sel));
        for (int c = 0; c < kColumns; ++c)
            SetColumn(ctx.zones, c, kColourWheel[(p + 1 + 7 * c) % kTurn], b);
        return;
    }
    // With a single colour the phase wraps at 96, and each column's level is the brightness scaled
    // by the short breathing curve, 7 positions apart per column.
    p = PositionStep(p, 96, Up(sel));
    for (int c = 0; c < kColumns; ++c) {
        const std::uint8_t curve = lighting::kShortBreathingCurve[(p + 1 + 7 * c) % 96];
        SetColumn(ctx.zones, c, FixedColour(sel), Scale(b, curve));
    }
}

// 2: a flash that runs across the columns.
void StepColumnPulse(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    const std::uint8_t b = Brightness(sel);
    std::uint8_t &p = ctx.state.phase;
    if (sel.multiColor) {
        p = PositionStep(p, kTurn, Up(sel));
        for (int c = 0; c < kColumns; ++c)
            SetColumn(ctx.zones, c, kColourWheel[(p + 2 * c) % kTurn], b);
        return;
    }
    p = PositionStep(p, 96, Up(sel));
    for (int c = 0; c < kColumns; ++c)
        SetColumn(ctx.zones, c, FixedColour(sel), Scale(b, kFlashCurve[(p + c) % 96]));
}

// 3: colours wind along the spiral from the edge of the board inwards.
void StepSpiral(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    const std::uint8_t b = Brightness(sel);
    std::uint8_t &p = ctx.state.phase;
    const bool multi = sel.multiColor != 0;
    // The phase range follows the mode (192 or 96), and each key along the spiral sits 5 positions
    // further on.
    p = PositionStep(p, multi ? kTurn : 96, Up(sel));
    for (int i = 0; i < int(kSpiralList.size()); ++i) {
        const std::uint8_t key = kSpiralList[i];
        if (key >= kGap)
            continue;
        if (multi)
            ctx.zones.SetZone(key, kColourWheel[(p + 5 * i) % kTurn], b);
        else
            ctx.zones.SetZone(key, FixedColour(sel),
                              Scale(b, lighting::kShortBreathingCurve[(p + 5 * i) % 96]));
    }
}

// 5: the whole board breathes, each column in its own wheel colour.
void StepColumnBreathing(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    std::uint8_t &p = ctx.state.phase;
    // The phase wraps at 128 whatever fx says, so 127 becomes 0. Each column keeps a fixed colour,
    // 7 wheel entries apart, and only the level moves.
    p = std::uint8_t(p + 1 >= 128 ? 0 : p + 1);
    const std::uint8_t level = Scale(lighting::kBreathingCurve[p], Brightness(sel));
    for (int c = 0; c < kColumns; ++c)
        SetColumn(ctx.zones, c, sel.multiColor ? kColourWheel[7 * c] : FixedColour(sel), level);
}

// 6: steady; with colour cycling each ring around the centre its own colour.
void StepKeyboardSteady(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    const std::uint8_t b = Brightness(sel);
    if (!sel.multiColor) {
        ctx.zones.SetAll(FixedColour(sel), b);
        return;
    }
    for (int i = 0; i < int(kRings.size()); ++i)
        SetRing(ctx.zones, i, kColourWheel[138 - 12 * i], b);
}

// 11: every key walks the wheel from its own index.
void StepKeyRainbow(KeyboardEffectContext &ctx)
{
    const std::uint8_t b = Brightness(ctx.selection);
    for (int k = 0; k < kPositions; ++k) {
        std::uint8_t &w = ctx.state.wheel[k];
        // Each key's own index moves one entry per step and 191 wraps to 0. The indices spread at
        // reset make the keys start at different colours.
        w = std::uint8_t(w + 1 >= kTurn ? 0 : w + 1);
        ctx.zones.SetZone(k, kColourWheel[w], b);
    }
}

// 12: a colour wave across the rows.
void StepRowWave(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    std::uint8_t &p = ctx.state.phase;
    p = PositionStep(p, kTurn, Up(sel));
    // Rows sit 24 wheel entries apart.
    for (int r = 0; r < kRows; ++r)
        SetRow(ctx.zones, r, kColourWheel[(p + 1 + 24 * r) % kTurn], Brightness(sel));
}

// 17: the colour of the board mode the keyboard is set to.
void StepBoardColour(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    std::uint8_t &p = ctx.state.phase;
    // The board mode picks a fixed wheel position, and the phase is overwritten rather than
    // advanced. Any mode other than 1 to 3, 0 included, gives entry 174.
    switch (sel.zzccLedMode) {
    case 1:
        p = 25;
        break;
    case 2:
        p = 70;
        break;
    case 3:
        p = 95;
        break;
    default:
        p = 174;
        break;
    }
    ctx.zones.SetAll(kColourWheel[p], Brightness(sel));
}

// 18: rings around the centre of the board.
void StepRings(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    std::uint8_t &p = ctx.state.phase;
    p = PositionStep(p, kTurn, Up(sel));
    // Ring 0 is already offset by 7 entries from the phase, and each further ring by 7 more.
    for (int i = 0; i < int(kRings.size()); ++i)
        SetRing(ctx.zones, i, kColourWheel[(p + 7 * (i + 1)) % kTurn], Brightness(sel));
}

// 20: the colours loaded from the custom group or painted stay; only the
// brightness applies.
void StepCustomColours(KeyboardEffectContext &ctx)
{
    const std::uint8_t b = Brightness(ctx.selection);
    for (int k = 0; k < kPositions; ++k) {
        ZoneLight zone = ctx.zones.Zone(k);
        // Only the level is replaced; the zone is written back packed, so its colour stays exactly
        // as loaded or painted.
        zone.level = b;
        ctx.zones.SetZoneState(k, PackZone(zone));
    }
}

// 30: the colour the main window hands over. Values outside a colour byte
// are held at its ends rather than wrapped round to another colour.
void StepExternalColour(KeyboardEffectContext &ctx)
{
    const auto channel = [&](int i) {
        // Example: 300 draws as 255 and -4 as 0.
        return std::uint8_t(std::clamp(ctx.state.external[i], 0, 255));
    };
    ctx.zones.SetAll(RgbColour{channel(0), channel(1), channel(2)}, Brightness(ctx.selection));
}

} // namespace

std::uint8_t Brightness(const LightInfoRecord &selection)
{
    return lighting::BrightnessLevel(selection.light);
}

RgbColour KeyColour(const KeyboardEffectContext &ctx, int key)
{
    // With colour cycling each key's own wheel index picks its colour; otherwise every key shares
    // the selection's colour.
    if (ctx.selection.multiColor)
        return kColourWheel[ctx.state.wheel[key]];
    return FixedColour(ctx.selection);
}

void DrawFaded(KeyboardEffectContext &ctx, int key, int effect)
{
    // Positions outside 0 to kPositions - 1 draw nothing.
    if (key < 0 || key >= kPositions)
        return;
    // The fade step comes first, so the level drawn is the faded one. Example: brightness 195 and
    // fade level 128 give 195 x 128 >> 8 = 97.
    ctx.zones.FadeKeyLevel(key, effect);
    ctx.zones.SetZone(key, KeyColour(ctx, key),
                      Scale(Brightness(ctx.selection), ctx.zones.FadeLevel(key)));
}

void LightMasks(KeyboardEffectContext &ctx)
{
    for (int c = 0; c < kColumns; ++c) {
        // Bit r of a column's mask stands for row r, and a column with no bits set is skipped
        // whole.
        const std::uint8_t bits = ctx.state.masks.Column(c);
        if (bits == 0)
            continue;
        for (int r = 0; r < kRows; ++r) {
            const std::uint8_t key = MatrixCell(c, r);
            if ((bits >> r & 1) == 0 || key == kEmptyCell)
                continue;
            // The key restarts its fade from full level. With colour cycling it also gets a random
            // wheel colour.
            ctx.zones.SetFadeLevel(key, 255);
            if (ctx.selection.multiColor)
                ctx.state.wheel[key] = std::uint8_t(ctx.zones.Random() % kTurn);
        }
    }
}

void SpreadWheelIndices(KeyboardEffectState &state)
{
    for (int k = 0; k < kPositions; ++k)
        state.wheel[k] = std::uint8_t(33 * (k + 1) % kTurn);
}

bool StepKeyboardEffect(KeyboardEffectContext &ctx, int effect)
{
    const LightInfoRecord &sel = ctx.selection;
    // Effects 7 and 25 share one routine. Effects 19 and 29 have no case here and fall to the
    // default.
    switch (effect) {
    case 1:
        StepColumnWave(ctx);
        break;
    case 2:
        StepColumnPulse(ctx);
        break;
    case 3:
        StepSpiral(ctx);
        break;
    case 4:
        lighting::StepSpectrum(ctx.zones, sel);
        break;
    case 5:
        StepColumnBreathing(ctx);
        break;
    case 6:
        StepKeyboardSteady(ctx);
        break;
    case 7:
    case 25:
        StepReactiveFade(ctx);
        break;
    case 8:
        StepRipple(ctx);
        break;
    case 9:
        StepSingleReaction(ctx);
        break;
    case 10:
        StepRandomKeys(ctx);
        break;
    case 11:
        StepKeyRainbow(ctx);
        break;
    case 12:
        StepRowWave(ctx);
        break;
    case 13:
        StepRisingWaves(ctx);
        break;
    case 14:
        StepScript(ctx);
        break;
    case 15:
        StepTwinkle(ctx);
        break;
    case 16:
        StepSweepingWave(ctx);
        break;
    case 17:
        StepBoardColour(ctx);
        break;
    case 18:
        StepRings(ctx);
        break;
    case 20:
        StepCustomColours(ctx);
        break;
    case 21:
        StepSnake(ctx);
        break;
    case 22:
        StepSlowTwinkle(ctx);
        break;
    case 23:
        lighting::StepFlashing(ctx.zones, sel);
        break;
    case 24:
        StepRadar(ctx);
        break;
    case 26:
        lighting::StepBreathingPalette(ctx.zones, sel);
        break;
    case 27:
        lighting::StepFlashingPalette(ctx.zones, sel);
        break;
    case 28:
        lighting::StepOff(ctx.zones);
        break;
    case 30:
        StepExternalColour(ctx);
        break;
    default:
        // Nothing is drawn for an unknown effect number.
        return false;
    }
    return true;
}

} // namespace kbfx
