// The headset's voice, voice effect and surround panels in the real main
// window, offscreen: their widgets clicked and typed into, and what the
// headset's audio library and the stored profile end up holding. The demo's
// emulated sound device stands for the headset's audio; the last test uses
// the real PulseAudio server of scripts/test (its null sink "ci_sink"
// standing for the headset) and is skipped without one.

#include "PanelPageFixture.h"

#include "headset/IlvaneHS6533Device.h"
#include "headset/ui/MagicControlUI.h"
#include "headset/ui/Voice6533ControlUI.h"
#include "profile/Hs6533Profiledata.h"
#include "ui/OptionUI.h"
#include "ui/TextResources.h"

#include <QComboBox>
#include <QSlider>
#include <cstdio>
#include <cstdlib>

namespace {

using panelpage::ConfirmMessage;

class HeadsetPanelsTest : public panelpage::PanelPageTest
{
protected:
    void SetUp() override
    {
        PanelPageTest::SetUp();
        setenv("VORNEL_OSCONF_STATE", (m_home.path() / "osconf.state").c_str(), 1);
    }
    void TearDown() override
    {
        PanelPageTest::TearDown();
        for (const char *name : {"VORNEL_OSCONF_EMULATED", "VORNEL_OSCONF_STATE",
                                 "VORNEL_HEADSET_SINK", "VORNEL_HEADSET_SOURCE", "PULSE_SERVER"})
            unsetenv(name);
    }

    // The demo headset on the emulated sound device (emulated: "1", or
    // "no-equaliser" for a machine without the equaliser plugin).
    void ConnectHeadset(const char *emulated = "1")
    {
        if (emulated != nullptr)
            setenv("VORNEL_OSCONF_EMULATED", emulated, 1);
        m_emulator->AddHeadset();
        OpenWindow();
        Connect(kTypeHeadset);
        // The audio library has been started (or found unusable).
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Headset().Audio().Snapshot().start.has_value(); }, 8000));
        QTest::qWait(50);
    }
    CIlvaneHS6533Device &Headset()
    {
        return *dynamic_cast<CIlvaneHS6533Device *>(Entry(kTypeHeadset)->Device());
    }
    // A property as the audio library holds it.
    std::optional<long> Playback(const char *name)
    {
        return Headset().Audio().Library().ReadInt(Headset().Audio().Playback(), name);
    }
    std::optional<long> Recording(const char *name)
    {
        return Headset().Audio().Library().ReadInt(Headset().Audio().Recording(), name);
    }
    // The profile as stored on disk.
    HeadsetSystemRecord Stored(std::vector<std::string> *names = nullptr,
                               std::vector<std::int32_t> *firstCustom = nullptr)
    {
        CHs6533Profiledata saved;
        saved.LoadProfile(Headset().GetProfileName());
        if (names != nullptr)
            *names = saved.GetCustomNames();
        if (firstCustom != nullptr)
            *firstCustom = saved.GetCustomBands(0);
        return saved.GetSystemSettings();
    }
    QSlider *Band(int i)
    {
        return Control<QSlider>(kTypeHeadset, QStringLiteral("6533_eq_hz_slider_%1").arg(i));
    }
    // Steps a slider as the keyboard or a click on its groove does.
    void Step(QSlider *slider, QAbstractSlider::SliderAction action, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            slider->triggerAction(action);
            Settle();
        }
    }
    bool Selected(const QString &option)
    {
        return ControlUtil::IsOptionSelected(Page(kTypeHeadset), option);
    }
};

