// The effects as the keyboard object drives them: through its scheduler
// seam, and from the threads that call them at the same time.
#include "keyboard/KeyboardEffectScheduler.h"

#include "KeyboardFxBench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(KeyboardEffectScheduler, DrivesTheEffectsThroughTheKeyboardSeam)
{
    KeyboardFx b;
    CKeyboardEffectScheduler scheduler(b.zones);
    IKeyboardEffectScheduler &seam = scheduler;

    // External colour at every turn, whatever the clock does.
    LightInfoRecord s = KeyboardFx::Selection(30, false);
    seam.ResetEffect(b.zones, s);
    const std::int32_t colour[6] = {11, 22, 33, 0, 0, 0};
    seam.ExternalColour(colour);
    seam.Advance(b.zones, s);
    seam.Advance(b.zones, s);
    EXPECT_EQ(b.Zone(100), (ZoneLight{11, 22, 33, 255}));

    // The reactive effect lights the reported key at its next paced step.
    s = KeyboardFx::Selection(7, false);
    s.speed = 0;
    seam.ResetEffect(b.zones, s);
    seam.KeyReaction(b.zones, s, 44, 1);
    for (int i = 0; i < 6; ++i) {
        b.clock.now += 2;
        seam.Advance(b.zones, s);
    }
    EXPECT_EQ(b.Zone(44), (ZoneLight{200, 100, 50, 254}));

    // Audio bars in the record's mode.
    AudioLightRecord record;
    record.audioMode = 0;
    record.fgRed = 9;
    scheduler.SetAudioRecord(record);
    s = KeyboardFx::Selection(29, false);
    seam.ResetEffect(b.zones, s);
    std::int32_t bands[25];
    std::fill(std::begin(bands), std::end(bands), 2000);
    seam.AudioBands(bands);
    for (int i = 0; i < 3; ++i) {
        b.clock.now += 2;
        seam.Advance(b.zones, s);
    }
    EXPECT_EQ(b.Zone(105), (ZoneLight{9, 0, 0, 254})); // bottom-left key under the bar
}

// The lighting thread turns while the listener reports keys, the UI thread
// hands over audio frames and colours and profiles load: nothing may tear,
// hang or crash (run under ThreadSanitizer to see races).
TEST(KeyboardEffectScheduler, ThreadsShareTheEffects)
{
    KeyboardFx b;
    CZoneState &zones = b.zones;
    zones.SetClock(SystemTickClock());
    zones.SetRandom(SystemRandomSource());
    b.Load(25, true);
    std::atomic<bool> stop{false};
    std::thread lighting([&] {
        while (!stop)
            b.fx.Turn();
    });
    std::thread listener([&] {
        for (int i = 0; !stop; ++i)
            b.fx.OnKeyEvent(i % 126, 1 + i % 2);
    });
    const std::int32_t bands[25] = {500, 2000, 1000};
    for (int i = 0; i < 3000; ++i) {
        b.fx.OnAudioFrame(bands, 100);
        b.fx.OnAudioFrameEnd(bands, 6);
        if (i % 100 == 0)
            b.Load(i % 200 == 0 ? 29 : 25, true);
        (void)zones.GetZoneState(i % 170);
    }
    stop = true;
    lighting.join();
    listener.join();
    SUCCEED();
}

} // namespace

// The lighting thread wakes at the light stream's deadlines (every 5 ms), or
// in batches every 10 ms while nothing streams, not every millisecond: the
// engine must draw the same frames as one turned every millisecond, at the
// fastest speed too.
TEST(KeyboardEffectScheduler, CoarseWakesKeepThePaceOfMillisecondTurns)
{
    struct Pace
    {
        int wakeMs;
        int speed;
    };
    for (const Pace pace : {Pace{5, 4}, Pace{10, 4}, Pace{10, 0}, Pace{10, 14}})
        for (int effect : {2, 4, 5, 13, 16, 21, 22, 24}) {
            SCOPED_TRACE(testing::Message() << "effect " << effect << ", a wake every "
                                            << pace.wakeMs << " ms, speed " << pace.speed);
            KeyboardFx fine, coarse;
            fine.Load(effect, true);
            coarse.Load(effect, true);
            fine.fx.SetSchedule(effect, pace.speed);
            coarse.fx.SetSchedule(effect, pace.speed);
            fine.fx.TurnEffect();
            coarse.fx.Advance();
            for (int ms = 1; ms <= 400; ++ms) {
                fine.clock.now += 1;
                coarse.clock.now += 1;
                fine.fx.TurnEffect();
                if (ms % pace.wakeMs == 0)
                    coarse.fx.Advance();
            }
            for (int k = 0; k < CZoneState::kMaxZones; ++k)
                ASSERT_EQ(coarse.Zone(k), fine.Zone(k)) << "key " << k;
        }
}
