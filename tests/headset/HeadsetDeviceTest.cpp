// The headset's device object against the emulated headset: light reports,
// the settings record, the listener and the ripple effects.

#include "HeadsetFixture.h"

#include "family/DeviceFakes.h"
#include "headset/HeadsetLightReports.h"

#include <set>

namespace {

// The device's list entry: keeps the status block it was shown.
class CEntry : public IDeviceEntry
{
public:
    // Copy of the last status block passed to ShowPowerStatus; the status test compares it byte by
    // byte.
    std::vector<std::uint8_t> shown;
    bool IsEntryVisible() override { return true; }
    void ShowEntry(bool) override {}
    bool IsEntrySelected() override { return true; }
    void ShowPowerStatus(std::span<const std::uint8_t> status) override
    {
        shown.assign(status.begin(), status.end());
    }
    void RepaintPowerIndicator() override {}
};

class HeadsetDeviceTest : public HeadsetTest
{
protected:
    // Adds an emulated headset and opens its consumer-page collection as the wired channel. It
    // then marks the link open and runs the device's open handling. Stopping the lighting thread
    // and clearing the headset's log afterwards means later checks see only the traffic the test
    // itself causes.
    CHeadsetModel &Connect()
    {
        CHeadsetModel &headset = m_emulator->AddHeadset();
        m_path = CollectionPath(m_emulator->CableInterfaceId(headset), kConsumerPage);
        EXPECT_FALSE(m_path.empty());
        CDeviceLink &link = m_device->Link();
        EXPECT_TRUE(link.WiredChannel().Open(m_path, true, true, true, false));
        link.SetLinkMode(CDeviceLink::kModeWired);
        link.SetOpen(true);
        m_device->OnDeviceOpened();
        m_device->StopLightingThread();
        headset.ClearLog();
        return headset;
    }

    // effect | brightness 4 | speed 4, direction; colour (1, 2, 3) or cycling.
    void Select(int effect, int fx = 1, bool multiColor = false)
    {
        // Packs the selection word: effect in bits 0-7, 4 in bits 8-15 and 16-23, fx in bits
        // 24-31. Select(7, 1) gives 0x01040407.
        m_device->SetLightSelection(std::uint32_t(effect) | 4u << 8 | 4u << 16 |
                                        std::uint32_t(fx) << 24,
                                    multiColor ? 1 : 0x03020100, 0, 0);
    }

    std::string m_path;
};

TEST_F(HeadsetDeviceTest, AFrameGoesOutAsTwelveReportsInOrderWithTheCap)
{
    CHeadsetModel &headset = Connect();
    // The lighting thread started on opening may have streamed a frame
    // before it was stopped.
    const int before = headset.LightReportCount();
    // All 13 zones are cleared first, so only LEDs 0, 8 and 12 carry colour in the frame.
    for (int led = 0; led < 13; ++led)
        m_device->SetZoneState(led, 0);
    m_device->SetZoneState(0, PackZone(RgbColour{255, 255, 255}, 255));
    m_device->SetZoneState(8, PackZone(RgbColour{10, 20, 30}, 128));
    m_device->SetZoneState(12, PackZone(RgbColour{0, 0, 200}, 255));
    ASSERT_EQ(m_device->SendLightReports(), kLinkOk);

    std::vector<std::vector<std::uint8_t>> reports;
    for (const LoggedReport &r : headset.Received()) {
        // Only reports whose first byte is 0xFF are counted; the frame must produce exactly twelve
        // of them.
        if (!r.bytes.empty() && r.bytes[0] == 0xFF)
            reports.push_back(r.bytes);
    }
    ASSERT_EQ(reports.size(), 12u);
    // Expected second and third bytes of each report, in the order they are sent.
    const std::uint8_t order[12][2] = {{0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD},
                                       {0x22, 0xAB}, {0x22, 0xAE}, {0x44, 0xAB}, {0x44, 0xAE},
                                       {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF}};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(reports[i][1], order[i][0]) << i;
        EXPECT_EQ(reports[i][2], order[i][1]) << i;
    }
    // Red of LEDs 0-6, then of LEDs 7-12: 255 at full level goes out as 247,
    // 10 at level 128 as 5.
    const std::vector<std::uint8_t> redFirst = {0xFF, 0x22, 0xAA, 0, 247, 0, 0, 0, 0,
                                                0,    0,    0,    0, 0,   0, 0, 0};
    // LED 8's blue 30 at level 128 goes out as 15 at byte 5, and LED 12's blue 200 at full level
    // as 199 at byte 9. So byte 4+k holds LED 7+k in this half.
    const std::vector<std::uint8_t> blueSecond = {0xFF, 0x44, 0xAF, 0, 0, 15, 0, 0, 0,
                                                  199,  0,    0,    0, 0, 0,  0, 0};
    EXPECT_EQ(reports[0], redFirst);
    EXPECT_EQ(reports[11], blueSecond);
    // Both report groups must leave the same colours. Level 128 about halves LED 8's (10, 20, 30)
    // to (5, 10, 15).
    EXPECT_EQ(headset.LightColours(0x22), headset.LightColours(0x44));
    EXPECT_EQ(headset.LightColours(0x22)[8], (std::array<std::uint8_t, 3>{5, 10, 15}));

