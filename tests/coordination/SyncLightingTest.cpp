// Synchronised lighting: the effect table, the effect steps, and starting it
// on the emulated keyboard, mouse and mousepad.
#include "CoordinationFixture.h"
#include "lighting/LightTables.h"

namespace {

// The table maps five shared effect types to each family's own effect numbers. The mousepad and
// headset share one numbering.
TEST(SyncEffect, FamiliesNumberTheFiveTypesAsTheirTableSays)
{
    struct Row
    {
        int family;
        std::array<int, 5> effects; // breathing, steady, flashing, colour cycle, off
    };
    const Row rows[] = {{kTypeKeyboard, {5, 6, 23, 4, 28}},
                        {kTypeMouse, {2, 3, 4, 1, 9}},
                        {kTypeMousePad, {2, 3, 4, 1, 8}},
                        {kTypeHeadset, {2, 3, 4, 1, 8}}};
    for (const Row &row : rows)
        for (int type = 0; type < 5; ++type) {
            EXPECT_EQ(CSyncEffect::EffectNumber(row.family, type), row.effects[type]);
            EXPECT_EQ(CSyncEffect::TypeOfEffect(row.family, row.effects[type]), type);
        }
    // Keyboard effect 29 has no synchronised type, and unknown numbers or families give -1.
    EXPECT_EQ(CSyncEffect::TypeOfEffect(kTypeKeyboard, 29), -1);
    EXPECT_EQ(CSyncEffect::TypeOfEffect(kTypeMouse, 5), -1);
    EXPECT_EQ(CSyncEffect::EffectNumber(kTypeMouse, 5), -1);
    EXPECT_EQ(CSyncEffect::EffectNumber(0, 1), -1);
}

// Red in the low byte, then green and blue, with the level in the top byte: Packed(10, 20, 30,
// 255) is 0xFF1E140A.
std::uint32_t Packed(int r, int g, int b, int level)
{
    return std::uint32_t(r | g << 8 | b << 16 | level << 24);
}

TEST(SyncEffect, StepsOfEachType)
{
    // With these settings steady yields level 135. Brightness 4, set below, yields 255.
    SyncSettings s{CSyncEffect::kTypeSteady, 2, 0, 1, 0, 10, 20, 30};
    CSyncEffect effect;
    EXPECT_EQ(effect.Step(s, 0), Packed(10, 20, 30, 135));
    s.type = CSyncEffect::kTypeOff;
    EXPECT_EQ(effect.Step(s, 0), 0u);

    s.type = CSyncEffect::kTypeColourCycle;
    s.brightness = 4;
    const RgbColour w1 = lighting::kColourWheel[1];
    EXPECT_EQ(effect.Step(s, 0), Packed(w1.red, w1.green, w1.blue, 255));
    // The first step shows entry 1, the next 190 reach entry 191, and the one after shows entry 0.
    // That is one entry per step over a 192-step round.
    for (int i = 0; i < 190; ++i)
        effect.Step(s, 0);
    const RgbColour w0 = lighting::kColourWheel[0];
    EXPECT_EQ(effect.Step(s, 0), Packed(w0.red, w0.green, w0.blue, 255)); // once round

    s.type = CSyncEffect::kTypeBreathing;
    s.direction = 1;
    // Breathing scales 255 by the curve entry over 256. Direction 1 steps to entry 1 and direction
    // 0 back to entry 0.
    EXPECT_EQ(effect.Step(s, 0), Packed(10, 20, 30, 255 * lighting::kBreathingCurve[1] / 256));
    s.direction = 0;
    EXPECT_EQ(effect.Step(s, 0), Packed(10, 20, 30, 255 * lighting::kBreathingCurve[0] / 256));

    // Flashing toggles once per period (speed 4: 7 x 200 ms).
    s.type = CSyncEffect::kTypeFlashing;
    s.speed = 4;
    // A fresh effect, so the flash phase is not carried over from the steps above. At 1400 and
    // 2000 ms it is on, at 2800 ms off, and at 4200 ms on again.
    CSyncEffect flash;
    EXPECT_EQ(flash.Step(s, 1400), Packed(10, 20, 30, 255));
    EXPECT_EQ(flash.Step(s, 2000), Packed(10, 20, 30, 255));
    EXPECT_EQ(flash.Step(s, 2800), 0u);
    EXPECT_EQ(flash.Step(s, 4200), Packed(10, 20, 30, 255));
}

TEST_F(CoordinationTest, BeginGivesEveryDeviceItsOwnNumberAndTheThreadDrivesTheirZones)
{
    CIlvaneKeyboardDevice &keyboard = AttachKeyboard();
    CIlvaneMouseDevice &mouse = AttachMouse();
    CIlvaneMousePadDevice &pad = AttachMousePad();
    Choose(mouse, 1);
    Choose(pad, 5);
    Choose(keyboard, 29); // audio has no synchronised form
    CSyncLighting &sync = m_coordinator->Sync();
    // Refused while the keyboard's own effect is 29, and no other device is put on hold.
    EXPECT_FALSE(sync.Begin(keyboard));
    EXPECT_FALSE(mouse.Link().IsLightHold());

    LightInfoRecord s = keyboard.LightSelection();
    s.selectItem = 6; // steady
    s.light = 3;
    s.red = 200;
    s.green = 100;
    s.blue = 50;
    const LightSelectionWords w = PackLightSelection(s);
    keyboard.SetLightSelection(w.word1, w.word2, w.word3, w.word4);
    // As the window asks for it: on the synchronised-lighting thread.
    sync.Start();
    // The request goes through the lighting thread, so the test waits on BeginsHandled instead of
    // a return value.
    sync.RequestBegin(&keyboard);
    ASSERT_TRUE(WaitFor([&] { return sync.BeginsHandled() == 1; }));
    EXPECT_EQ(keyboard.LightSelection().selectItem, 6);
    EXPECT_EQ(mouse.LightSelection().selectItem, 3);
    // The pad chose 5 but gets 3, the steady number of its family, along with the keyboard's
    // colour.
    EXPECT_EQ(pad.LightSelection().selectItem, 3);
    EXPECT_EQ(pad.LightSelection().red, 200);
    for (CIlvaneUSBDevice *d : std::initializer_list<CIlvaneUSBDevice *>{&keyboard, &mouse, &pad})
        EXPECT_TRUE(d->Link().IsLightHold());
    EXPECT_NE(HeldEffectCode(mouse), 0); // written to the device

    ASSERT_TRUE(WaitFor([&] { return sync.Steps() > 3; }, 5000));
    // Every zone of every participant carries the keyboard's colour at the level for brightness 3.
    const std::uint32_t want = Packed(200, 100, 50, lighting::BrightnessLevel(3));
    for (CIlvaneUSBDevice *d : std::initializer_list<CIlvaneUSBDevice *>{&keyboard, &mouse, &pad})
        for (int zone = 0; zone < d->LightCount(); ++zone)
            ASSERT_EQ(d->GetZoneState(zone), want) << d->FamilyName() << " zone " << zone;

    // The user changes the mouse's own lighting: it leaves; once nobody takes
    // part the thread idles.
    mouse.Link().SetLightHold(false);
    // Participation ends only when all three hold flags are cleared.
    keyboard.Link().SetLightHold(false);
    pad.Link().SetLightHold(false);
    EXPECT_FALSE(sync.AnyParticipant());
    const std::uint64_t steps = sync.Steps();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // One extra step is allowed for a step that was already running when the flags cleared.
    EXPECT_LE(sync.Steps(), steps + 1);
}

} // namespace
