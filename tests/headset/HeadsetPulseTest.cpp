// The stand-in audio library on a real PulseAudio server: a null sink and
// its monitor stand in for the headset's playback and recording devices.
// scripts/test starts a private server with the null sink "ci_sink"; without
// a reachable server the tests are skipped.

#include "HeadsetFixture.h"

#include "headset/sdk/PulseClient.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

constexpr const char *kSink = "ci_sink";
constexpr const char *kMonitor = "ci_sink.monitor";

std::filesystem::path BuiltLibrary()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return exe.parent_path() / "SDK" / "libosConfLib.so";
}

class HeadsetPulseTest : public HeadsetTest
{
protected:
    void SetUp() override
    {
        HeadsetTest::SetUp();
        if (!m_pulse.Connect())
            GTEST_SKIP() << "no PulseAudio server reachable: run scripts/test, or start one as "
                            "TESTING.md shows (with a null sink named ci_sink)";
        if (!m_pulse.Source(kMonitor))
            GTEST_SKIP() << "the PulseAudio server has no null sink named ci_sink";
        ::setenv("VORNEL_HEADSET_SINK", kSink, 1);
        ::setenv("VORNEL_HEADSET_SOURCE", kMonitor, 1);
        ::setenv("VORNEL_OSCONF_STATE", StateFile().c_str(), 1);
        // A known start: full level, not muted.
        const auto source = m_pulse.Source(kMonitor);
        ASSERT_TRUE(m_pulse.SetSourceVolume(
            kMonitor, std::vector<std::uint32_t>(source->volume.size(), PA_VOLUME_NORM)));
        ASSERT_TRUE(m_pulse.SetSourceMute(kMonitor, false));
    }

    void TearDown() override
    {
        ::unsetenv("VORNEL_HEADSET_SINK");
        ::unsetenv("VORNEL_HEADSET_SOURCE");
        ::unsetenv("VORNEL_OSCONF_STATE");
        HeadsetTest::TearDown();
    }

    std::filesystem::path StateFile() const { return m_user.path() / "osconf.state"; }

    CPulseClient m_pulse;
};

TEST_F(HeadsetPulseTest, MicrophoneLevelAndMuteActOnTheSource)
{
    CHeadsetAudio &audio = m_device->Audio();
    ASSERT_TRUE(audio.Library().Load(BuiltLibrary())) << BuiltLibrary();
    m_device->LoadProfile();
    ASSERT_EQ(m_device->StartAudio(), CHeadsetAudio::StartResult::kStarted);
    EXPECT_EQ(audio.Playback().type, 1u);
    EXPECT_EQ(audio.Recording().type, 2u);
    EXPECT_EQ(audio.System().micInValue, 100);
    EXPECT_EQ(audio.System().micInSelect, 1);

    ASSERT_EQ(audio.SetMicLevel(40), 1);
    auto source = m_pulse.Source(kMonitor);
    ASSERT_TRUE(source);
    ASSERT_FALSE(source->volume.empty());
    for (std::uint32_t v : source->volume)
        EXPECT_EQ(std::lround(v * 100.0 / PA_VOLUME_NORM), 40);

    ASSERT_EQ(audio.ToggleMicMute(), 1);
    EXPECT_TRUE(m_pulse.Source(kMonitor)->muted);
    ASSERT_EQ(audio.ToggleMicMute(), 1);
    EXPECT_FALSE(m_pulse.Source(kMonitor)->muted);

    // A level set on the server shows when the state is read again.
    source = m_pulse.Source(kMonitor);
    ASSERT_TRUE(m_pulse.SetSourceVolume(
        kMonitor, std::vector<std::uint32_t>(source->volume.size(), PA_VOLUME_NORM / 4)));
    audio.ReadState();
    EXPECT_EQ(audio.System().micInValue, 25);
}

TEST_F(HeadsetPulseTest, SignalProcessingSettingsAreKeptAndReadBack)
{
    CHeadsetAudio &audio = m_device->Audio();
    ASSERT_TRUE(audio.Library().Load(BuiltLibrary()));
    m_device->LoadProfile();
    ASSERT_EQ(m_device->StartAudio(), CHeadsetAudio::StartResult::kStarted);
    ASSERT_EQ(audio.SelectCurve(3), 1);
    ASSERT_EQ(audio.SetMonitorLevel(30), 1);
    ASSERT_EQ(audio.SelectVoiceEffect(2), 1);
    EXPECT_EQ(audio.Library().ReadInt(audio.Playback(), "EQ_Slider1"), 10);
    EXPECT_EQ(audio.Library().ReadInt(audio.Playback(), "EQ_Slider5"), -4);
    EXPECT_EQ(audio.Library().ReadInt(audio.Recording(), "MagicVoice_Selection"), 1);
    const auto monitor = audio.Library().ReadFloat(audio.Recording(), "AAVolumeScalarControl", 0);
    ASSERT_TRUE(monitor);
    EXPECT_NEAR(*monitor, 0.3, 1e-4);

    // They are in the state file, per device, for the next start.
    std::ifstream in(StateFile());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(std::string(kSink) + "\tEQ_Slider1\t10\n"), std::string::npos);
    EXPECT_NE(text.str().find(std::string(kMonitor) + "\tMagicVoice_Selection\t1\n"),
              std::string::npos);
}

} // namespace
