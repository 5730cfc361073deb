#include "keyboard/KeyboardEffectState.h"

#include "lighting/LightTables.h"

namespace kbfx {

using lighting::kColourWheel;
using lighting::Scale;

namespace {

constexpr int kTurn = lighting::kWheelTurn; // 192

void DrawEveryPositionFaded(KeyboardEffectContext &ctx, int effect)
{
    for (int k = 0; k < kPositions; ++k)
        DrawFaded(ctx, k, effect);
}

void DrawSpiralFaded(KeyboardEffectContext &ctx, int effect)
{
    for (const std::uint8_t key : kSpiralList) {
        if (key < kGap)
            DrawFaded(ctx, key, effect);
    }
}

// Lights one key of the script: full level, a new colour with cycling.
void LightScriptKey(KeyboardEffectContext &ctx, std::uint8_t key)
{
    if (key >= kPositions)
        return;
    ctx.zones.SetFadeLevel(key, 255);
    if (ctx.selection.multiColor)
        ctx.state.wheel[key] = std::uint8_t(ctx.zones.Random() % kTurn);
}

// A twinkle counter moves on by step; past the end of the flash curve it
// starts again with a new colour. The counter is compared with ">= 192", so
// a counter that starts on an odd value or at 192 never indexes past the curve.
std::uint8_t NextTwinkle(KeyboardEffectContext &ctx, int key, std::uint8_t counter, int step)
{
    const int next = counter + step;
    if (next < kFlashCurveLength)
        return std::uint8_t(next);
    ctx.state.wheel[key] = std::uint8_t(ctx.zones.Random() % kTurn);
    return 0;
}

} // namespace

void StepReactiveFade(KeyboardEffectContext &ctx)
{
    const std::uint8_t b = Brightness(ctx.selection);
    for (int k = 0; k < kPositions; ++k) {
        int level = ctx.zones.FadeLevel(k);
        if (ctx.state.reaction[k] == 1)
            level = level + 15 > 255 ? 255 : level + 15;
        else if (ctx.state.reaction[k] == 2)
            level = level < 5 ? 0 : level - 5;
        ctx.zones.SetFadeLevel(k, std::uint8_t(level));
        ctx.zones.SetZone(k, KeyColour(ctx, k), Scale(b, level));
    }
}

void StepRipple(KeyboardEffectContext &ctx)
{
    LightMasks(ctx);
    ctx.state.masks.Spread();
    const std::uint8_t b = Brightness(ctx.selection);
    for (int k = 0; k < kPositions; ++k) {
        ctx.zones.FadeKeyLevel(k, 8);
        std::uint8_t &w = ctx.state.wheel[k];
        w = std::uint8_t(w + 7 >= kTurn ? 0 : w + 7);
        ctx.zones.SetZone(k, KeyColour(ctx, k), Scale(b, ctx.zones.FadeLevel(k)));
    }
}

void StepSingleReaction(KeyboardEffectContext &ctx)
{
    LightMasks(ctx);
    ctx.state.masks.Clear();
    DrawEveryPositionFaded(ctx, 9);
}

void StepRandomKeys(KeyboardEffectContext &ctx)
{
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t r = ctx.zones.Random() % kPickTable.size();
        const std::uint8_t key = kTwinkleKeys[kPickTable[r]];
        if (key >= kGap)
            continue;
        ctx.state.wheel[key] = std::uint8_t(ctx.zones.Random() % kTurn);
        ctx.zones.SetFadeLevel(key, 255);
    }
    DrawEveryPositionFaded(ctx, 10);
}

void StepRisingWaves(KeyboardEffectContext &ctx)
{
    // Column 9 sends a wave down once the last one has left at the top, and
    // one up once the last one has left at the bottom.
    const std::uint8_t x = ctx.state.masks.Column(9);
    if (x == 1)
        ctx.state.masks.SetBit(9, 0);
    if (x == 64)
        ctx.state.masks.SetBit(9, 6);
    if (ctx.state.script > 1) {
        ctx.state.script = 0;
        LightMasks(ctx);
        ctx.state.masks.Spread();
    }
    ++ctx.state.script;
    DrawEveryPositionFaded(ctx, 13);
}

