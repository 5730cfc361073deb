// Effect steps run up to once a millisecond on the keyboard's lighting
// thread and must not allocate; neither may key reports and audio frames.
#include "KeyboardFxBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Counting is on only while the loop under test runs, so the set-up before it (custom steps, area
// list, record) adds nothing to the count.
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
} // namespace

// Replaces the global operator new for the whole test binary. While g_counting is set it counts
// each call, then takes the memory from malloc, asking for one byte when the size is zero. It
// throws bad_alloc when malloc returns null.
void *operator new(std::size_t size)
{
    if (g_counting.load())
        g_allocations.fetch_add(1);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both deletes hand the block back to free, matching the malloc in operator new.
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

TEST(KeyboardEffectsNoAllocation, EveryEffectAndAudioModeTurnAndReaction)
{
    KeyboardFx b;
    LightEffectStep step;
    step.mode = 4;
    step.brightness = 4;
    step.multiColor = 1;
    step.time = 5;
    b.fx.SetCustomSteps({step, step});
    std::vector<LightListEntry> list(170);
    list[3].present = 1;
    list[3].mode = 2;
    b.fx.LoadAreaEffects(list);
    const std::int32_t bands[25] = {100, 2000, 900, 40, 1500};
    AudioLightRecord record;

    g_counting = true;
    for (int effect = 0; effect <= 31; ++effect) {
        // Effect 29 runs once for each audio mode 0 to 6; every other effect runs once.
        for (int mode = 0; mode < (effect == 29 ? 7 : 1); ++mode) {
            record.audioMode = std::uint8_t(mode);
            b.fx.SetAudioRecord(record);
            b.Load(effect, effect % 2 == 0);
            for (int i = 0; i < 50; ++i) {
                b.fx.OnKeyEvent(50 + i % 3, 1 + i % 2);
                b.fx.OnAudioFrame(bands, 100);
                b.fx.OnAudioFrameEnd(bands, 6);
                b.clock.now += 3;
                b.fx.Turn();
                b.fx.Step(effect);
            }
        }
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}
