/*
 * Drives a connected keyboard device through its frame, page and link calls and checks what
 * reaches the keyboard model's command log and memory. The first test checks when a light frame
 * goes out, how its bytes are laid out and how they are scaled. The second checks the page preview
 * when the keyboard is reached through a receiver. The others cover refused key-table writes, page
 * options and the rest period after a failed colour write.
 */
#include "KeyboardDeviceFixture.h"

namespace {

// A page that records what the keyboard paints on its light buttons.
class CRecordingPage : public IDevicePage
{
public:
    // Names handed back by SelectPanelButtons; the device paints only some of them.
    std::vector<std::string> buttons;
    // Keyed by button name, so a later paint of the same button replaces the earlier one; colour
    // and level are widened to int so they compare against plain arrays.
    std::map<std::string, std::array<int, 4>> painted;

    std::vector<std::string> SelectPanelButtons() override { return buttons; }
    void PaintLightButton(const std::string &name, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue, std::uint8_t level) override
    {
        painted[name] = {red, green, blue, level};
    }
    void ShowButton(const std::string &) override {}
    bool IsButtonVisible(const std::string &) override { return true; }
    bool SelectTab(const std::string &, int) override { return false; }
    void SetPanelColor(int, int, int) override {}
    std::array<int, 3> GetPanelColor() override { return {}; }
};

using KeyboardStreamTest = KeyboardDeviceTest;

TEST_F(KeyboardStreamTest, StreamGoesOutInLedOrderOnlyForTheProgramDrivenEffects)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    // Copied right after connecting; it gives the LED slot where each position's three bytes land
    // in the frame.
    const KeyboardBinding binding = m_device->Binding();
    for (int p = 0; p < kKeyPositionCount; ++p)
        m_device->Zones().SetZone(p, {std::uint8_t(p), 100, 200}, 128);
    LightInfoRecord s = m_device->LightSelection();

    s.selectItem = 6; // the keyboard runs it itself
    m_device->SetLightInfo(s);
    m_device->SendLightFrame();
    // An effect the keyboard runs itself must leave the command log empty.
    EXPECT_TRUE(keyboard.ReceivedCommands().empty());

    s.selectItem = CIlvaneKeyboardDevice::kExternalColourEffect;
    m_device->SetLightInfo(s);
    for (int p = 0; p < kKeyPositionCount; ++p)
        m_device->Zones().SetZone(p, {std::uint8_t(p), 100, 200}, 128);
    m_device->SendLightFrame();
    // One frame gives exactly one light-stream command and nothing else.
    EXPECT_EQ(Sent(keyboard), (Commands{cmd::kLightStream}));
    const auto frame = keyboard.Memory(MemoryArea::LightFrame);
    for (int p : {0, 21, 51, 125}) {
        const std::size_t led = binding.led[p];
        ASSERT_NE(led, kUnbound) << p;
        // Each LED owns three bytes starting at 3 * led, and each channel is scaled by level /
        // 256: position 125 gives 125 * 128 / 256 = 62 red, 50 green and 100 blue.
        EXPECT_EQ(frame[3 * led], p * 128 / 256) << p;
        EXPECT_EQ(frame[3 * led + 1], 100 * 128 / 256);
        EXPECT_EQ(frame[3 * led + 2], 200 * 128 / 256);
    }

    // Without the software-lighting flag nothing is drawn or sent.
    keyboard.ClearLog();
    m_device->SetSoftwareLighting(false);
    m_device->SendLightFrame();
    EXPECT_TRUE(keyboard.ReceivedCommands().empty());
}

TEST_F(KeyboardStreamTest, NoStreamThroughTheReceiverAndThePreviewFollowsThePage)
{
    CRecordingPage page;
    // Only the two light_ buttons are expected to be painted; key_51 shows that other buttons are
    // left alone.
    page.buttons = {"light_0", "light_51", "key_51"};
    m_device->BindPage(&page);
    m_device->InitDevicePage();
    CKeyboardModel &keyboard = AddKeyboard(true);
    Connect(keyboard, true);
    LightInfoRecord s = m_device->LightSelection();
    s.selectItem = CIlvaneKeyboardDevice::kExternalColourEffect;
    m_device->SetLightInfo(s);
    m_device->Zones().SetZone(51, {1, 2, 3}, 200);
    // Cleared so that only paints made by the frame below are counted.
    page.painted.clear();

    m_device->SendLightFrame();
    // Through the receiver no frame goes to the keyboard at all.
    EXPECT_TRUE(keyboard.ReceivedCommands().empty());
    // The preview gets the zone's colour and level unscaled, unlike the stream bytes.
    EXPECT_EQ(page.painted["light_51"], (std::array<int, 4>{1, 2, 3, 200}));
    EXPECT_EQ(page.painted.size(), 2u);

    m_device->SelectFunctionPage(2); // another page of the keyboard is shown
    m_device->SendLightFrame();
    // Once another page is shown, the same frame paints the light button all zeros.
    EXPECT_EQ(page.painted["light_51"], (std::array<int, 4>{0, 0, 0, 0}));
    // The device would otherwise keep a pointer to a page that ends with this test.
    m_device->BindPage(nullptr);
}

