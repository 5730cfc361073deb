/*
 * Drives CIlvaneUSBDevice against a CLinkRig that emulates a mouse or keyboard on a cable or
 * behind a receiver, and a CRecordingPage that records what the device paints, shows and switches.
 * Most tests apply a catalogue row, bind the page and open the rig's link first. They then run
 * page setup, light streaming or a settings transaction, and compare the rig's received command
 * codes, the emulated device's memory and the page's records. Further tests cover key fades and
 * the ring, function tabs, who drives the lighting, light-selection words, per-family data paths,
 * and type and role read from another thread.
 */
#include "family/IlvaneUSBDevice.h"
#include "device/LinkRig.h"
#include "family/DeviceFakes.h"
#include "family/FunctionPage.h"
#include "lighting/LightSelectionWords.h"
#include "platform/Folders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using Family = CLinkRig::Family;
using Connection = CLinkRig::Connection;

// The mouse's catalogue row on an emulated mouse.
struct MouseOnRig
{
    // Members are built in declaration order, so the rig and the page exist before the body
    // applies catalogue row 0 to the device and binds the page.
    explicit MouseOnRig(Connection connection) : rig(Family::Mouse, connection)
    {
        device.ApplyCatalogueRow(0);
        device.BindPage(&page);
    }
    CLinkRig rig;
    CRecordingPage page;
    CIlvaneUSBDevice device{kTypeMouse};
};

} // namespace

TEST(IlvaneUSBDevice, PageButtonsAreBoundByName)
{
    CIlvaneUSBDevice device(kTypeMouse);
    device.ApplyCatalogueRow(0); // 11 keys, 15 lights
    CRecordingPage page;
    // The expected bindings below show the naming rule. Names of the form key_N or light_N bind in
    // any letter case, as long as N lies inside the row's counts. key_11 and light_15 are one past
    // the row's 11 keys and 15 lights. key_-1, key_, light_0_3, light_x and other_2 never bind.
    page.buttons = {"key_0",    "KEY_3",     "key_11",  "key_-1",  "light_1", "Light_14",
                    "light_15", "light_0_3", "light_x", "other_2", "key_"};
    device.BindPage(&page);
    device.InitDevicePage();
    EXPECT_EQ(device.KeyButton(0), "key_0");
    EXPECT_EQ(device.KeyButton(3), "KEY_3");
    // The page has no key_10 button, so key 10 stays unbound even though it lies within the 11
    // keys.
    EXPECT_EQ(device.KeyButton(10), "");
    EXPECT_EQ(device.KeyButton(11), ""); // beyond the page's keys
    EXPECT_EQ(device.LightButton(1), "light_1");
    EXPECT_EQ(device.LightButton(14), "Light_14");
    const CRecordingPage::Paint white{255, 255, 255, 255};
    // Setup paints every bound light button opaque white and shows it. Key buttons are neither
    // painted nor shown.
    EXPECT_EQ(page.painted, (std::map<std::string, CRecordingPage::Paint>{{"light_1", white},
                                                                          {"Light_14", white}}));
    EXPECT_EQ(page.shown, (std::set<std::string>{"light_1", "Light_14"}));

    // A family without a page layout has no keys or lights.
    device.SetNames("mouse", "", "zelto_light");
    device.InitDevicePage();
    EXPECT_EQ(device.KeyCount(), 0);
    EXPECT_EQ(device.LightCount(), 0);
    EXPECT_EQ(device.LightButton(1), "");
}

