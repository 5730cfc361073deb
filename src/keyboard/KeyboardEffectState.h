#pragma once

#include "keyboard/KeyWaveMasks.h"
#include "keyboard/KeyboardEffectTables.h"
#include "lighting/ZoneState.h"
#include "profile/LightRecords.h"

#include <array>
#include <cstdint>

// The working state of the keyboard's lighting effects, beside the zone
// state (whose per-key fade levels the effects use as each key's level L).
struct KeyboardEffectState
{
    std::uint8_t phase = 0; // P: wheel, curve or step position of the effect
    // Two halves of the snake: positive runs forwards, non-positive backwards;
    // a flip takes the bitwise complement (1 and -2).
    std::int32_t sign = 1;
    std::uint8_t script = 0;                            // Q: script phase (14), step counter (13)
    std::array<std::uint8_t, kbfx::kPositions> wheel{}; // W: each key's wheel index
    std::array<std::uint8_t, kbfx::kPositions> slowCounter{}; // Y: slow twinkle
    std::array<std::uint8_t, kbfx::kPositions> reaction{};    // R: 0 idle, 1 rising, 2 falling
    std::array<std::uint8_t, kbfx::kPositions> held{};        // H: 1 while the key is held
    CKeyWaveMasks masks;
    std::array<std::int32_t, 6> external{}; // colour handed over by the main window
};

// What one effect step works on.
struct KeyboardEffectContext
{
    CZoneState &zones;
    KeyboardEffectState &state;
    const LightInfoRecord &selection;
};

namespace kbfx {

// Moves a byte position p within 0..n-1 by d: up wraps n and above to 0,
// down wraps below 0 to n - d (8-bit arithmetic, as the effects were timed).
constexpr std::uint8_t PositionStep(std::uint8_t p, int n, bool up, int d = 1)
{
    if (up) {
        const std::uint8_t next = std::uint8_t(p + d);
        return next >= n ? 0 : next;
    }
    const std::uint8_t next = std::uint8_t(p - d);
    if (next < n)
        return next;
    const std::uint8_t back = std::uint8_t(n - d);
    return back < n ? back : 0;
}

// Brightness level of the selection (0, 80, 135, 195 or 255).
std::uint8_t Brightness(const LightInfoRecord &selection);
// wheel[W[k]] with colour cycling, else the selection's colour.
RgbColour KeyColour(const KeyboardEffectContext &ctx, int key);
// One fade step of key's level, then the key's colour at B x L >> 8.
void DrawFaded(KeyboardEffectContext &ctx, int key, int effect);
// Every key under a set mask bit: L := 255 (and a random wheel index with
// colour cycling).
void LightMasks(KeyboardEffectContext &ctx);
// Sets W[k] := 33 (k + 1) mod 192 for every position.
void SpreadWheelIndices(KeyboardEffectState &state);

// One step of built-in effect `effect` (1-28 and 30; 19 and 29 draw
// elsewhere). Returns false, drawing nothing, for other numbers.
bool StepKeyboardEffect(KeyboardEffectContext &ctx, int effect);

// Steps of the effects that keep per-key state (in KeyboardKeyEffects.cpp).
void StepReactiveFade(KeyboardEffectContext &ctx);   // 7 and 25
void StepRipple(KeyboardEffectContext &ctx);         // 8
void StepSingleReaction(KeyboardEffectContext &ctx); // 9
void StepRandomKeys(KeyboardEffectContext &ctx);     // 10
void StepRisingWaves(KeyboardEffectContext &ctx);    // 13
void StepScript(KeyboardEffectContext &ctx);         // 14
void StepTwinkle(KeyboardEffectContext &ctx);        // 15
void StepSweepingWave(KeyboardEffectContext &ctx);   // 16
void StepSnake(KeyboardEffectContext &ctx);          // 21
void StepSlowTwinkle(KeyboardEffectContext &ctx);    // 22
void StepRadar(KeyboardEffectContext &ctx);          // 24

// A key the keyboard reported pressed (kind 1) or released (kind 2).
void ReactToKey(KeyboardEffectContext &ctx, int effect, int position, int kind);

// The key whose level ends the script's wave phase (see StepScript).
inline constexpr int kScriptWaveEndKey = 105;

} // namespace kbfx