TEST_F(HeadsetPanelsTest, EqualiserCurvesChosenMovedSavedAndDeleted)
{
    ConnectHeadset();
    Click(kTypeHeadset, "6533_voice_Op_tab");
    EXPECT_EQ(ControlUtil::CurrentTab(Page(kTypeHeadset), "device_key_function_switch"), 1);

    Click(kTypeHeadset, "6533_eq_option_3");
    EXPECT_EQ(Stored().eqType, 3);
    EXPECT_EQ(Playback("EQ_Slider1"), 10);
    EXPECT_EQ(Band(0)->value(), 10);
    EXPECT_FALSE(Control(kTypeHeadset, "custom_eq_option_layout")->isEnabled());

    // Band 4 moved (-3 -> -2): the curve becomes an unsaved custom one.
    Step(Band(3), QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Playback("EQ_Slider4"), -2);
    EXPECT_TRUE(Selected("6533_eq_option_13"));
    EXPECT_FALSE(Selected("6533_eq_option_3"));
    EXPECT_TRUE(Control(kTypeHeadset, "custom_eq_option_layout")->isEnabled());
    EXPECT_TRUE(Control(kTypeHeadset, "custom_eq_unsaved_label")->isVisibleTo(Page(kTypeHeadset)));
    EXPECT_EQ(Stored().eqType, kEqTypeCustom);

    Type(kTypeHeadset, "custom_eq_name_edit", "Mine");
    Click(kTypeHeadset, "hs_EQ_btn_save");
    auto *combo = Control<QComboBox>(kTypeHeadset, "custom_eq_name_combo");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentText(), "Mine");
    std::vector<std::string> names;
    std::vector<std::int32_t> mine;
    EXPECT_EQ(Stored(&names, &mine).customEqSelectIndex, 0);
    EXPECT_EQ(names, std::vector<std::string>{"Mine"});
    EXPECT_EQ(mine, (std::vector<std::int32_t>{10, 4, 0, -2, -4, -3, -2, -1, 0, 0}));
    EXPECT_FALSE(Control(kTypeHeadset, "custom_eq_unsaved_label")->isVisibleTo(Page(kTypeHeadset)));

    // The same name again is refused with the window's message.
    Type(kTypeHeadset, "custom_eq_name_edit", "Mine");
    QString shown;
    ConfirmMessage(&shown);
    Click(kTypeHeadset, "hs_EQ_btn_save");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, LookupText("message_text_5"));

    // Delete asks first; the last curve gone, preset 1 plays.
    shown.clear();
    ConfirmMessage(&shown);
    Click(kTypeHeadset, "hs_EQ_btn_delete");
    EXPECT_EQ(shown, LookupText("custom_eq_delete_ask_text"));
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(Stored(&names).eqType, 1);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(Playback("EQ_Slider2"), 11);
    EXPECT_TRUE(Selected("6533_eq_option_1"));

    // A curve number outside 1-13 selects none.
    auto *panel = Page(kTypeHeadset)->findChild<CVoice6533ControlUI *>();
    ASSERT_NE(panel, nullptr);
    panel->SetCurve(14);
    EXPECT_EQ(panel->Curve(), 0);
    EXPECT_FALSE(Selected("6533_eq_option_1"));
}

TEST_F(HeadsetPanelsTest, MicrophoneVoiceEffectAndSurround)
{
    ConnectHeadset();
    Click(kTypeHeadset, "6533_voice_Op_tab");
    auto *mic = Control<QSlider>(kTypeHeadset, "6533_MicIn_slider");
    ASSERT_EQ(mic->value(), 100); // the emulated microphone starts at full level
    Step(mic, QAbstractSlider::SliderPageStepSub, 6);
    EXPECT_EQ(Stored().micInValue, 40);
    const auto level = Headset().Audio().Library().ReadFloat(Headset().Audio().Recording(),
                                                             "VolumeScalarControl", -1);
    ASSERT_TRUE(level);
    EXPECT_NEAR(*level, 0.4, 1e-4);
    ASSERT_TRUE(Selected("6533_MicIn_option"));
    Click(kTypeHeadset, "6533_MicIn_option");
    EXPECT_EQ(Recording("MuteControl"), 1);
    EXPECT_EQ(Stored().micInSelect, 0);

    Click(kTypeHeadset, "magic_Op_tab");
    EXPECT_EQ(ControlUtil::CurrentTab(Page(kTypeHeadset), "device_key_function_switch"), 2);
    Click(kTypeHeadset, "magic_enable_option");
    EXPECT_EQ(Recording("Enable_MAGICVOICE"), 1);
    Click(kTypeHeadset, "magic_option_3");
    EXPECT_EQ(Recording("MagicVoice_Selection"), 2);
    EXPECT_EQ(Stored().magicType, 3);
    // Off: the choices are greyed and keep the one selected.
    Click(kTypeHeadset, "magic_enable_option");
    EXPECT_EQ(Recording("Enable_MAGICVOICE"), 0);
    EXPECT_EQ(Stored().magicEnable, 0);
    EXPECT_FALSE(Control(kTypeHeadset, "magic_option_layout")->isEnabled());
    EXPECT_TRUE(Selected("magic_option_3"));

    Click(kTypeHeadset, "Virtual7.1_Op_tab");
    EXPECT_EQ(ControlUtil::CurrentTab(Page(kTypeHeadset), "device_function_switch"), 1);
    Click(kTypeHeadset, "virtual_surround_option");
    EXPECT_EQ(Playback("VirtualSurroundEffectControl"), 1);
}