TEST(IlvaneUSBDevice, LightFramePaintsButtonsAndStreamsScaledColours)
{
    MouseOnRig m(Connection::Cable);
    ASSERT_TRUE(m.rig.OpenLink(m.device.Link()));
    m.page.buttons = {"light_0", "light_1"};
    m.device.InitDevicePage();
    // light_1 is hidden only after setup. The frame then leaves it alone, so it keeps its setup
    // white even though zone 1 was never given a state.
    m.page.hidden = {"light_1"};
    m.device.SetZoneState(0, 0x80FF4020);  // R 0x20, G 0x40, B 0xFF at level 0x80
    m.device.SetZoneState(14, 0xFF0000FF); // red at full level
    // There are 15 zones (0..14), so both the write and the read of zone 15 fall outside and have
    // no effect.
    m.device.SetZoneState(15, 0xFFFFFFFF); // no such zone: ignored
    EXPECT_EQ(m.device.GetZoneState(0), 0x80FF4020u);
    EXPECT_EQ(m.device.GetZoneState(15), 0u);

    // The page is painted with the raw channels and level. The stream instead scales each channel
    // by level/256, so 0x20 at level 0x80 becomes 16, 0x40 becomes 32 and 0xFF becomes 127.
    m.device.SendLightFrame();
    EXPECT_EQ(m.page.painted["light_0"], (CRecordingPage::Paint{0x20, 0x40, 0xFF, 0x80}));
    EXPECT_EQ(m.page.painted["light_1"], (CRecordingPage::Paint{255, 255, 255, 255}));
    const std::vector<std::uint8_t> shown = m.rig.Device().Memory(MemoryArea::LightFrame);
    EXPECT_EQ(shown[0], 0x20 * 0x80 >> 8);
    EXPECT_EQ(shown[1], 0x40 * 0x80 >> 8);
    EXPECT_EQ(shown[2], 0xFF * 0x80 >> 8);
    // Zone 14 starts at byte 42, at three bytes per zone. Its red 0xFF at level 0xFF scales to
    // 255*255>>8 = 254, so even full level never streams 255.
    EXPECT_EQ(shown[42], 254);
    const std::vector<std::uint8_t> codes = m.rig.ReceivedCommands();
    // The whole frame goes out as a single command with code 0x12.
    ASSERT_EQ(codes.size(), 1u); // 45 bytes: one frame
    EXPECT_EQ(codes[0], 0x12);

    // With software lighting off nothing is painted or sent.
    m.rig.ClearLogs();
    m.page.painted.clear();
    // Turning software lighting off makes SendLightFrame a no-op on both the page and the link.
    m.device.SetSoftwareLighting(false);
    m.device.SendLightFrame();
    EXPECT_TRUE(m.page.painted.empty());
    EXPECT_TRUE(m.rig.ReceivedCommands().empty());
}

TEST(IlvaneUSBDevice, FailedLightStreamRestsTwoHundredMilliseconds)
{
    MouseOnRig m(Connection::Cable);
    ASSERT_TRUE(m.rig.OpenLink(m.device.Link()));
    CFakeClock clock;
    m.device.Zones().SetClock(clock);
    // ForceStatus makes the emulated device refuse the next frame. The first send therefore fails
    // and starts the rest period on the fake clock.
    m.rig.Device().ForceStatus(0xFF, false);
    m.device.SendLightFrame(); // refused
    m.device.SendLightFrame(); // resting: not sent
    // At 199 ms the rest still holds, so only the refused frame has reached the rig.
    clock.now += 199;
    m.device.SendLightFrame();
    EXPECT_EQ(m.rig.ReceivedCommands().size(), 1u);
    // Exactly 200 ms after the failure the rest is over. With the faults cleared, both following
    // frames are sent, for three commands in all.
    clock.now += 1;
    m.rig.Device().ClearFaults();
    m.device.SendLightFrame(); // rest over: sent and accepted
    m.device.SendLightFrame();
    EXPECT_EQ(m.rig.ReceivedCommands().size(), 3u);
}

TEST(IlvaneUSBDevice, NothingStreamedThroughTheReceiver)
{
    MouseOnRig m(Connection::Receiver);
    ASSERT_TRUE(m.rig.OpenLink(m.device.Link()));
    m.page.buttons = {"light_0"};
    m.device.InitDevicePage();
    // With level 0xFF, blue 0x00, green 0xFF and red 0x00, the page is painted pure green. No
    // stream command goes through the receiver.
    m.device.SetZoneState(0, 0xFF00FF00);
    m.device.SendLightFrame();
    EXPECT_EQ(m.page.painted["light_0"], (CRecordingPage::Paint{0, 255, 0, 255}));
    EXPECT_TRUE(m.rig.ReceivedCommands().empty());
}

