// The headset's audio settings driven through the device object against an
// in-process library of the real one's shape.

#include "FakeAudioLibrary.h"
#include "HeadsetFixture.h"

using fakeaudio::Fake;

namespace {

// This matches the id that fakeaudio::Reset gives its single recording device.
constexpr std::uint32_t kRecordingId = 100;

class HeadsetAudioTest : public HeadsetTest
{
protected:
    CHeadsetAudio &Audio() { return m_device->Audio(); }

    // Starts the audio library on playback devices of these types; the
    // recording device has a muted-off microphone at 75 %.
    CHeadsetAudio::StartResult Start(std::vector<std::uint32_t> playbackTypes = {1})
    {
        // Reset clears every fake value, so the microphone values are set after it. The entry
        // points are attached and the profile loaded before StartAudio runs.
        fakeaudio::Reset(std::move(playbackTypes));
        fakeaudio::SetValue(1, kRecordingId, "MuteControl", "0");
        fakeaudio::SetValue(1, kRecordingId, "VolumeScalarControl", "0.75");
        EXPECT_TRUE(Audio().Library().Attach(fakeaudio::Entries()));
        m_device->LoadProfile();
        const CHeadsetAudio::StartResult result = m_device->StartAudio();
        // StartAudio's posted messages reach m_messages only when the queue is processed.
        m_queue.ProcessPending();
        return result;
    }