    // The frame goes out with the light-stream timer while the program holds
    // the lighting, and not at all otherwise; the page's preview shows it.
    CRecordingPage page;
    page.buttons = {"light_0", "light_8"};
    m_device->BindPage(&page);
    m_device->InitDevicePage();
    m_device->SendLightFrame();
    // Twelve reports from SendLightReports above, plus twelve more from this frame.
    EXPECT_EQ(headset.LightReportCount(), before + 24);
    EXPECT_EQ(page.painted["light_8"], (CRecordingPage::Paint{10, 20, 30, 128}));
    m_device->BindPage(nullptr);
    // With software lighting off, SendLightFrame sends nothing, so the count stays at before + 24.
    m_device->SetSoftwareLighting(false);
    m_device->SendLightFrame();
    EXPECT_EQ(headset.LightReportCount(), before + 24);
}

TEST_F(HeadsetDeviceTest, TheRecordIsWrittenAtItsOffsetAndReadBackOnTheHeadsetsWord)
{
    CHeadsetModel &headset = Connect();
    ASSERT_EQ(m_device->ReadSettingsBack(), kLinkOk); // takes the headset's own bytes
    Select(7, 1);
    ASSERT_EQ(m_device->WriteSettings(0, 0, {}), kLinkOk);
    EXPECT_EQ(headset.ReceivedCommands(),
              (std::vector<std::uint8_t>{0x05, 0x05, 0x01, 0x06, 0x02}));
    const std::vector<std::uint8_t> record = headset.Record(0);
    // The effect is stored translated, so 7 appears as CodeOf(7) = 27; the colour bytes 1, 2, 3
    // from Select follow.
    const std::vector<std::uint8_t> expected = {0,    std::uint8_t(CodeOf(7)),
                                                4,    0,
                                                1,    0,
                                                1,    2,
                                                3,    0x19,
                                                0x1A, 0x1B,
                                                0x1C, 0x1D,
                                                0x1E, 0x1F,
                                                0x20, 0x21,
                                                0x22, 0x23,
                                                0x24};
    // std::equal checks only the first expected.size() bytes, so the stored record may be longer.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), record.begin()));
    // Each logged report with 0x06 in byte 3 carries a little-endian 16-bit value in bytes 5 and 6
    // that must be zero.
    for (const LoggedReport &r : headset.Received()) {
        if (r.bytes.size() > 6 && r.bytes[3] == 0x06)
            EXPECT_EQ(r.bytes[5] | r.bytes[6] << 8, 0);
    }

    // The headset changes its lighting itself and says so: 500 ms later the
    // record is read back into the selection and the main window told.
    const std::uint8_t changed[] = {std::uint8_t(CodeOf(2)), 1, 3};
    // Writes effect code 22 at offset 1; reading it back must turn it into item 2 through the
    // CodeOf translation.
    headset.SetMemory(MemoryArea::Settings, 1, changed);
    ASSERT_TRUE(m_device->OpenNotificationChannel(kTypeHeadset, m_path));
    headset.SendNotification(0x0401);
    // Polls the queue for up to 3000 ms until the device posts kMsgSettingsRead.
    ASSERT_TRUE(m_queue.RunUntil(
        [&] {
            for (const auto &[msg, w] : Messages())
                if (msg == CIlvaneHS6533Device::kMsgSettingsRead)
                    return true;
            return false;
        },
        3000));
    EXPECT_EQ(m_device->LightSelection().selectItem, 2);
    EXPECT_EQ(m_device->LightSelection().light, 1);
    EXPECT_EQ(m_device->LightSelection().speed, 1);
}