TEST(IlvaneUSBDevice, KeyFadesAndRing)
{
    CIlvaneUSBDevice device(kTypeKeyboard);
    device.ApplyCatalogueRow(1);
    // The expected levels fall in steps of 45 from 255 to 75, then in two steps of 35, then by 1
    // per call. At 0 they stay there, as the twelfth call shows.
    device.Zones().SetFadeLevel(7, 255);
    std::vector<int> levels{device.Zones().FadeLevel(7)};
    for (int i = 0; i < 11; ++i) {
        device.FadeKeyLevel(7, 29);
        levels.push_back(device.Zones().FadeLevel(7));
    }
    EXPECT_EQ(levels, (std::vector<int>{255, 210, 165, 120, 75, 40, 5, 4, 3, 2, 1, 0}));
    device.FadeKeyLevel(7, 29);
    EXPECT_EQ(device.Zones().FadeLevel(7), 0);
    // Indexes outside the keyboard's keys, at either end, are ignored.
    device.FadeKeyLevel(170, 0); // beyond the keys: ignored
    device.FadeKeyLevel(-1, 0);

    // The ring has 23 entries, numbered 1..23 here so every rotation is visible.
    for (int i = 0; i < 23; ++i)
        device.Zones().SetRingEntry(i, std::uint8_t(i + 1));
    device.RotateRing(1); // up: entry 22 comes round to 0
    EXPECT_EQ(device.Zones().RingEntry(0), 23);
    EXPECT_EQ(device.Zones().RingEntry(1), 1);
    EXPECT_EQ(device.Zones().RingEntry(22), 22);
    // Two steps down from 23, 1, ..., 22 give 2, 3, ..., 23, 1.
    device.RotateRing(0); // and back down
    device.RotateRing(0);
    EXPECT_EQ(device.Zones().RingEntry(0), 2);
    EXPECT_EQ(device.Zones().RingEntry(21), 23);
    EXPECT_EQ(device.Zones().RingEntry(22), 1);

    // Ring entries 0..8 that are set light their keys.
    device.ClearKeyEffects();
    device.Zones().SetRingEntry(2, 1);
    device.Zones().SetRingEntry(9, 1);
    device.LightFlaggedKeys();
    EXPECT_EQ(device.Zones().FadeLevel(2), 255);
    EXPECT_EQ(device.Zones().FadeLevel(9), 0);
    device.ClearKeyEffects();
    EXPECT_EQ(device.Zones().FadeLevel(2), 0);
    EXPECT_EQ(device.Zones().RingEntry(2), 0);
}

TEST(IlvaneUSBDevice, FunctionPagesSwitchTheTabs)
{
    CIlvaneUSBDevice device(kTypeMouse);
    CRecordingPage page;
    device.BindPage(&page);
    // Binding a page records no tab, and the device starts on function page 1.
    EXPECT_EQ(device.GetFunctionPage(), 1);
    // Page 6 sends both of its tabs, one through each switch. Page 4's second tab is -1, so page 4
    // sends only kFunctionSwitch 3.
    device.SelectFunctionPage(6);
    device.SelectFunctionPage(4);
    EXPECT_EQ(device.GetFunctionPage(), 4);
    // Through the receiver the mouse keeps its function tab 3 (its DPI
    // stages and report rate are set there as on the cable).
    InterfaceRow receiver = catalogue::Interface(6);
    // Binding receiver row 6 turns the type code to the wireless mouse without rebinding the page.
    device.SetInterfaceRow(receiver);
    EXPECT_EQ(device.TypeCode(), kTypeMouseWireless);
    device.SelectFunctionPage(4);
    using Tab = std::pair<std::string, int>;
    EXPECT_EQ(page.tabs, (std::vector<Tab>{{kFunctionSwitch, 0},
                                           {kKeyFunctionSwitch, 1},
                                           {kFunctionSwitch, 3},
                                           {kFunctionSwitch, 3}}));
}

TEST(IlvaneUSBDevice, SoftwareLightingTakesControlOfTheWiredKeyboardOnly)
{
    for (Family family : {Family::Keyboard, Family::Mouse}) {
        CLinkRig rig(family, Connection::Cable);
        CIlvaneUSBDevice device(family == Family::Keyboard ? kTypeKeyboard : kTypeMouse);
        ASSERT_TRUE(rig.OpenLink(device.Link()));
        // Switching software lighting off sends nothing to either family. Switching it on sends
        // one command, and only the wired keyboard hands its lighting to the host.
        device.SetSoftwareLighting(false);
        EXPECT_FALSE(device.SoftwareLighting());
        EXPECT_TRUE(rig.ReceivedCommands().empty());
        device.SetSoftwareLighting(true);
        EXPECT_TRUE(device.SoftwareLighting());
        EXPECT_EQ(rig.Device().HostDrivesLighting(), family == Family::Keyboard);
        EXPECT_EQ(rig.ReceivedCommands().size(), family == Family::Keyboard ? 1u : 0u);
    }
}