// The script: an opening that fills the board from the edges, pairs that
// chase each other round the centre, then a ripple from key 50 across the
// board. The ripple phase ends when the wave reaches the bottom-left corner
// key (kScriptWaveEndKey, the cell beside which the spare position 124
// lies), and the script starts again once that key has faded out.
void StepScript(KeyboardEffectContext &ctx)
{
    KeyboardEffectState &s = ctx.state;
    switch (s.script) {
    case 0:
        if (s.phase >= kScriptOpening.size())
            s.phase = 0;
        for (const std::uint8_t key : kScriptOpening[s.phase])
            LightScriptKey(ctx, key);
        if (++s.phase >= kScriptOpening.size()) {
            s.phase = 0;
            s.script = 1;
        }
        break;
    case 1:
        if (s.phase <= 30) {
            for (const std::uint8_t key : kScriptPairs[s.phase % kScriptPairs.size()])
                LightScriptKey(ctx, key);
            ++s.phase;
        } else if (ctx.zones.FadeLevel(72) == 0) {
            s.script = 2;
            s.phase = 0;
        }
        break;
    case 2:
        s.masks.Trigger(50);
        s.script = 3;
        break;
    case 3:
        LightMasks(ctx);
        s.masks.Spread();
        if (ctx.zones.FadeLevel(kScriptWaveEndKey) != 0)
            s.script = 4;
        break;
    case 4:
        if (ctx.zones.FadeLevel(kScriptWaveEndKey) == 0) {
            s.script = 0;
            s.phase = 0;
        }
        break;
    default:
        s.script = 0;
        s.phase = 0;
        break;
    }
    DrawEveryPositionFaded(ctx, 14);
}

void StepTwinkle(KeyboardEffectContext &ctx)
{
    const std::uint8_t b = Brightness(ctx.selection);
    for (const std::uint8_t key : kSpiralList) {
        if (key >= kGap)
            continue;
        // The key's fade level serves as its place on the flash curve.
        const std::uint8_t counter = NextTwinkle(ctx, key, ctx.zones.FadeLevel(key), 2);
        ctx.zones.SetFadeLevel(key, counter);
        ctx.zones.SetZone(key, KeyColour(ctx, key), Scale(b, kFlashCurve[counter]));
    }
}

void StepSweepingWave(KeyboardEffectContext &ctx)
{
    CKeyWaveMasks &masks = ctx.state.masks;
    if (masks.Column(1) == 1)
        masks.SetBit(1, 0);
    if (masks.Column(22) == 64)
        masks.SetBit(22, 6);
    LightMasks(ctx);
    masks.Spread();
    DrawSpiralFaded(ctx, 16);
}

void StepSnake(KeyboardEffectContext &ctx)
{
    KeyboardEffectState &s = ctx.state;
    constexpr std::uint8_t kLast = kSnakeList.size() - 1; // 109
    const auto lightChosen = [&] {
        const std::uint8_t key = kSnakeList[s.sign > 0 ? s.phase : kLast - s.phase];
        if (key < kGap)
            ctx.zones.SetFadeLevel(key, 254);
    };
    if (ctx.selection.fx != 0) {
        if (s.phase > kLast) {
            s.phase = 0;
            s.sign = ~s.sign;
        } else {
            lightChosen();
            ++s.phase;
        }
    } else {
        // A phase left beyond the list by another effect starts at its end.
        if (s.phase > kLast)
            s.phase = kLast;
        if (s.phase == 0) {
            s.phase = kLast;
            s.sign = ~s.sign;
        } else {
            lightChosen();
            --s.phase;
        }
    }
    DrawSpiralFaded(ctx, 21);
}

void StepSlowTwinkle(KeyboardEffectContext &ctx)
{
    const std::uint8_t b = Brightness(ctx.selection);
    for (const std::uint8_t key : kSpiralList) {
        if (key >= kGap)
            continue;
        std::uint8_t &counter = ctx.state.slowCounter[key];
        counter = NextTwinkle(ctx, key, counter, 1);
        ctx.zones.SetZone(key, KeyColour(ctx, key), Scale(b, kFlashCurve[counter]));
    }
}

void StepRadar(KeyboardEffectContext &ctx)
{
    const auto &sel = ctx.selection;
    KeyboardEffectState &s = ctx.state;
    s.phase = PositionStep(s.phase, int(kSweepRays.size()), sel.fx != 0);
    for (const std::uint8_t key : kSweepRays[s.phase]) {
        if (key >= kGap)
            continue;
        ctx.zones.SetFadeLevel(key, 255);
        s.wheel[key] = 0;
    }
    const std::uint8_t b = Brightness(sel);
    const RgbColour fixed{sel.red, sel.green, sel.blue};
    for (int k = 0; k < kPositions; ++k) {
        const std::uint8_t level = ctx.zones.FadeLevel(k);
        ctx.zones.SetFadeLevel(k, level > 5 ? std::uint8_t(level - 5) : 0);
        // The trail changes colour as it ages and stops at the wheel's last entry.
        std::uint8_t &w = s.wheel[k];
        w = std::uint8_t(w + 3 > 255 ? 255 : w + 3);
        if (sel.multiColor)
            ctx.zones.SetZone(k, kColourWheel[w], b);
        else
            ctx.zones.SetZone(k, fixed, Scale(b, ctx.zones.FadeLevel(k)));
    }
}

} // namespace kbfx
