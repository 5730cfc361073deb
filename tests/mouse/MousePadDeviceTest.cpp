/*
 * Tests the emulated mouse pad device against a pad model, reading back its settings record,
 * writing a lighting selection and driving the lighting passes by hand. SetUp writes a default
 * data file, a custom light list and one light step file before the device exists. It then
 * connects the device to the fixture's message queue and timer target. Connect adds the pad, opens
 * the link and stops the lighting thread, so each test sees only its own traffic and zone changes.
 */
#include "EmulatedDeviceFixture.h"

#include "device/DeviceCatalogue.h"
#include "mouse/IlvaneMousePadDevice.h"

#include <atomic>

namespace {

class MousePadDeviceTest : public EmulatedDeviceTest
{
protected:
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        Json::Value entry;
        // Default profile entry read from DefaultData/MousePad.Json; the read-back test checks the
        // device's speed against this data.
        entry["LightInfo"]["SelectItem"] = 3;
        entry["LightInfo"]["Light"] = 2;
        entry["LightInfo"]["Speed"] = 4;
        entry["LightInfo"]["Fx"] = 0;
        entry["LightInfo"]["MultiColor"] = 0;
        entry["LightInfo"]["Red"] = 9;
        entry["LightInfo"]["Green"] = 8;
        entry["LightInfo"]["Blue"] = 7;
        Json::Value file;
        file["Device"].append(entry);
        WriteJson(m_program / "DefaultData" / "MousePad.Json", file);

        // One custom light: a steady step of colour (1, 2, 3) at full brightness.
        Json::Value light;
        light["LightName"] = "glow";
        light["Guid"] = "glow";
        Json::Value config;
        // The light is appended under index 2 of LightInfo, and its Guid names glow.light, the
        // file written below with the step list.
        config["LightInfo"][2].append(light);
        WriteJson(m_user.path() / "MousePad" / "zelto_light.config", config);
        Json::Value step;
        step["LEDREGMode"] = 1;
        step["LEDBrightness"] = 4;
        step["LEDSpeed"] = 4;
        step["red"] = 1;
        step["green"] = 2;
        step["blue"] = 3;
        step["Time"] = 100000;
        Json::Value effect;
        effect["LEDEffectList"].append(step);
        WriteJson(m_user.path() / "MousePad" / "glow.light", effect);

        m_device = std::make_unique<CIlvaneMousePadDevice>();
        m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeMousePad));
        m_device->SetMainWindow(&m_queue);
        m_device->SetEntryTimerTarget(&m_timers);
        // A timer with kTimerReadSettings runs the read-back, and a kMsgSettingsRead message
        // stores its wParam in m_reported; together they are how a pad notification becomes a
        // value the tests can wait on.
        m_timers.onTimer = [this](unsigned id) {
            if (id == CIlvaneMousePadDevice::kTimerReadSettings)
                m_device->ReadDeviceSettings();
        };
        m_queue.SetHandler([this](unsigned msg, WParam w, LParam) -> LParam {
            if (msg == CIlvaneMousePadDevice::kMsgSettingsRead)
                m_reported = int(w);
            return 0;
        });
    }

    void TearDown() override
    {
        // The device is destroyed before the base teardown, while the queue, timers and emulator
        // it was given still exist.
        m_device.reset();
        EmulatedDeviceTest::TearDown();
    }

    CMousePadModel &Connect()
    {
        CMousePadModel &pad = m_emulator->AddMousePad();
        OpenLink(*m_device, pad, false);
        m_device->OnDeviceOpened();
        // With the thread stopped, zone states change only through the tests' own LightingPass
        // calls; the log is cleared so command checks start empty.
        m_device->StopLightingThread();
        pad.ClearLog();
        return pad;
    }

    void Select(int effect, bool multiColor = false)
    {
        // The first word packs the effect in the low byte and 4 in each of the next two bytes. The
        // colour word 0x30201000 carries 0x10, 0x20 and 0x30 in its upper bytes, which show up in
        // the written record and in the steady zone value.
        m_device->SetLightSelection(std::uint32_t(effect) | 4 << 8 | 4 << 16,
                                    multiColor ? 1 : 0x30201000, 0, 0);
    }

    std::unique_ptr<CIlvaneMousePadDevice> m_device;
    // Starts at -1, so a test can tell that no kMsgSettingsRead arrived.
    std::atomic<int> m_reported{-1};
};

TEST_F(MousePadDeviceTest, ReadBackFollowsTheActiveRecordAndReportsIt)
{
    CMousePadModel &pad = Connect();
    EXPECT_EQ(pad.ReceivedCommands().size(), 0u);
    const std::uint8_t two[] = {2};
    pad.SetMemory(MemoryArea::Settings, 0, two);
    ASSERT_TRUE(m_device->OpenNotificationChannel(kTypeMousePad, ConsumerPath(pad, false)));
    pad.SendNotification(0x0401);
    // The notification makes the device read the active index (2, set just above) and report it
    // through the queue.
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_reported == 2; }, 3000));

    std::vector<std::pair<int, int>> reads; // length, offset of each 0x05
    for (const LoggedReport &r : pad.Received()) {
        if (r.bytes.size() > 6 && r.bytes[3] == 0x05)
            reads.emplace_back(r.bytes[4], r.bytes[5] | r.bytes[6] << 8);
    }
    // The first read takes 1 byte at offset 0, the index; the second takes 26 bytes at 52, which
    // is 2 × 26, the index times the read length.
    EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{1, 0}, {26, 52}}));
    const auto record = pad.Record(2);
    const auto current = m_device->CurrentRecord();
    EXPECT_TRUE(std::equal(current.begin(), current.end(), record.begin()));
    EXPECT_EQ(m_device->ActiveRecord(), 2);
    EXPECT_EQ(m_device->LightSelection().selectItem, 1);
    EXPECT_EQ(m_device->LightSelection().speed, 2); // as the factory default profile
}

