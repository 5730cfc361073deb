// Time of one frame of every lighting effect step over a full 170-zone state
// (the keyboard's size; the mouse and mousepad have 15 zones). The lighting
// thread runs a step at most every 2 ms tick.
#include "lighting/AreaEffects.h"
#include "lighting/BaseEffects.h"
#include "lighting/CustomEffectPlayer.h"
#include "lighting/MouseEffects.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace lighting;

// Moves on one millisecond at every reading, so flashing toggles now and then.
class CSteppingClock : public ITickClock
{
public:
    // Pre-increment makes the first reading 1, mutable lets the const reader advance, and the
    // unsigned count wraps to 0 after 4294967295 readings.
    std::uint32_t NowMs() const override { return ++m_now; }

private:
    mutable std::uint32_t m_now = 0;
};

class CCountingRandom : public IRandomSource
{
public:
    // Returns 7919, 15838, 23757 and so on, wrapping modulo 2^32, so every run sees the same
    // sequence.
    std::uint32_t Next() override { return m_next += 7919; }

private:
    std::uint32_t m_next = 0;
};

struct Bench
{
    Bench()
    {
        state.SetClock(clock);
        state.SetRandom(random);
        state.SetRingEntry(0, 1);
        selection.light = 3;
        selection.speed = 4;
        selection.fx = 1;
        selection.multiColor = 1;
        selection.red = 200;
        selection.green = 120;
        selection.blue = 40;
    }

    CSteppingClock clock;
    CCountingRandom random;
    // Sized to kMaxZones so each step covers the full zone count.
    CZoneState state{CZoneState::kMaxZones};
    LightInfoRecord selection;
};

void MouseEffectStep(benchmark::State &run, int number)
{
    Bench b;
    b.selection.selectItem = std::uint8_t(number);
    for (auto _ : run) {
        // The reactive effect is triggered before every step, so each of its timed iterations
        // includes one trigger as well as the step.
        if (number == kMouseReactive)
            TriggerMouseReactive(b.state, b.selection);
        StepMouseEffect(b.state, b.selection, number);
        // Marking zone 0's state as used keeps the compiler from dropping the step's writes.
        benchmark::DoNotOptimize(b.state.GetZoneState(0));
    }
}

void CustomStep(benchmark::State &run, int mode)
{
    Bench b;
    LightEffectStep step;
    step.mode = std::uint8_t(mode);
    step.brightness = 4;
    step.speed = 4;
    step.multiColor = 1;
    step.time = 1 << 30;
    CCustomEffectPlayer player;
    player.SetSteps({step});
    // Turn works on the same bench state on every iteration, so state carries over between timed
    // frames.
    for (auto _ : run) {
        player.Turn(b.state, b.selection);
        benchmark::DoNotOptimize(b.state.GetZoneState(0));
    }
}

void AreaPass(benchmark::State &run)
{
    Bench b;
    std::vector<LightListEntry> entries(CZoneState::kMaxZones);
    // Modes and speeds cycle 0-4 and multiColor alternates over all zones; zone 7, for example,
    // gets mode 2, speed 2 and multiColor 1.
    for (int i = 0; i < CZoneState::kMaxZones; ++i) {
        entries[i].present = 1;
        entries[i].mode = std::uint8_t(i % 5);
        entries[i].brightness = 4;
        entries[i].speed = std::uint8_t(i % 5);
        entries[i].multiColor = std::uint8_t(i % 2);
    }
    CAreaEffects area;
    // Loading happens once, outside the timed loop, so only Pass is measured.
    area.Load(entries, b.state);
    for (auto _ : run) {
        area.Pass(b.state);
        benchmark::DoNotOptimize(b.state.GetZoneState(0));
    }
}

} // namespace

// Each capture registers one benchmark named after its label, such as MouseEffectStep/wave, and
// passes the effect number as the extra argument.
BENCHMARK_CAPTURE(MouseEffectStep, wave, kMouseWave);
BENCHMARK_CAPTURE(MouseEffectStep, spectrum, kMouseSpectrum);
BENCHMARK_CAPTURE(MouseEffectStep, breathing, kMouseBreathing);
BENCHMARK_CAPTURE(MouseEffectStep, steady, kMouseSteady);
BENCHMARK_CAPTURE(MouseEffectStep, flashing, kMouseFlashing);
BENCHMARK_CAPTURE(MouseEffectStep, ripple, kMouseRipple);
BENCHMARK_CAPTURE(MouseEffectStep, reactive, kMouseReactive);
BENCHMARK_CAPTURE(MouseEffectStep, breathing_palette, kMouseBreathingPalette);
BENCHMARK_CAPTURE(MouseEffectStep, flashing_palette, kMouseFlashingPalette);
BENCHMARK_CAPTURE(MouseEffectStep, off, kMouseOff);
BENCHMARK_CAPTURE(CustomStep, breathing, CCustomEffectPlayer::kBreathing);
BENCHMARK_CAPTURE(CustomStep, steady, CCustomEffectPlayer::kSteady);
BENCHMARK_CAPTURE(CustomStep, flashing, CCustomEffectPlayer::kFlashing);
BENCHMARK_CAPTURE(CustomStep, wave, CCustomEffectPlayer::kWave);
BENCHMARK_CAPTURE(CustomStep, spectrum, CCustomEffectPlayer::kSpectrum);
BENCHMARK(AreaPass);

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