    // The profile as saved on disk.
    HeadsetSystemRecord Saved()
    {
        // A separate profile object loads the file, so only what was saved shows, never the
        // device's in-memory settings.
        CHs6533Profiledata saved;
        saved.LoadProfile(m_device->GetProfileName());
        return saved.GetSystemSettings();
    }
};

TEST_F(HeadsetAudioTest, PlaybackDeviceIsChosenByTypeOrder)
{
    struct Case
    {
        std::vector<std::uint32_t> types;
        std::uint32_t chosenId; // devices are numbered 10, 11, ... in list order
    };
    // Taken together, the cases rank type 1 first, then 12, then 7, then 4. For example, {4, 7,
    // 12} picks type 12 at id 12, while {12, 1} picks type 1 at id 11.
    const Case cases[] = {
        {{4, 12}, 11}, {{4, 7, 12}, 12}, {{4, 7}, 11}, {{12, 1}, 11}, {{4}, 10},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(Start(c.types), CHeadsetAudio::StartResult::kStarted);
        EXPECT_EQ(Audio().Playback().id, c.chosenId) << c.types.size();
        EXPECT_EQ(Audio().Recording().id, kRecordingId);
        Audio().Stop();
    }
    // A device that is not present and a type outside the rule are passed by.
    fakeaudio::Reset({12, 1, 3});
    // Device 11, of type 1, is marked not present, and type 3 is not ranked at all. That leaves
    // type 12 at id 10.
    Fake().devices[0][1].state = 0;
    ASSERT_TRUE(Audio().Library().Attach(fakeaudio::Entries()));
    ASSERT_EQ(m_device->StartAudio(), CHeadsetAudio::StartResult::kStarted);
    EXPECT_EQ(Audio().Playback().id, 10u);
}

TEST_F(HeadsetAudioTest, DefaultsAreWrittenOnlyWhereReadsFail)
{
    fakeaudio::Reset({1});
    fakeaudio::SetValue(1, kRecordingId, "MuteControl", "1");
    fakeaudio::SetValue(1, kRecordingId, "VolumeScalarControl", "0.3");
    fakeaudio::SetValue(0, 10, "EQ_Slider4", "-3");
    fakeaudio::SetValue(1, kRecordingId, "MagicVoice_Selection", "2");
    ASSERT_TRUE(Audio().Library().Attach(fakeaudio::Entries()));
    m_device->LoadProfile();
    ASSERT_EQ(m_device->StartAudio(), CHeadsetAudio::StartResult::kStarted);

    // Each default is written as 0. The helper fills in the id from the flow: 10 for playback and
    // 100 for recording.
    std::vector<fakeaudio::Write> expected;
    const auto add = [&](std::uint32_t flow, const char *name, int channel = -2) {
        expected.push_back({flow, flow == 0 ? 10u : kRecordingId, name, 0, 0.0f, channel});
    };
    add(0, "VirtualSurroundEffectControl");
    add(1, "Enable_ENC_LFX");
    add(1, "VolumeControl", -1);
    add(0, "Enable_EQ_GFX");
    // EQ_Slider4 read back -3, so it is the only band missing from these writes. Likewise the
    // microphone mute, its volume and the voice selection were read and are not written.
    for (const char *band : {"EQ_Slider1", "EQ_Slider2", "EQ_Slider3", "EQ_Slider5", "EQ_Slider6",
                             "EQ_Slider7", "EQ_Slider8", "EQ_Slider9", "EQ_Slider10"})
        add(0, band);
    add(0, "Enable_RFX_GFX");
    add(0, "RFX_ENVIRONMENT");
    add(0, "RFX_ROOMSIZE");
    add(1, "AAVolumeControl", 0);
    add(1, "AAMuteControl");
    add(1, "AAVolumeScalarControl", 0);
    add(1, "Enable_MAGICVOICE");
    EXPECT_EQ(Fake().writes, expected);

    // What was read: microphone muted at 30 %, voice effect 3, band 4 at -3.
    const HeadsetSystemRecord system = Audio().System();
    EXPECT_EQ(system.micInSelect, 0);
    EXPECT_EQ(system.micInValue, 30);
    EXPECT_EQ(system.magicType, 3);
    EXPECT_EQ(Audio().Bands()[3], -3);
}

TEST_F(HeadsetAudioTest, PresetsBandsAndLevelsGoToTheLibraryFirst)
{
    ASSERT_EQ(Start(), CHeadsetAudio::StartResult::kStarted);
    Fake().writes.clear();

    ASSERT_EQ(Audio().SelectCurve(3), 1);
    std::vector<std::string> names = {"Enable_EQ_GFX"};
    for (int band = 1; band <= 10; ++band)
        names.push_back("EQ_Slider" + std::to_string(band));
    EXPECT_EQ(fakeaudio::WrittenNames(), names);
    std::vector<std::int32_t> values;
    // Index 0 is the Enable_EQ_GFX write, so only the ten band values are collected.
    for (std::size_t i = 1; i < Fake().writes.size(); ++i)
        values.push_back(Fake().writes[i].intValue);
    EXPECT_EQ(values, (std::vector<std::int32_t>{10, 4, 0, -3, -4, -3, -2, -1, 0, 0}));
    EXPECT_EQ(Saved().eqType, 3);
    // Curve 14 is refused with 0 and leaves the selected preset at 3.
    EXPECT_EQ(Audio().SelectCurve(14), 0);
    EXPECT_EQ(Audio().System().eqType, 3);

    // A band moved under a preset leaves it for a custom curve, none selected.
    Fake().writes.clear();
    ASSERT_EQ(Audio().MoveBand(4, 6), 1);
    EXPECT_EQ(Fake().writes, (std::vector<fakeaudio::Write>{{0, 10, "EQ_Slider4", 6, 0, -2}}));
    EXPECT_EQ(Audio().System().eqType, kEqTypeCustom);
    EXPECT_EQ(Audio().System().customEqSelectIndex, CHeadsetAudio::kNoCustomCurve);
    EXPECT_EQ(Audio().Bands()[3], 6);

    Fake().writes.clear();
    // Levels go out as scalars divided by 100. The microphone level uses channel -1 and the
    // monitor level channel 0. Voice effect 4 is written as selection 3, and turning the effect on
    // also writes Enable_MICECHO 0.
    ASSERT_EQ(Audio().SetMicLevel(40), 1);
    ASSERT_EQ(Audio().ToggleMicMute(), 1);
    ASSERT_EQ(Audio().SetMonitorLevel(25), 1);
    ASSERT_EQ(Audio().ToggleVoiceEffect(), 1);
    ASSERT_EQ(Audio().SelectVoiceEffect(4), 1);
    // Values out of range return -1 and add nothing to the writes compared below.
    EXPECT_EQ(Audio().SetMicLevel(101), -1);
    EXPECT_EQ(Audio().SelectVoiceEffect(5), -1);
    const std::vector<fakeaudio::Write> expected = {
        {1, kRecordingId, "VolumeScalarControl", 0, 0.4f, -1},
        {1, kRecordingId, "MuteControl", 1, 0, -2},
        {1, kRecordingId, "AAVolumeScalarControl", 0, 0.25f, 0},
        {1, kRecordingId, "Enable_MAGICVOICE", 1, 0, -2},
        {1, kRecordingId, "Enable_MICECHO", 0, 0, -2},
        {1, kRecordingId, "MagicVoice_Selection", 3, 0, -2},
    };
    EXPECT_EQ(Fake().writes, expected);
    const HeadsetSystemRecord saved = Saved();
    EXPECT_EQ(saved.micInValue, 40);
    EXPECT_EQ(saved.micInSelect, 0);
    EXPECT_EQ(saved.micMonitorValue, 25);
    EXPECT_EQ(saved.magicEnable, 1);
    EXPECT_EQ(saved.magicType, 4);
}

TEST_F(HeadsetAudioTest, AFailedLibraryWriteLeavesTheProfileAsItWas)
{
    ASSERT_EQ(Start(), CHeadsetAudio::StartResult::kStarted);
    const HeadsetSystemRecord before = Audio().System();
    // The failing writes refuse without being recorded. Curve 6 fails at EQ_Slider7 after bands 1
    // to 6 were written, yet the record stays as it was.
    Fake().failingWrites = {"VolumeScalarControl", "MuteControl", "EQ_Slider7"};
    EXPECT_NE(Audio().SetMicLevel(10), 1);
    EXPECT_NE(Audio().ToggleMicMute(), 1);
    EXPECT_NE(Audio().SelectCurve(6), 1);
    EXPECT_EQ(Audio().System(), before);
    EXPECT_EQ(Saved().micInValue, 50); // the factory profile's
}

TEST_F(HeadsetAudioTest, CustomCurvesAreCappedNamedUniquelyAndNeedASelection)
{
    ASSERT_EQ(Start(), CHeadsetAudio::StartResult::kStarted);
    ASSERT_EQ(Audio().MoveBand(1, 9), 1); // custom, none selected
    Fake().writes.clear();
    // With none selected, delete, apply and an unnamed save do nothing.
    EXPECT_EQ(Audio().DeleteCustomCurve(), 0);
    EXPECT_EQ(Audio().ApplyCustomCurve(Audio().System().customEqSelectIndex), 0);
    EXPECT_EQ(Audio().SaveCustomCurve(""), 0);
    EXPECT_TRUE(Fake().writes.empty());

    // Each saved curve stores band 2 = i and becomes the selected one. The list size check below
    // shows the cap is 20.
    for (int i = 0; i < CHeadsetAudio::kMaxCustomCurves; ++i) {
        ASSERT_EQ(Audio().MoveBand(2, i), 1);
        ASSERT_EQ(Audio().SaveCustomCurve("curve " + std::to_string(i)), 1) << i;
        EXPECT_EQ(Audio().System().customEqSelectIndex, i);
    }
    EXPECT_EQ(Audio().SaveCustomCurve("one too many"), -1);
    EXPECT_EQ(Audio().CustomNames().size(), 20u);

    // The 20th curve is the one selected, so it is deleted. A name already in the list is then
    // refused with 0.
    ASSERT_EQ(Audio().DeleteCustomCurve(), 1); // the 20th
    EXPECT_EQ(Audio().SaveCustomCurve("curve 3"), 0);
    ASSERT_EQ(Audio().ApplyCustomCurve(3), 1);
    EXPECT_EQ(Audio().Bands()[1], 3);
    // Applying a curve writes all ten bands, ending with band 10.
    EXPECT_EQ(Fake().writes.back().name, "EQ_Slider10");

    // Deleting curve 3 moves the later ones down; the first becomes selected.
    ASSERT_EQ(Audio().DeleteCustomCurve(), 1);
    EXPECT_EQ(Audio().System().customEqSelectIndex, 0);
    EXPECT_EQ(Audio().CustomNames()[3], "curve 4");
    ASSERT_EQ(Audio().ApplyCustomCurve(3), 1);
    EXPECT_EQ(Audio().Bands()[1], 4);
    const HeadsetSystemRecord saved = Saved();
    EXPECT_EQ(saved.eqType, kEqTypeCustom);
    EXPECT_EQ(saved.customEqSelectIndex, 3);
}

TEST_F(HeadsetAudioTest, DeletingTheLastCustomCurveReturnsToTheFirstPreset)
{
    ASSERT_EQ(Start(), CHeadsetAudio::StartResult::kStarted);
    ASSERT_EQ(Audio().SaveCustomCurve("only"), 1);
    ASSERT_EQ(Audio().DeleteCustomCurve(), 1);
    EXPECT_TRUE(Audio().CustomNames().empty());
    EXPECT_EQ(Audio().System().eqType, 1);
    // Preset 1's curve is applied again, as its band 2 value of 11 shows.
    EXPECT_EQ(Audio().Bands()[1], 11);
}

// What the panels are shown: the equaliser's fate on the sound server, the
// surround switch and bands moved but not saved; a deleted custom curve
// hands the headset the curve shown after it.
TEST_F(HeadsetAudioTest, ThePanelsViewFollowsTheLibrary)
{
    constexpr std::uint32_t kPlaybackId = 10;
    ASSERT_EQ(Start(), CHeadsetAudio::StartResult::kStarted);
    EXPECT_EQ(Audio().Snapshot().start, CHeadsetAudio::StartResult::kStarted);
    EXPECT_EQ(Audio().Snapshot().equaliser, CHeadsetAudio::EqualiserState::kUnknown);

    // The equaliser state is read from kEqStatusProperty. A value of 2 gives kNotApplied and 1
    // gives kApplied, while before any read it is kUnknown.
    fakeaudio::SetValue(0, kPlaybackId, CHeadsetAudio::kEqStatusProperty, "2");
    ASSERT_EQ(Audio().SelectCurve(2), 1);
    EXPECT_EQ(Audio().Snapshot().equaliser, CHeadsetAudio::EqualiserState::kNotApplied);
    fakeaudio::SetValue(0, kPlaybackId, CHeadsetAudio::kEqStatusProperty, "1");
    ASSERT_EQ(Audio().MoveBand(2, 5), 1);
    CHeadsetAudio::View view = Audio().Snapshot();
    EXPECT_EQ(view.equaliser, CHeadsetAudio::EqualiserState::kApplied);
    EXPECT_TRUE(view.bandsUnsaved);
    EXPECT_EQ(view.bands[1], 5);
    EXPECT_EQ(view.system.eqType, kEqTypeCustom);

    ASSERT_EQ(Audio().SaveCustomCurve("low"), 1);
    // Saving the curve clears the unsaved-bands mark.
    EXPECT_FALSE(Audio().Snapshot().bandsUnsaved);
    EXPECT_EQ(Audio().Snapshot().customNames, std::vector<std::string>{"low"});
    ASSERT_EQ(Audio().MoveBand(2, -7), 1);
    ASSERT_EQ(Audio().SaveCustomCurve("high"), 1);
    ASSERT_TRUE(Audio().SelectCustomCurve(1));

    // Deleting "high" shows "low" and plays it.
    Fake().writes.clear();
    ASSERT_EQ(Audio().DeleteCustomCurve(), 1);
    EXPECT_EQ(Audio().Snapshot().bands[1], 5);
    // Playing "low" writes the enable property and all ten bands. writes[2] is band 2, at the 5
    // saved in "low".
    ASSERT_EQ(Fake().writes.size(), 11u);
    EXPECT_EQ(Fake().writes[2].name, "EQ_Slider2");
    EXPECT_EQ(Fake().writes[2].intValue, 5);

    ASSERT_EQ(Audio().SetSurround(true), 1);
    EXPECT_TRUE(Audio().Snapshot().surround);
    EXPECT_EQ(Fake().writes.back().name, CHeadsetAudio::kSurroundProperty);
    EXPECT_EQ(Fake().writes.back().intValue, 1);
    // Read back at the next start.
    Audio().ReadState();
    EXPECT_TRUE(Audio().Snapshot().surround);
}

// Another profile loaded (here: the profile file changed under the same
// name): a change made next is stored in the loaded settings and never
// carries the previous ones into them.
TEST_F(HeadsetAudioTest, ALoadedProfileIsTheOneChangesGoTo)
{
    ASSERT_EQ(Start(), CHeadsetAudio::StartResult::kStarted);
    ASSERT_EQ(Audio().SelectCurve(7), 1);
    {
        CHs6533Profiledata other;
        other.SetProfilePath(m_device->GetProfileName());
        other.LoadProfile(m_device->GetProfileName());
        HeadsetSystemRecord system = other.GetSystemSettings();
        system.eqType = 4;
        system.magicType = 2;
        other.SetSystemSettings(system);
        other.SaveProfile();
    }
    // Reloading the profile replaces the in-memory settings with the file's eqType 4 and magicType
    // 2, dropping curve 7.
    m_device->LoadProfile();
    EXPECT_EQ(Audio().Snapshot().system.eqType, 4);
    // The settings write that follows a load gives the headset the profile's
    // audio settings.
    Fake().writes.clear();
    m_device->WriteSettings(0, 0, {1, 1920, 1080, 0, 0});
    // Band 1 now holds preset 4's first value. magicType 2 goes out as selection 1.
    EXPECT_EQ(Audio().Library().ReadInt(Audio().Playback(), "EQ_Slider1"), 2);
    EXPECT_EQ(Audio().Library().ReadInt(Audio().Recording(), "MagicVoice_Selection"), 1);
    EXPECT_EQ(Audio().Snapshot().system.eqType, 4);
    Fake().writes.clear();
    // The profile's audio settings are pushed only on the first write after a load.
    m_device->WriteSettings(0, 0, {1, 1920, 1080, 0, 0}); // only once
    EXPECT_TRUE(Fake().writes.empty());
    ASSERT_EQ(Audio().SetMicLevel(30), 1);
    const HeadsetSystemRecord saved = Saved();
    // The save keeps the loaded eqType and magicType and adds only the new microphone level.
    EXPECT_EQ(saved.eqType, 4);
    EXPECT_EQ(saved.magicType, 2);
    EXPECT_EQ(saved.micInValue, 30);
}

TEST_F(HeadsetAudioTest, LibraryFailuresReachTheMainWindow)
{
    struct Case
    {
        int initResult;
        const char *recordingFeatures;
        CHeadsetAudio::StartResult result;
        std::vector<std::pair<unsigned, unsigned>> messages;
    };
    const unsigned msg = CIlvaneHS6533Device::kMsgAudioLibraryFailed;
    const Case cases[] = {
        {0, "131072,0,0,0,1,0,1", CHeadsetAudio::StartResult::kStarted, {}},
        {7,
         "131072,0,0,0,1,0,1",
         CHeadsetAudio::StartResult::kInitFailed,
         {{msg, CIlvaneHS6533Device::kAudioInitFailed}}},
        {0,
         "131072,0,0,0,1,0",
         CHeadsetAudio::StartResult::kStarted,
         {{msg, CIlvaneHS6533Device::kAudioFeaturesShort}}},
    };
    for (const Case &c : cases) {
        fakeaudio::Reset({1});
        Fake().initResult = c.initResult;
        fakeaudio::SetValue(1, kRecordingId, "GetSupportFeature", c.recordingFeatures);
        ASSERT_TRUE(Audio().Library().Attach(fakeaudio::Entries()));
        {
            // Messages are appended under m_messagesLock, so they are cleared under it too.
            std::lock_guard lock(m_messagesLock);
            m_messages.clear();
        }
        // An init result other than 0 stops the start with kInitFailed. A recording feature list
        // one field short still starts, but reports kAudioFeaturesShort.
        EXPECT_EQ(m_device->StartAudio(), c.result);
        m_queue.ProcessPending();
        EXPECT_EQ(Messages(), c.messages) << c.initResult << " " << c.recordingFeatures;
    }
    EXPECT_STREQ(CIlvaneHS6533Device::AudioFailureText(CIlvaneHS6533Device::kAudioInitFailed),
                 "ConfLibInit called failed!");
    EXPECT_STREQ(CIlvaneHS6533Device::AudioFailureText(CIlvaneHS6533Device::kAudioFeaturesShort),
                 "UpdateAPOAvailable failed!");
}

TEST_F(HeadsetAudioTest, WithoutTheLibraryThePageKeepsTheProfilesValues)
{
    // The program folder of this test has no "SDK" folder.
    m_device->LoadProfile();
    // Without the library nothing can be read or written. The profile's level of 50 stays, the
    // setters return -1, and no failure message is posted.
    EXPECT_EQ(m_device->StartAudio(), CHeadsetAudio::StartResult::kNoLibrary);
    m_device->Audio().ReadState();
    EXPECT_EQ(Audio().System().micInValue, 50);
    EXPECT_EQ(Audio().SetMicLevel(10), -1);
    EXPECT_EQ(Audio().SelectCurve(2), -1);
    EXPECT_EQ(Audio().System().micInValue, 50);
    m_queue.ProcessPending();
    EXPECT_TRUE(Messages().empty());
}

} // namespace
