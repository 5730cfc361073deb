// The capture on a real PulseAudio server: scripts/test starts one whose
// default sink is the null sink "ci_sink"; the test plays into it and reads
// the spectra the capture makes of its monitor. Skipped without a server.
#include "audio/AudioCapture.h"
#include "support/PulsePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using pulsetest::CPlayer;

bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

int Peak(const AudioBinFrame &f)
{
    return *std::max_element(f.begin(), f.end());
}

int PeakBin(const AudioBinFrame &f)
{
    return int(std::max_element(f.begin(), f.end()) - f.begin());
}

class AudioCapturePulseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!pulsetest::ServerReachable())
            GTEST_SKIP() << "no PulseAudio server reachable: run scripts/test";
        if (pulsetest::Run("pactl list short sinks").find("ci_sink") == std::string::npos)
            GTEST_SKIP() << "the PulseAudio server has no null sink named ci_sink";
        pulsetest::Run("pactl set-default-sink ci_sink");
    }

    // The frames the capture makes while signal plays, once what played
    // before has passed through. (An idle null sink sends nothing to its
    // monitor: frames come while something plays.)
    std::vector<AudioBinFrame> FramesOf(pulsetest::Signal signal)
    {
        CPlayer player(std::move(signal));
        EXPECT_TRUE(player.Playing());
        AudioBinFrame frame;
        const std::uint64_t before = m_box.Delivered();
        EXPECT_TRUE(WaitFor([&] { return m_box.Delivered() > before; }));
        std::this_thread::sleep_for(500ms);
        while (m_box.Take(frame, 0)) {
        }
        std::vector<AudioBinFrame> frames;
        const auto end = std::chrono::steady_clock::now() + 600ms;
        while (std::chrono::steady_clock::now() < end)
            if (m_box.Take(frame, 100))
                frames.push_back(frame);
        return frames;
    }

    CAudioBinMailbox m_box;
    CAudioCapture m_capture{m_box};
};

TEST_F(AudioCapturePulseTest, ToneSilenceAndLoudSquareOnTheDefaultSinksMonitor)
{
    m_capture.Start();
    ASSERT_TRUE(WaitFor([&] { return m_capture.Source() == "ci_sink.monitor"; }));

    // 1 kHz at 48 kHz is bin 1000 x 1024 / 48000 = 21.3.
    const auto tone = FramesOf(pulsetest::Sine(1000, 300));
    ASSERT_GE(tone.size(), 5u);
    int onBin21 = 0;
    for (const AudioBinFrame &f : tone) {
        EXPECT_GT(Peak(f), 100);
        onBin21 += PeakBin(f) == 21;
    }
    EXPECT_EQ(onBin21, int(tone.size()));

    const auto silence = FramesOf(pulsetest::Silence());
    ASSERT_GE(silence.size(), 5u);
    for (const AudioBinFrame &f : silence)
        EXPECT_EQ(Peak(f), 0);

    const auto square = FramesOf(pulsetest::Square(1000));
    ASSERT_GE(square.size(), 5u);
    for (const AudioBinFrame &f : square) {
        EXPECT_EQ(f[21], audio::kBinCap);
        EXPECT_EQ(Peak(f), audio::kBinCap);
    }
    EXPECT_EQ(m_capture.Failures(), 0u);
}

TEST_F(AudioCapturePulseTest, FollowsTheDefaultSinkWhenTheUserSwitchesIt)
{
    const std::string module =
        pulsetest::Run("pactl load-module module-null-sink sink_name=vornel_other");
    ASSERT_FALSE(module.empty());
    m_capture.Start();
    EXPECT_TRUE(WaitFor([&] { return m_capture.Source() == "ci_sink.monitor"; }));
    pulsetest::Run("pactl set-default-sink vornel_other");
    EXPECT_TRUE(WaitFor([&] { return m_capture.Source() == "vornel_other.monitor"; }));
    pulsetest::Run("pactl set-default-sink ci_sink");
    EXPECT_TRUE(WaitFor([&] { return m_capture.Source() == "ci_sink.monitor"; }));
    EXPECT_EQ(m_capture.Streams(), 3u);
    EXPECT_EQ(m_capture.Failures(), 0u); // a switch is no failure: no back-off

    // The sink being recorded goes away: the stream is not moved elsewhere,
    // the capture fails over to the default sink after its back-off.
    pulsetest::Run("pactl set-default-sink vornel_other");
    EXPECT_TRUE(WaitFor([&] { return m_capture.Source() == "vornel_other.monitor"; }));
    pulsetest::Run("pactl unload-module " + module);
    EXPECT_TRUE(WaitFor([&] { return m_capture.Source() == "ci_sink.monitor"; }));
    m_capture.Stop();
    EXPECT_TRUE(WaitFor([] { return pulsetest::RecordStreams() == 0; }, 2000ms));
}

TEST(AudioCaptureBackOff, WithoutAServerItRetriesLaterAndLater)
{
    ::setenv("PULSE_SERVER", "unix:/nonexistent/vornel-no-server", 1);
    CAudioBinMailbox box;
    CAudioCapture capture(box);
    capture.Start();
    EXPECT_TRUE(WaitFor([&] { return capture.Failures() >= 2; }));
    EXPECT_EQ(capture.LastBackOffMs(), 2000u);
    capture.Stop(); // wakes the back-off wait
    EXPECT_FALSE(capture.Running());
    ::unsetenv("PULSE_SERVER");
}

} // namespace