TEST(IlvaneUSBDevice, AsleepBehindTheReceiverOnlyThePresenceQueryIsSent)
{
    CLinkRig rig(Family::Mouse, Connection::Receiver);
    CTestDevice device(kTypeMouse);
    ASSERT_TRUE(rig.OpenLink(device.Link()));
    const std::vector<std::uint8_t> record(66, 0x5A);

    rig.Device().SetAsleep(true);
    // While the device is asleep, the transaction stops after its first command and returns 0, so
    // no frame reaches the device.
    EXPECT_EQ(device.WriteSettingsTransaction(record), 0);
    EXPECT_EQ(rig.ReceivedCommands(), (std::vector<std::uint8_t>{0xAA}));
    EXPECT_TRUE(rig.DeviceFrames().empty());

    // Awake, the same transaction goes through to the device.
    rig.Device().SetAsleep(false);
    rig.ClearLogs();
    EXPECT_EQ(device.WriteSettingsTransaction(record), kLinkOk);
    // Awake, the same first command is followed by the rest of the transaction. The 66-byte record
    // then lands at the start of the settings memory.
    EXPECT_EQ(rig.ReceivedCommands(),
              (std::vector<std::uint8_t>{0xAA, 0x01, 0x06, 0x06, 0x06, 0x02}));
    const std::vector<std::uint8_t> settings = rig.Device().Memory(MemoryArea::Settings);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), settings.begin()));
}

TEST(IlvaneUSBDevice, LightSelectionFromItsWords)
{
    CIlvaneUSBDevice device(kTypeMouse);
    LightInfoRecord selection;
    selection.selectItem = 4;
    selection.light = 3;
    selection.speed = 2;
    selection.fx = 1;
    selection.red = 0x11;
    selection.blue = 0x33;
    selection.customGroup = 7;
    // The selection goes through its packed four-word form and must come back equal, including the
    // fields left at their defaults.
    const LightSelectionWords words = PackLightSelection(selection);
    device.SetLightSelection(words.word1, words.word2, words.word3, words.word4);
    EXPECT_EQ(device.LightSelection(), selection);

    CRecordingPage page;
    device.BindPage(&page);
    device.SetPanelColor(1, 2, 3);
    EXPECT_EQ(page.panel, (std::array<int, 3>{1, 2, 3}));
    // GetPanelColor reads the page's current panel, not the last value written, so a change made
    // on the page shows through.
    page.panel = {4, 5, 6};
    EXPECT_EQ(device.GetPanelColor(), (std::array<int, 3>{4, 5, 6}));
}

TEST(IlvaneUSBDevice, FamilyDataPaths)
{
    TempDir temp;
    SetUserDataRoot(temp.path());
    // The program data folder comes from VORNEL_DATA_DIR. The variable is process-wide, so it is
    // removed at the end of the test.
    setenv("VORNEL_DATA_DIR", (temp / "program").c_str(), 1);
    CIlvaneUSBDevice device(kTypeMousePad);
    device.ApplyCatalogueRow(2);
    EXPECT_EQ(device.FamilyName(), "MousePad");
    // The default file is the program folder, then DefaultData, then the family name with ".Json".
    // The user folder sits under the user root and is created when it is asked for.
    EXPECT_EQ(device.DefaultDataFile(), temp / "program" / "DefaultData" / "MousePad.Json");
    EXPECT_EQ(device.UserDataFolder(), temp / "MousePad");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "MousePad"));
    // A family name that is not a plain file name never becomes a path.
    device.SetNames("../MousePad", "x", "y");
    EXPECT_TRUE(device.DefaultDataFile().empty());
    EXPECT_TRUE(device.UserDataFolder().empty());
    unsetenv("VORNEL_DATA_DIR");
}

// The lighting coordinators read a device's type and role from their threads
// while the UI thread binds the interface that was plugged in (wired or
// through the receiver). Under ThreadSanitizer a plain field is a race here.
TEST(IlvaneUSBDevice, TypeAndRoleAreReadWhileAnInterfaceIsBound)
{
    CIlvaneUSBDevice device(kTypeMouse);
    std::atomic<bool> done{false};
    std::atomic<int> unexpected{0};
    // The reader counts any type or role outside the two values the writer uses. A torn or
    // half-written read would show up here.
    std::thread reader([&] {
        while (!done) {
            const int type = device.TypeCode();
            const int role = device.Role();
            if ((type != kTypeMouse && type != kTypeMouseWireless) ||
                (role != kRolePrimary && role != kRoleSecondary))
                ++unexpected;
        }
    });
    InterfaceRow row;
    for (int i = 0; i < 2000; ++i) {
        row.typeCode = i % 2 == 0 ? kTypeMouseWireless : kTypeMouse;
        row.role = i % 3 == 0 ? kRoleSecondary : kRolePrimary;
        // The last pass, i = 1999, is odd and not a multiple of 3, so it leaves the wired mouse
        // type with the primary role.
        device.SetInterfaceRow(row);
    }
    done = true;
    reader.join();
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(device.TypeCode(), kTypeMouse);
}