// Neither a failed first read nor a failed second read may replace the record or the selection, or
// post a message.
TEST_F(HeadsetDeviceTest, ARecordIsTakenOnlyWhenBothReadsSucceed)
{
    CHeadsetModel &headset = Connect();
    ASSERT_EQ(m_device->ReadSettingsBack(), kLinkOk);
    const auto before = m_device->CurrentRecord();
    const LightInfoRecord selection = m_device->LightSelection();

    // The number read, the record not (past the settings area).
    const std::uint8_t far[] = {200};
    // A count of 200 points past the settings area, so the first read succeeds and the record read
    // fails.
    headset.SetMemory(MemoryArea::Settings, 0, far);
    EXPECT_NE(m_device->ReadSettingsBack(), kLinkOk);
    headset.SetMemory(MemoryArea::Settings, 0, std::array<std::uint8_t, 1>{0});
    // A silent headset fails the read outright; ReadDeviceSettings plus ProcessPending then show
    // that no message follows either failure.
    headset.SetSilent(true);
    EXPECT_NE(m_device->ReadSettingsBack(), kLinkOk);
    m_device->ReadDeviceSettings();
    m_queue.ProcessPending();

    EXPECT_EQ(m_device->CurrentRecord(), before);
    EXPECT_EQ(m_device->LightSelection(), selection);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HeadsetDeviceTest, BothRipplesRunRoundTheLeds)
{
    Connect();
    struct Case
    {
        int effect;
        // Effect 7 is not required to light LED 0.
        std::vector<int> leds; // every one of them lights up at some point
    };
    const Case cases[] = {
        {6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case &c : cases) {
        for (int fx : {0, 1}) {
            // Selecting effect 8 and running one pass first means each case starts its ripple
            // afresh.
            Select(8);
            m_device->LightingPass(100);
            Select(c.effect, fx, fx == 1);
            std::set<int> lit;
            for (int frame = 0; frame < 200; ++frame) {
                m_device->LightingPass(100); // one frame each
                for (int led : c.leds)
                    if (m_device->Zones().Zone(led).level != 0)
                        lit.insert(led);
            }
            EXPECT_EQ(lit, std::set<int>(c.leds.begin(), c.leds.end()))
                << "effect " << c.effect << " direction " << fx;
        }
    }
}

TEST_F(HeadsetDeviceTest, StatusGoesToTheEntryAndTheMainWindow)
{
    CHeadsetModel &headset = Connect();
    const std::uint8_t status[] = {90, 1, 2, 3, 77, 5};
    headset.SetMemory(MemoryArea::Status, 0, status);
    CEntry entry;
    m_device->BindEntry(&entry);
    m_device->ReadPowerStatus();
    m_queue.ProcessPending();
    // Byte 4 of the status block, 77, becomes the message's wParam.
    EXPECT_EQ(entry.shown, (std::vector<std::uint8_t>{90, 1, 2, 0, 77, 5})); // byte 3: wired
    EXPECT_EQ(Messages(), (std::vector<std::pair<unsigned, unsigned>>{
                              {CIlvaneHS6533Device::kMsgPowerStatus, 77}}));
}

} // namespace