// Without the equaliser plugin the curve is kept, and the user is told once
// why it changes nothing.
TEST_F(HeadsetPanelsTest, ACurveThatCannotBeAppliedIsKeptAndTheUserTold)
{
    ConnectHeadset("no-equaliser");
    Click(kTypeHeadset, "6533_voice_Op_tab");
    QString shown;
    ConfirmMessage(&shown);
    Step(Band(5), QAbstractSlider::SliderSingleStepAdd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, LookupText("eq_not_applied_text"));
    EXPECT_EQ(ControlUtil::Text(Control(kTypeHeadset, "voice_note_label")), shown);
    EXPECT_EQ(Playback("EQ_Slider6"), Band(5)->value());
    EXPECT_EQ(Stored().eqType, kEqTypeCustom);
}

// No sound server: the window says so, the page shows why the audio
// controls do nothing and keeps the profile's values.
TEST_F(HeadsetPanelsTest, WithoutASoundServerThePageSaysWhy)
{
    setenv("PULSE_SERVER", (m_home.path() / "no-server").c_str(), 1);
    QString shown;
    ConfirmMessage(&shown);
    ConnectHeadset(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, LookupText("headset_audio_init_failed"));
    Click(kTypeHeadset, "6533_voice_Op_tab");
    EXPECT_EQ(ControlUtil::Text(Control(kTypeHeadset, "voice_note_label")),
              LookupText("headset_audio_no_server_text"));
    EXPECT_FALSE(Control(kTypeHeadset, "voice_audio_layout")->isEnabled());
    EXPECT_EQ(Control<QSlider>(kTypeHeadset, "6533_MicIn_slider")->value(), Stored().micInValue);
    // The rest of the page works: the tabs switch.
    Click(kTypeHeadset, "magic_Op_tab");
    EXPECT_EQ(ControlUtil::CurrentTab(Page(kTypeHeadset), "device_key_function_switch"), 2);
}

// What pactl prints.
std::string Pactl(const char *arguments)
{
    std::string out;
    if (FILE *p = ::popen((std::string("pactl ") + arguments + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// The ten band gains of the equaliser sink in front of the headset's sink,
// as the sound server holds them ("" when there is none).
std::string EqualiserControls()
{
    for (const QString &line : QString::fromStdString(Pactl("list short modules")).split('\n')) {
        if (!line.contains("module-ladspa-sink") || !line.contains("vornel_headset_eq"))
            continue;
        const int at = line.indexOf("control=");
        return line.mid(at + 8).section(' ', 0, 0).toStdString();
    }
    return {};
}

TEST_F(HeadsetPanelsTest, ABandMovedInThePanelReachesTheSoundServer)
{
    if (Pactl("list short sinks").find("ci_sink") == std::string::npos)
        GTEST_SKIP() << "no PulseAudio server with the null sink ci_sink (run scripts/test)";
    setenv("VORNEL_HEADSET_SINK", "ci_sink", 1);
    setenv("VORNEL_HEADSET_SOURCE", "ci_sink.monitor", 1);
    ConnectHeadset(nullptr);
    ASSERT_TRUE(Headset().Audio().Started());
    Click(kTypeHeadset, "6533_voice_Op_tab");
    Click(kTypeHeadset, "6533_eq_option_5"); // flat
    ASSERT_EQ(EqualiserControls(), "0,0,0,0,0,0,0,0,0,0") << "is the plugin collection caps there?";

    // Band 6 (1 kHz) up by 6 dB: the sink follows, the curve is kept.
    Step(Band(5), QAbstractSlider::SliderSingleStepAdd, 6);
    EXPECT_EQ(EqualiserControls(), "0,0,0,0,0,6,0,0,0,0");
    Type(kTypeHeadset, "custom_eq_name_edit", "Loud 1k");
    Click(kTypeHeadset, "hs_EQ_btn_save");
    std::vector<std::int32_t> saved;
    EXPECT_EQ(Stored(nullptr, &saved).eqType, kEqTypeCustom);
    EXPECT_EQ(saved, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 6, 0, 0, 0, 0}));
    EXPECT_EQ(ControlUtil::Text(Control(kTypeHeadset, "voice_note_label")),
              LookupText("eq_software_text"));

    // The program's end takes the equaliser out again.
    m_window.reset();
    EXPECT_EQ(EqualiserControls(), "");
}

} // namespace
