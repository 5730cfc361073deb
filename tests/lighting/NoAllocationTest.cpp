// Effect steps run up to every 2 ms on the lighting thread and must not
// allocate. This binary counts every allocation made while the steps run.
#include "lighting/AreaEffects.h"
#include "lighting/BaseEffects.h"
#include "lighting/CustomEffectPlayer.h"
#include "lighting/MouseEffects.h"

#include "lighting/FakeSources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Atomic because the replaced operator new can run on any thread. Only allocations made while the
// flag is true are counted.
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
} // namespace

// Replacing the global operator new counts each allocation. A size of 0 is raised to 1 so that
// malloc still returns a unique pointer, and failure throws as the standard requires.
void *operator new(std::size_t size)
{
    if (g_counting.load())
        g_allocations.fetch_add(1);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// These deletes match the malloc-based new. Each one frees with free.
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

TEST(NoAllocation, EveryEffectStepOnAFullZoneState)
{
    using namespace lighting;
    CFakeClock clock;
    CScriptedRandom random{{3, 99}};
    // The full zone count makes every effect loop run its largest range.
    CZoneState state(CZoneState::kMaxZones);
    state.SetClock(clock);
    state.SetRandom(random);
    LightInfoRecord selection;
    selection.light = 3;
    selection.speed = 2;
    selection.multiColor = 1;
    selection.selectItem = kMouseReactive;
    // A lit ring entry gives the ripple step something to draw.
    state.SetRingEntry(0, 1);

    CCustomEffectPlayer player;
    std::vector<LightEffectStep> steps;
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        LightEffectStep step;
        step.mode = std::uint8_t(mode);
        step.brightness = 4;
        step.multiColor = 1;
        step.time = 3;
        steps.push_back(step);
    }
    player.SetSteps(steps);
    CAreaEffects area;
    // One list entry per zone, with modes cycling 0 to 4.
    std::vector<LightListEntry> entries(CZoneState::kMaxZones);
    for (int i = 0; i < CZoneState::kMaxZones; ++i) {
        entries[i].present = 1;
        entries[i].mode = std::uint8_t(i % 5);
        entries[i].multiColor = 1;
    }
    area.Load(entries, state);

    // Counting starts only after setup, so the vectors and steps allocated above are not counted.
    g_counting = true;
    for (int frame = 0; frame < 2000; ++frame) {
        clock.now += 1;
        // fx switches every 500 frames (0 for frames 0 to 499, 1 for 500 to 999, and so on), so
        // both variants of each step run.
        selection.fx = std::uint8_t(frame / 500 % 2);
        for (int number = 0; number <= 9; ++number)
            StepMouseEffect(state, selection, number);
        TriggerMouseReactive(state, selection);
        player.Turn(state, selection);
        area.Pass(state);
    }
    // Counting stops before the expectation, which may allocate.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}
