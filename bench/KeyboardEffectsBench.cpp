// Time of one step of every keyboard effect on the full 170-key state, and of
// the pieces the lighting thread runs at every turn besides. The scheduler
// turns about once a millisecond and, at the fastest speed, steps on every
// counted tick (2 ms).
#include "keyboard/KeyboardEffects.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Moves on one millisecond at every reading, so flashing toggles now and then.
class CSteppingClock : public ITickClock
{
public:
    std::uint32_t NowMs() const override { return ++m_now; }

private:
    mutable std::uint32_t m_now = 0;
};

class CCountingRandom : public IRandomSource
{
public:
    std::uint32_t Next() override { return m_next += 7919; }

private:
    std::uint32_t m_next = 0;
};

struct Bench
{
    explicit Bench(int effect, int audioMode = 0)
    {
        zones.SetClock(clock);
        zones.SetRandom(random);
        LightInfoRecord selection;
        selection.selectItem = std::uint8_t(effect);
        selection.light = 3;
        selection.speed = 4;
        selection.fx = 1;
        selection.multiColor = 1;
        selection.red = 200;
        selection.green = 120;
        selection.blue = 40;
        AudioLightRecord record;
        record.audioMode = std::uint8_t(audioMode);
        record.sevenColor = 1;
        fx.SetAudioRecord(record);
        fx.ApplyLoadedSelection(selection, CKeyboardEffects::LoadCause::kProfileLoad);
        for (int i = 0; i < 25; ++i)
            bands[i] = 80 * i;
    }

    CSteppingClock clock;
    CCountingRandom random;
    CZoneState zones{CZoneState::kMaxZones};
    CKeyboardEffects fx{zones};
    std::array<std::int32_t, 25> bands{};
};

void EffectStep(benchmark::State &run, int effect)
{
    Bench b(effect);
    int n = 0;
    for (auto _ : run) {
        // The reactive effects get a key now and then, as a typist gives them.
        if ((++n & 15) == 0)
            b.fx.OnKeyEvent(30 + (n >> 4) % 40, 1 + (n >> 4) % 2);
        b.fx.Step(effect);
        benchmark::DoNotOptimize(b.zones.GetZoneState(0));
    }
}

void AudioStep(benchmark::State &run, int mode)
{
    Bench b(29, mode);
    for (auto _ : run) {
        b.fx.OnAudioFrame(b.bands, 100);
        b.fx.Step(29);
        benchmark::DoNotOptimize(b.zones.GetZoneState(0));
    }
}

void KeyReaction(benchmark::State &run, int effect)
{
    Bench b(effect);
    int n = 0;
    for (auto _ : run) {
        ++n;
        b.fx.OnKeyEvent(50 + n % 3, 1 + n % 2);
        benchmark::DoNotOptimize(b.fx.State().reaction[50]);
    }
}

// A whole turn of the lighting thread with every zone under an area effect.
void TurnWithAreaEffects(benchmark::State &run)
{
    Bench b(3);
    std::vector<LightListEntry> entries(CZoneState::kMaxZones);
    for (int i = 0; i < CZoneState::kMaxZones; ++i) {
        entries[i].present = 1;
        entries[i].mode = std::uint8_t(i % 5);
        entries[i].brightness = 4;
        entries[i].speed = std::uint8_t(i % 5);
    }
    b.fx.LoadAreaEffects(entries);
    for (auto _ : run) {
        b.fx.Turn();
        benchmark::DoNotOptimize(b.zones.GetZoneState(0));
    }
}

void RegisterAll()
{
    for (int effect = 1; effect <= 30; ++effect) {
        if (effect == 19 || effect == 29)
            continue;
        benchmark::RegisterBenchmark(("KeyboardEffectStep/" + std::to_string(effect)).c_str(),
                                     EffectStep, effect);
    }
    for (int mode = 0; mode <= 6; ++mode)
        benchmark::RegisterBenchmark(("KeyboardAudioStep/mode" + std::to_string(mode)).c_str(),
                                     AudioStep, mode);
    benchmark::RegisterBenchmark("KeyboardEffectStep/19_custom", EffectStep, 19);
    benchmark::RegisterBenchmark("KeyReaction/25_neighbourhood", KeyReaction, 25);
    benchmark::RegisterBenchmark("KeyReaction/8_ripple", KeyReaction, 8);
    benchmark::RegisterBenchmark("TurnWithAreaEffects", TurnWithAreaEffects);
}

} // namespace

int main(int argc, char **argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
