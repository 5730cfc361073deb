// The lighting thread draws while the UI thread replaces the custom steps and
// the area list, reads the frame to stream it, and a listener reports clicks.
// Run under ThreadSanitizer this shows the sharing is free of data races.
#include "lighting/AreaEffects.h"
#include "lighting/CustomEffectPlayer.h"
#include "lighting/MouseEffects.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace lighting;

TEST(LightingThreads, DrawingWhileListsAreReplacedAndFramesRead)
{
    CZoneState state(CZoneState::kMaxZones);
    CCustomEffectPlayer player;
    CAreaEffects area;
    LightInfoRecord selection;
    selection.light = 4;
    selection.speed = 4;
    selection.multiColor = 1;
    selection.selectItem = kMouseReactive;
    std::atomic<bool> stop{false};
    std::atomic<int> turns{0};

    std::thread lighting([&] {
        while (!stop.load()) {
            StepMouseEffect(state, selection, turns % 10);
            player.Turn(state, selection);
            area.Pass(state);
            EXPECT_LT(player.StepIndex(), 6);
            ++turns;
        }
    });
    std::thread listener([&] {
        while (!stop.load())
            TriggerMouseReactive(state, selection);
    });

    std::array<std::uint8_t, 512> frame{};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int round = 0; std::chrono::steady_clock::now() < end || round < 50; ++round) {
        std::vector<LightEffectStep> steps(std::size_t(round % 6));
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i].mode = std::uint8_t(i);
            steps[i].time = int(i) - 1;
        }
        player.SetSteps(steps);
        std::vector<LightListEntry> entries(std::size_t(round * 7 % 200));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].present = 1;
            entries[i].mode = std::uint8_t(i % 6);
        }
        area.Load(entries, state);
        EXPECT_EQ(state.WriteScaledFrame(frame), 3 * CZoneState::kMaxZones);
    }
    stop = true;
    lighting.join();
    listener.join();
    EXPECT_GT(turns.load(), 0);
}
