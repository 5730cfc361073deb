// Audio-reactive lighting end to end on a real PulseAudio server (scripts/test
// starts one with the null sink "ci_sink"): the emulated keyboard on effect
// 29 gets frames that follow the music, and no record stream exists while no
// device has an audio-reactive effect. Skipped without a server.
#include "CoordinationFixture.h"
#include "support/PulsePlayer.h"

#include <set>

namespace {

using pulsetest::CPlayer;

class AudioLightingPulseTest : public CoordinationTest
{
protected:
    void SetUp() override
    {
        CoordinationTest::SetUp();
        if (!pulsetest::ServerReachable())
            GTEST_SKIP() << "no PulseAudio server reachable: run scripts/test";
        if (pulsetest::Run("pactl list short sinks").find("ci_sink") == std::string::npos)
            GTEST_SKIP() << "the PulseAudio server has no null sink named ci_sink";
        pulsetest::Run("pactl set-default-sink ci_sink");
    }

    // The light frames the keyboard streams for ms, as its list entry's
    // timer pushes them.
    std::set<std::vector<std::uint8_t>> StreamedFrames(CIlvaneKeyboardDevice &keyboard, int ms)
    {
        std::set<std::vector<std::uint8_t>> frames;
        CDeviceModel &model = *m_models.at(&keyboard);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            keyboard.SendLightFrame();
            frames.insert(model.Memory(MemoryArea::LightFrame));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return frames;
    }
};

// Music-like: a loud 1 kHz tone switched on and off ten times a second.
pulsetest::Signal Beats()
{
    const pulsetest::Signal tone = pulsetest::Sine(1000, 8000);
    return [tone](std::uint64_t i) { return (i / 2400) % 2 == 0 ? tone(i) : std::int16_t(0); };
}

TEST_F(AudioLightingPulseTest, KeyboardOnTheAudioEffectFollowsTheMusicAndNothingRecordsOtherwise)
{
    CIlvaneKeyboardDevice &keyboard = AttachKeyboard();
    Choose(keyboard, 6);
    CAudioLighting &audio = m_coordinator->Audio();
    audio.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // a watchdog round or more
    EXPECT_FALSE(audio.Capture().Running());
    EXPECT_EQ(pulsetest::RecordStreams(), 0);

    Choose(keyboard, 29);
    ASSERT_TRUE(WaitFor([&] { return audio.Capture().Source() == "ci_sink.monitor"; }));
    EXPECT_EQ(pulsetest::RecordStreams(), 1);

    std::set<std::vector<std::uint8_t>> silent;
    {
        CPlayer silence(pulsetest::Silence());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        silent = StreamedFrames(keyboard, 800);
    }
    std::set<std::vector<std::uint8_t>> music;
    {
        CPlayer player(Beats());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        music = StreamedFrames(keyboard, 1500);
    }
    ASSERT_FALSE(silent.empty());
    int different = 0;
    for (const auto &frame : music)
        different += silent.count(frame) == 0;
    EXPECT_GT(different, 3) << "the keyboard's frames do not follow the music";
    EXPECT_GT(audio.Deliveries(), 5u);

    // Another effect: the watchdog ends the capture and its record stream.
    Choose(keyboard, 6);
    EXPECT_TRUE(WaitFor([&] { return !audio.Capture().Running(); }));
    EXPECT_TRUE(WaitFor([] { return pulsetest::RecordStreams() == 0; }));
}

} // namespace