TEST_F(MousePadDeviceTest, AFailedReadBackKeepsTheRecordItHad)
{
    CMousePadModel &pad = Connect();
    ASSERT_EQ(m_device->ReadSettingsBack(), kLinkOk);
    const auto before = m_device->CurrentRecord();
    pad.SetSilent(true);
    // A silent pad makes the read fail; the record from the first read must survive, and no report
    // may be posted.
    EXPECT_NE(m_device->ReadSettingsBack(), kLinkOk);
    m_device->ReadDeviceSettings();
    m_queue.ProcessPending(0);
    EXPECT_EQ(m_device->CurrentRecord(), before);
    EXPECT_EQ(m_reported, -1);
    EXPECT_NE(before[9], 0); // the pad's own bytes are still there to write back
}

TEST_F(MousePadDeviceTest, WritesTheSelectionWithThePadsOwnBytes)
{
    CMousePadModel &pad = Connect();
    ASSERT_EQ(m_device->ReadSettingsBack(), kLinkOk);
    const auto stored = pad.Record(0);
    Select(5); // the custom player: code 9 in the pad's list
    ASSERT_EQ(m_device->WriteSettings(0, 0, {}), kLinkOk);
    std::vector<std::uint8_t> expected(stored.begin(), stored.begin() + 21);
    // Bytes 1 to 8 become the selection: code 9, then 4, 0, the pad's own byte 4 kept, 0, then the
    // colour 0x10, 0x20, 0x30. Every other byte up to 21 must match the stored record.
    const std::uint8_t lighting[] = {9, 4, 0, expected[4], 0, 0x10, 0x20, 0x30};
    std::copy(std::begin(lighting), std::end(lighting), expected.begin() + 1);
    const auto written = pad.Record(0);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + 21), expected);
    auto commands = pad.ReceivedCommands();
    // Two 0x05 reads from ReadSettingsBack, then the three commands of the write.
    EXPECT_EQ(commands, (std::vector<std::uint8_t>{0x05, 0x05, 0x01, 0x06, 0x02}));
}

TEST_F(MousePadDeviceTest, RippleOverPairsLeavesZoneZeroAlone)
{
    Connect();
    for (bool multi : {false, true}) {
        Select(7, multi);
        // Zone 0 gets a marker value that the effect must not change in either colour mode.
        m_device->Zones().SetZoneState(0, 0x11223344);
        bool lit = false;
        for (int pass = 0; pass < 400; ++pass) {
            m_device->LightingPass(1);
            for (const auto &pair : mousepad::kZonePairs) {
                EXPECT_EQ(m_device->GetZoneState(pair[0]), m_device->GetZoneState(pair[1]));
                // Over 400 passes at least one pair must light up (a nonzero top byte), and both
                // members of each pair must always match.
                lit = lit || (m_device->GetZoneState(pair[0]) >> 24) != 0;
            }
        }
        EXPECT_TRUE(lit);
        EXPECT_EQ(m_device->GetZoneState(0), 0x11223344u);
    }
}

TEST_F(MousePadDeviceTest, EffectFiveAndTheCustomLightsPlayTheCustomList)
{
    Connect();
    struct Case
    {
        int effect;
        std::uint32_t zone; // every zone after a few passes
    };
    // 5 has no custom light of its own: the player shows all zones off; 9 is
    // the first custom light; 3 (steady) is drawn by the pad's own effect.
    const std::uint32_t steady = 0x10 | 0x20 << 8 | 0x30 << 16 | 255u << 24;
    for (const Case &c :
         {Case{5, 0}, Case{9, 1 | 2 << 8 | 3 << 16 | 255u << 24}, Case{3, steady}}) {
        Select(c.effect);
        // Zones are prefilled with 0x7F7F7F7F so that a zone the effect never writes is caught.
        for (int z = 0; z < 15; ++z)
            m_device->Zones().SetZoneState(z, 0x7F7F7F7F);
        for (int pass = 0; pass < 40; ++pass)
            m_device->LightingPass(1);
        for (int z = 0; z < 15; ++z)
            EXPECT_EQ(m_device->GetZoneState(z), c.zone) << "effect " << c.effect << " zone " << z;
    }
}

TEST_F(MousePadDeviceTest, LightingThreadStopsAtOnce)
{
    Connect();
    m_device->StartLightingThread();
    EXPECT_TRUE(m_device->LightingThreadRunning());
    EXPECT_TRUE(m_device->StopLightingThread());
    EXPECT_FALSE(m_device->LightingThreadRunning());
}

} // namespace
