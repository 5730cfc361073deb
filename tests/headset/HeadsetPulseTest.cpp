// The stand-in audio library on a real PulseAudio server: a null sink and
// its monitor stand in for the headset's playback and recording devices.
// scripts/test starts a private server with the null sink "ci_sink"; without
// a reachable server the tests are skipped.

#include "HeadsetFixture.h"

#include "headset/sdk/EqualiserSink.h"
#include "headset/sdk/PulseClient.h"

#include <pulse/simple.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr const char *kSink = "ci_sink";
constexpr const char *kMonitor = "ci_sink.monitor";

std::filesystem::path BuiltLibrary()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return exe.parent_path() / "SDK" / "libosConfLib.so";
}

constexpr int kRate = 48000;

// A 1 kHz sine played to a sink until the tone is destroyed.
class CTone
{
public:
    explicit CTone(const char *sink)
    {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRate, 1};
        m_stream = pa_simple_new(nullptr, "equaliser test tone", PA_STREAM_PLAYBACK, sink, "tone",
                                 &format, nullptr, nullptr, nullptr);
        if (m_stream != nullptr)
            m_thread = std::thread([this] { Play(); });
    }
    ~CTone()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_stream != nullptr)
            pa_simple_free(m_stream);
    }
    bool Playing() const { return m_stream != nullptr; }

private:
    void Play()
    {
        std::vector<float> block(kRate / 50);
        long n = 0;
        while (!m_stop) {
            for (float &v : block)
                v = 0.25f * float(std::sin(2 * M_PI * 1000.0 * double(n++) / kRate));
            if (pa_simple_write(m_stream, block.data(), block.size() * sizeof(float), nullptr) < 0)
                break;
        }
    }

    pa_simple *m_stream = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// The level (dBFS, RMS) of 0.4 s of what reaches the sink, after 0.3 s for
// a move to settle.
double MonitorLevel()
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRate, 1};
    pa_simple *rec = pa_simple_new(nullptr, "equaliser test", PA_STREAM_RECORD, kMonitor, "monitor",
                                   &format, nullptr, nullptr, nullptr);
    if (rec == nullptr)
        return -999;
    std::vector<float> skip(kRate * 3 / 10), take(kRate * 4 / 10);
    double sum = 0;
    if (pa_simple_read(rec, skip.data(), skip.size() * sizeof(float), nullptr) == 0 &&
        pa_simple_read(rec, take.data(), take.size() * sizeof(float), nullptr) == 0) {
        for (float v : take)
            sum += double(v) * v;
    }
    pa_simple_free(rec);
    return 10 * std::log10(sum / take.size() + 1e-20);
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

// The equaliser acts on what the headset plays: a tone that played to the
// headset's sink goes through the equaliser, the 1 kHz band turns it up and
// down, and off (or the library's end) gives the routing back.
TEST_F(HeadsetPulseTest, EqualiserChangesWhatTheHeadsetPlays)
{
    CTone tone(kSink);
    ASSERT_TRUE(tone.Playing());
    const double before = MonitorLevel();
    ASSERT_GT(before, -30.0) << "the tone does not reach the sink's monitor";
    const std::string defaultBefore = m_pulse.DefaultSink();

    CHeadsetAudio &audio = m_device->Audio();
    ASSERT_TRUE(audio.Library().Load(BuiltLibrary()));
    m_device->LoadProfile();
    ASSERT_EQ(m_device->StartAudio(), CHeadsetAudio::StartResult::kStarted);
    ASSERT_EQ(audio.SelectCurve(5), 1); // flat
    auto equaliserSink = [&] {
        std::vector<CPulseClient::Device> sinks;
        m_pulse.ListSinks(sinks);
        for (const auto &d : sinks) {
            if (d.name.rfind(CEqualiserSink::kSinkPrefix, 0) == 0)
                return d;
        }
        return CPulseClient::Device{};
    };
    auto toneSink = [&] {
        std::vector<CPulseClient::Stream> streams;
        m_pulse.ListStreams(streams);
        for (const auto &s : streams) {
            if (s.name == "tone")
                return s.sink;
        }
        return std::uint32_t(PA_INVALID_INDEX);
    };
    const CPulseClient::Device equaliser = equaliserSink();
    ASSERT_FALSE(equaliser.name.empty()) << "no equaliser sink (is caps installed?)";
    EXPECT_EQ(toneSink(), equaliser.index);
    if (defaultBefore == kSink)
        EXPECT_EQ(m_pulse.DefaultSink(), equaliser.name);
    const double flat = MonitorLevel();

    ASSERT_EQ(audio.MoveBand(6, 6), 1); // band 6 is the 1 kHz octave
    const double up = MonitorLevel();
    ASSERT_EQ(audio.MoveBand(6, -6), 1);
    const double down = MonitorLevel();
    std::printf("1 kHz tone at the sink: direct %.2f dB, flat %.2f dB, +6 band %.2f dB, -6 band "
                "%.2f dB\n",
                before, flat, up, down);
    // The plugin's octave bands overlap (a parallel filter bank), so one
    // band moved by 6 dB moves a tone at its centre by about half of that
    // (measured: +3.1 and -2.1 dB).
    EXPECT_GT(up - flat, 2.0);
    EXPECT_LT(down - flat, -1.5);
    EXPECT_EQ(toneSink(), equaliserSink().index);

    // Off: the tone plays to the headset again, with no equaliser left.
    ASSERT_EQ(audio.Library().WriteInt(audio.Playback(), "Enable_EQ_GFX", 0), 0);
    std::vector<CPulseClient::Device> sinks;
    m_pulse.ListSinks(sinks);
    const auto headset =
        std::find_if(sinks.begin(), sinks.end(), [](const auto &d) { return d.name == kSink; });
    ASSERT_NE(headset, sinks.end());
    EXPECT_EQ(toneSink(), headset->index);
    EXPECT_TRUE(equaliserSink().name.empty());
    EXPECT_EQ(m_pulse.DefaultSink(), defaultBefore);
    EXPECT_NEAR(MonitorLevel(), before, 1.0);

    // On again, then the library's end (the program quitting) restores it too.
    ASSERT_EQ(audio.SelectCurve(5), 1);
    EXPECT_EQ(toneSink(), equaliserSink().index);
    audio.Library().Unload();
    EXPECT_EQ(toneSink(), headset->index);
    EXPECT_TRUE(equaliserSink().name.empty());
    EXPECT_EQ(m_pulse.DefaultSink(), defaultBefore);
}

} // namespace