TEST_F(KeyboardStreamTest, KeyTableLayerAndOversizedKeyboardsAreRefused)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    // A key-table write for layer 1 is refused before any command goes out.
    EXPECT_EQ(m_device->Link().WriteKeyTable(std::vector<std::uint8_t>(9), 1), kLinkBadLayer);
    EXPECT_TRUE(keyboard.ReceivedCommands().empty());

    // A keyboard that claims more key slots than a 512-byte table holds.
    const std::array<std::uint8_t, 1> slots{171};
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Information, 5, slots));
    // A fresh device, so the connection reads the changed information area from the start.
    m_device = std::make_unique<CIlvaneKeyboardDevice>();
    m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeKeyboard));
    Connect(keyboard);
    const KeyboardBinding binding = m_device->Binding();
    EXPECT_TRUE(std::all_of(binding.slot.begin(), binding.slot.end(),
                            [](std::uint8_t k) { return k == kUnbound; }));
    // With no slot bound, the table write ends with kLinkNoAnswer and sends nothing.
    EXPECT_EQ(m_device->WriteCurrentKeyTable(), kLinkNoAnswer);
    EXPECT_TRUE(keyboard.ReceivedCommands().empty());
}

} // namespace

namespace {

TEST_F(KeyboardStreamTest, OptionsOfThePageSaveAndWriteAsTheyShould)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    struct Case
    {
        const char *name;
        int value;
        bool sent;
    };
    // Each case gives the option name, its value and whether a command should go out; the two
    // repeat options are only stored.
    for (const Case c :
         {Case{"6flag_option", 1, true}, Case{"winlockflag_option", 1, true},
          Case{"polling_rate_option_2", 0, true}, Case{"repeat_delay_check_2", 0, false},
          Case{"repeat_rate_slider", 40, false}}) {
        keyboard.ClearLog();
        // kLinkOk when a command went out, 0 when the option was only stored.
        EXPECT_EQ(m_device->ApplyOption(c.name, c.value), c.sent ? kLinkOk : 0) << c.name;
        EXPECT_EQ(keyboard.ReceivedCommands().empty(), !c.sent) << c.name;
    }
    EXPECT_EQ(m_device->ApplyOption("polling_rate_option_7", 0), kLinkOk);
    // A name the device does not know gives -1.
    EXPECT_EQ(m_device->ApplyOption("volume_slider", 3), -1);

    const KeyboardSystemRecord system = m_device->SystemSettings();
    EXPECT_EQ(system.key6Flag, 1);
    EXPECT_EQ(system.winFlag, 1);
    EXPECT_EQ(system.pollingRate, 0); // option 7 is option 0
    EXPECT_EQ(system.repeatDelay, 2);
    EXPECT_EQ(system.repeat, 40);
    EXPECT_EQ(CIlvaneKeyboardDevice::RepeatDelayMs(2), 750);
    // Bytes 20, 21 and 22 of record 0 carry the 6-key flag, the Win-lock flag and the polling
    // rate.
    EXPECT_EQ(keyboard.Record(0)[20], 1);
    EXPECT_EQ(keyboard.Record(0)[21], 1);
    EXPECT_EQ(keyboard.Record(0)[22], 0);
}

} // namespace

namespace {

TEST_F(KeyboardStreamTest, AFailedColourWriteRestsTheKeyboard)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    std::array<KeyColour, kKeyPositionCount> colours{};
    // From here on the keyboard model answers with status 0xFF.
    keyboard.ForceStatus(0xFF, true);
    EXPECT_EQ(m_device->WriteGroup(1, colours), kLinkStatusFF);
    keyboard.ClearLog();
    // After the failure the device rests: the next write fails at once with kLinkNoAnswer and
    // sends nothing.
    EXPECT_EQ(m_device->WriteGroup(1, colours), kLinkNoAnswer);
    EXPECT_TRUE(keyboard.ReceivedCommands().empty());
    // The back-off period plus a 20 ms margin, after which writes go through again.
    std::this_thread::sleep_for(std::chrono::milliseconds(CIlvaneUSBDevice::kStreamBackOffMs + 20));
    EXPECT_EQ(m_device->WriteGroup(1, colours), kLinkOk);
}

} // namespace
