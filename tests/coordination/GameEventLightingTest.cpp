// Game events on the emulated keyboard, mouse and mousepad: each device shows
// the event's effect, then gets its own back, and no profile file changes.
#include "CoordinationFixture.h"

namespace {

// Attaches a keyboard, mouse and mousepad, gives each its own effect (6, 3, 0) and starts
// game-event handling before any test body runs.
class GameEventTest : public CoordinationTest
{
protected:
    void SetUp() override
    {
        CoordinationTest::SetUp();
        m_keyboard = &AttachKeyboard();
        m_mouse = &AttachMouse();
        m_pad = &AttachMousePad();
        Choose(*m_keyboard, 6);
        Choose(*m_mouse, 3);
        Choose(*m_pad, 0); // an effect number 0 must come back as 0
        // A short restore delay lets the tests see the restore within WaitFor's five seconds.
        m_game().SetRestoreDelay(300);
        m_game().Start();
    }

    // Despite its member-style name this is a method returning the coordinator's game-event
    // handler.
    CGameEventLighting &m_game() { return m_coordinator->GameEvents(); }

    // Effects reads each device object's stored selection, while HeldCodes reads what the emulated
    // device holds. Comparing both shows that an effect was written, not just stored.
    std::vector<int> Effects() const
    {
        return {m_keyboard->LightSelection().selectItem, m_mouse->LightSelection().selectItem,
                m_pad->LightSelection().selectItem};
    }
    std::vector<int> HeldCodes()
    {
        return {HeldEffectCode(*m_keyboard), HeldEffectCode(*m_mouse), HeldEffectCode(*m_pad)};
    }

    CIlvaneKeyboardDevice *m_keyboard = nullptr;
    CIlvaneMouseDevice *m_mouse = nullptr;
    CIlvaneMousePadDevice *m_pad = nullptr;
};

TEST_F(GameEventTest, EveryLinkedDeviceShowsTheEffectThenGetsItsOwnBackWithFilesUntouched)
{
    const auto files = UserFiles();
    const auto ownCodes = HeldCodes();
    m_keyboard->Link().SetLightHold(true); // in synchronised lighting

    ASSERT_TRUE(m_game().Post({"Game_Kill", 0, 4}));
    ASSERT_TRUE(WaitFor([&] { return m_game().Handled() == 1; }));
    EXPECT_EQ(Effects(), (std::vector<int>{4, 4, 4}));
    const auto eventCodes = HeldCodes();
    for (std::size_t i = 0; i < eventCodes.size(); ++i)
        EXPECT_NE(eventCodes[i], ownCodes[i]) << i;
    EXPECT_FALSE(m_keyboard->Link().IsLightHold()); // the event ends the synchronisation
    // One pending restore per device. It drops to 0 once the restore runs.
    EXPECT_EQ(m_game().Pending(), 3u);

    ASSERT_TRUE(WaitFor([&] { return m_game().Restores() == 1; }));
    EXPECT_EQ(Effects(), (std::vector<int>{6, 3, 0}));
    EXPECT_EQ(HeldCodes(), ownCodes);
    EXPECT_EQ(m_game().Pending(), 0u);
    // Neither the event nor the restore may be saved to a profile.
    EXPECT_EQ(UserFiles(), files);
}

TEST_F(GameEventTest, EventsInARowRestoreTheUsersEffectAndBadOnesChangeNothing)
{
    // Unknown names are refused; an effect a family does not have leaves
    // that family alone (12 is a keyboard effect only).
    EXPECT_FALSE(m_game().Post({"Game_Over", 0, 4}));
    // Effect 12 exists only for keyboards, so the mouse and pad keep 3 and 0.
    ASSERT_TRUE(m_game().Post({"Game_Start", 0, 12}));
    ASSERT_TRUE(WaitFor([&] { return m_game().Handled() == 1; }));
    EXPECT_EQ(Effects(), (std::vector<int>{12, 3, 0}));
    ASSERT_TRUE(m_game().Post({"Game_Death", 1, 2}));
    ASSERT_TRUE(WaitFor([&] { return m_game().Handled() == 2; }));
    EXPECT_EQ(Effects(), (std::vector<int>{2, 2, 2}));
    // A variant outside 0-2 only restarts the time.
    ASSERT_TRUE(m_game().Post({"Game_End", 3, 5}));
    ASSERT_TRUE(WaitFor([&] { return m_game().Handled() == 3; }));
    EXPECT_EQ(Effects(), (std::vector<int>{2, 2, 2}));
    ASSERT_TRUE(WaitFor([&] { return m_game().Restores() == 1; }));
    EXPECT_EQ(Effects(), (std::vector<int>{6, 3, 0}));

    unsigned handled = m_game().Handled();
    // Each bad effect is still counted as handled but leaves nothing pending. This includes 0,
    // even though it is the pad's own effect number.
    for (int bad : {0, -1, 31, 256}) {
        ASSERT_TRUE(m_game().Post({"Game_Start", 0, bad}));
        ++handled;
        ASSERT_TRUE(WaitFor([&] { return m_game().Handled() == handled; }));
        EXPECT_EQ(m_game().Pending(), 0u) << bad;
    }
    EXPECT_EQ(Effects(), (std::vector<int>{6, 3, 0}));
}

TEST_F(GameEventTest, StoppingRestoresAndADeviceGoneMeanwhileIsLeftAlone)
{
    // A delay the test never reaches, so only Stop can restore.
    m_game().SetRestoreDelay(60000);
    ASSERT_TRUE(m_game().Post({"Game_Start", 2, 1}));
    ASSERT_TRUE(WaitFor([&] { return m_game().Handled() == 1; }));
    // The removed mouse keeps the event's effect 1, because Stop restores only devices still in
    // the roster.
    m_coordinator->Roster().Remove(m_mouse);
    m_game().Stop();
    EXPECT_EQ(m_keyboard->LightSelection().selectItem, 6);
    EXPECT_EQ(m_pad->LightSelection().selectItem, 0);
    EXPECT_EQ(m_mouse->LightSelection().selectItem, 1);
}

} // namespace
