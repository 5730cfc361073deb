/*
 * Drives CIlvaneMouseDevice against an emulated mouse on the fixture's back-end. SetUp writes a
 * factory mouse.Json profile (lighting, a key list from the page positions, five DPI stages,
 * report rate, one correction), then creates the device, hands it the fixture's queue and timers,
 * and routes the read-settings timer to ReadDeviceSettings while counting read-backs. Connect adds
 * a mouse, opens the link, runs the opening sequence, stops the lighting thread and clears the
 * model's log, so each test sees only its own commands. Tests compare received command codes and
 * memory bytes with exact values.
 */
#include "EmulatedDeviceFixture.h"

#include "device/DeviceCatalogue.h"
#include "lighting/LightTables.h"
#include "lighting/TickClock.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/MouseImageFiles.h"

#include <atomic>
#include <sstream>
#include <thread>

namespace {

class MouseDeviceTest : public EmulatedDeviceTest
{
protected:
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        Json::Value entry;
        // Effect 3 at brightness 4, speed 1, direction 1, colour 10, 20, 30; the settings record
        // test expects exactly these.
        entry["LightInfo"]["SelectItem"] = 3;
        entry["LightInfo"]["Light"] = 4;
        entry["LightInfo"]["Speed"] = 1;
        entry["LightInfo"]["Fx"] = 1;
        entry["LightInfo"]["MultiColor"] = 0;
        entry["LightInfo"]["Red"] = 10;
        entry["LightInfo"]["Green"] = 20;
        entry["LightInfo"]["Blue"] = 30;
        for (const MousePagePosition &p : CMouseKeyTable::PagePositions()) {
            Json::Value key;
            // Type, first and second parameter packed as type × 65536 + param1 × 256 + param2.
            key["Assignment"] = p.type * 65536 + p.param1 * 256 + p.param2;
            key["DefaultAssignment"] = key["Assignment"];
            entry["KeyList"].append(key);
        }
        entry["DPIStages"]["StageActive"] = 1;
        // Slider positions per stage, written to both axes; stage 3 is the only inactive one, and
        // stage colours are red 10 × i with blue 255.
        const int positions[5] = {2, 6, 14, 30, 55};
        for (int i = 0; i < 5; ++i) {
            Json::Value s;
            s["StageActive"] = i == 3 ? 0 : 1;
            s["StageXY"] = 0;
            s["StageDPIX"] = positions[i];
            s["StageDPIY"] = positions[i];
            s["StageColorR"] = 10 * i;
            s["StageColorG"] = 0;
            s["StageColorB"] = 255;
            entry["DPIStages"]["StageDPIs"].append(s);
        }
        entry["SystemStages"]["DoubleClickTime"] = 500;
        entry["ReportStages"]["StageActive"] = 2;
        Json::Value correct;
        correct["CorrectPixThresh"] = 5;
        correct["CorrectMinSq"] = 6;
        correct["CorrectSelect"] = 1;
        correct["CorrectName"] = "cloth";
        entry["CorrectInfo"].append(correct);
        Json::Value file;
        file["Device"].append(entry);
        WriteJson(m_program / "DefaultData" / "mouse.Json", file);

        m_device = std::make_unique<CIlvaneMouseDevice>();
        m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeMouse));
        m_device->SetMainWindow(&m_queue);
        m_device->SetEntryTimerTarget(&m_timers);
        // Other timer ids are ignored; each settings read counts one read-back, which tests wait
        // on through the queue.
        m_timers.onTimer = [this](unsigned id) {
            if (id == CIlvaneMouseDevice::kTimerReadSettings) {
                m_device->ReadDeviceSettings();
                ++m_readBacks;
            }
        };
    }

    void TearDown() override
    {
        // The device goes first, while the emulator and back-end it talks to are still in place.
        m_device.reset();
        EmulatedDeviceTest::TearDown();
    }

    // A connected, opened mouse with its profile loaded.
    CMouseModel &Connect(bool wireless = false)
    {
        CMouseModel &mouse = m_emulator->AddMouse(wireless);
        OpenLink(*m_device, mouse, wireless);
        m_device->OnDeviceOpened();
        // Opening starts the lighting thread, whose light-stream commands would otherwise mix into
        // the log the tests compare; ClearLog drops the connection's own commands.
        m_device->StopLightingThread();
        mouse.ClearLog();
        return mouse;
    }

    // Macros and shooting pattern files are read from this folder of the user data root.
    std::filesystem::path MouseFolder() const { return m_user.path() / "mouse"; }

    // "macro.config" with count macros; macro i has events+i events of
    // key (Type 10) i + 4 with delay i.
    void WriteMacros(int count, std::vector<int> events)
    {
        // Macro i gets events[i] events, alternating down and up, of button i + 4 with Delay
        // stored as the text of i; each goes to "m<i>.mac" and is listed by Guid in macro.config.
        Json::Value list;
        for (int i = 0; i < count; ++i) {
            const std::string guid = "m" + std::to_string(i);
            Json::Value item;
            item["MacroName"] = "macro_" + std::to_string(i);
            item["Guid"] = guid;
            list["MacroInfo"].append(item);
            Json::Value file;
            file["Events"] = Json::Value(Json::arrayValue);
            for (int e = 0; e < events[std::size_t(i)]; ++e) {
                Json::Value ev;
                ev["Type"] = 10;
                ev["Button"] = i + 4;
                ev["Action"] = e % 2 == 0 ? "down" : "up";
                ev["Delay"] = std::to_string(i);
                file["Events"].append(ev);
            }
            WriteJson(MouseFolder() / (guid + ".mac"), file);
        }
        WriteJson(MouseFolder() / "macro.config", list);
    }

    std::unique_ptr<CIlvaneMouseDevice> m_device;
    std::atomic<int> m_readBacks{0};
};

using Commands = std::vector<std::uint8_t>;

// The commands a model received, the pieces of a chunked command counted once.
Commands Sent(const CDeviceModel &model)
{
    Commands all = model.ReceivedCommands();
    // std::unique collapses equal codes in a row, so any command sent twice in a row counts once,
    // not only chunk pieces.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

TEST_F(MouseDeviceTest, ConnectionReadsInformationAndKeyTableAndBindsTheButtons)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    OpenLink(*m_device, mouse, false);
    m_device->OnDeviceOpened();
    // The lighting thread started on opening may already stream its frames.
    Commands sent = Sent(mouse);
    // Light streams may fall anywhere in the log, so they are removed before the order is
    // compared.
    std::erase(sent, cmd::kLightStream);
    EXPECT_EQ(sent, (Commands{0x01, 0x03, 0x07, 0x02}));
    const MouseInfo info = m_device->DeviceInfo();
    EXPECT_EQ(info.sensorCode, 0x3325);
    // Sensor 0x3325 uses the two-range scale, so position 49 is 5200.
    EXPECT_EQ(info.PositionToDpi(49), 5200);
    for (int j = 0; j < CMouseKeyTable::kPositionCount; ++j)
        EXPECT_EQ(m_device->KeyTable().SlotOf(j), CMouseModel::FactorySlot(j)) << j;
    EXPECT_EQ(m_device->DpiStages().size(), 5u);
    EXPECT_TRUE(m_device->LightingThreadRunning());
    EXPECT_TRUE(m_device->StopLightingThread());
}

TEST_F(MouseDeviceTest, ConnectionEndsTheTransactionWhenAStepFails)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    // Key count 171 makes the key table too long, so reading it fails after 0x03; 0x02 still goes
    // out and the mouse leaves the transaction.
    const std::uint8_t tooManyKeys[] = {171};
    mouse.SetMemory(MemoryArea::Information, 5, tooManyKeys);
    OpenLink(*m_device, mouse, false);
    EXPECT_NE(m_device->ReadConnectionData(), kLinkOk);
    EXPECT_EQ(Sent(mouse), (Commands{0x01, 0x03, 0x02}));
    EXPECT_FALSE(mouse.InTransaction());
    EXPECT_FALSE(m_device->ConnectionDataRead());
}

TEST_F(MouseDeviceTest, SettingsRecordAfterAProfileChange)
{
    CMouseModel &mouse = Connect();
    auto stages = m_device->DpiStages();
    // 0x0131 and 0x0132 go out low byte first as 0x31, 0x01 and 0x32, 0x01.
    stages[2].x = 0x0131;
    stages[2].y = 0x0132;
    stages[2].separateXY = 1;
    m_device->SetDpiStages(stages);
    m_device->SetActiveStage(2);
    // The first of the five values is written after the stages; 2560 (0x0A00) and 1440 (0x05A0) go
    // out low byte first.
    ASSERT_EQ(m_device->WriteSettings(0, 0, {1, 2560, 1440, 0, 0}), kLinkOk);
    EXPECT_EQ(Sent(mouse), (Commands{0x01, 0x06, 0x02}));

    // Effect 3 goes out as code 0 of the list, speed 1 as 3.
    const std::vector<std::uint8_t> expected = {
        0, 0,    4,    3,    1,    0,    10, 20, 30,  0, 0, 2, 2, 0, // lighting, rate, stage
        1, 0,    2,    0,    2,    0,    0,  0,  255,                // stage 0
        1, 0,    6,    0,    6,    0,    10, 0,  255,                // stage 1
        1, 1,    0x31, 0x01, 0x32, 0x01, 20, 0,  255,                // stage 2
        0, 0,    30,   0,    30,   0,    30, 0,  255,                // stage 3
        1, 0,    55,   0,    55,   0,    40, 0,  255,                // stage 4
        1, 0x00, 0x0A, 0xA0, 0x05, 6,    5};                         // screen, correction
    const std::vector<std::uint8_t> record = mouse.Record(0);
    ASSERT_GE(record.size(), 71u);
    // The tail ends with the correction as 6 then 5, CorrectMinSq before CorrectPixThresh. Report
    // rate 2 and active stage 2 sit at bytes 11 and 12.
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.begin() + 66), expected);
    // The mouse's own bytes after the record are left alone.
    EXPECT_EQ(record[66], 0x5A);
}

TEST_F(MouseDeviceTest, AFailedStepOfAWriteGroupIsReported)
{
    CMouseModel &mouse = Connect();
    // Status 0xFE answers the first command, so the group stops after 0x01 and reports that
    // status.
    mouse.ForceStatus(0xFE, true);
    EXPECT_EQ(m_device->WriteSettings(0, 0, {1, 0, 0, 0, 0}), kLinkStatusFE);
    EXPECT_EQ(Sent(mouse), (Commands{0x01}));
    // With the link closed no command is answered.
    m_device->Link().SetOpen(false);
    EXPECT_EQ(m_device->WriteCurrentKeyTable(), kLinkNoAnswer);
}

TEST_F(MouseDeviceTest, ChangesMadeOnTheMouseAreReadBack)
{
    CMouseModel &mouse = Connect();
    // Notifications arrive on the consumer collection, not on the vendor collection the link uses.
    ASSERT_TRUE(m_device->OpenNotificationChannel(kTypeMouse, ConsumerPath(mouse, false)));
    mouse.ChangeSettingOnDevice(2, 1);  // brightness
    mouse.ChangeSettingOnDevice(12, 4); // active DPI stage
    ASSERT_TRUE(
        m_queue.RunUntil([&] { return m_readBacks >= 1 && m_device->ActiveStage() == 4; }, 3000));
    EXPECT_EQ(m_device->LightSelection().light, 1);
    EXPECT_EQ(m_device->LightSelection().selectItem, 1); // code 1 is effect 1
    EXPECT_EQ(m_device->LightSelection().fx, 1);         // the direction is not taken
    EXPECT_EQ(Sent(mouse).front(), 0x05);

    // The record button and the DPI button change record and stage at once.
    mouse.SendNotification(0x1123);
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_device->ActiveRecord() == 3; }, 3000));
    EXPECT_EQ(m_device->ActiveStage(), 2);
    // A receiver code is no record number.
    mouse.SendNotification(0x0403);
    // 0x1005 sets record 5 but carries no stage, so stage 2 stays.
    mouse.SendNotification(0x1005);
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_device->ActiveRecord() == 5; }, 3000));
    EXPECT_EQ(m_device->ActiveStage(), 2);
    // A DPI stage beyond the mouse's five, by notification or in the record
    // read back, is not stored.
    mouse.SendNotification(0x1174);
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_device->ActiveRecord() == 4; }, 3000));
    EXPECT_EQ(m_device->ActiveStage(), 2);
    mouse.ChangeSettingOnDevice(12, 9);
    // The count is taken first so the wait is for a read-back after this change, not an earlier
    // one.
    const int readBacks = m_readBacks;
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_readBacks > readBacks; }, 3000));
    EXPECT_EQ(m_device->ActiveStage(), 2);
    m_device->CloseNotificationChannel(kTypeMouse);
    EXPECT_FALSE(m_device->NotificationChannelOpen(kTypeMouse));
}

TEST_F(MouseDeviceTest, MacrosAreNumberedByFirstUseAndSentInThatOrder)
{
    CMouseModel &mouse = Connect();
    // Six macros with 1, 2, 1, 1, 3 and 1 events.
    WriteMacros(6, {1, 2, 1, 1, 3, 1});
    m_device->RefreshPage(); // reloads the macro names
    ASSERT_TRUE(m_device->SetKeyAssignment(5, {5, 0x70, 4, 1}));
    ASSERT_TRUE(m_device->SetKeyAssignment(6, {6, 0x71, 1, 3}));
    ASSERT_TRUE(m_device->SetKeyAssignment(7, {7, 0x70, 4, 2}));
    const std::vector<int> used = m_device->GetUsedMacros();
    EXPECT_EQ(used, (std::vector<int>{4, 1}));
    ASSERT_EQ(m_device->WriteCurrentKeyTable(), kLinkOk);
    ASSERT_EQ(m_device->WriteMacros(used), 0);
    // Each write is its own group of four commands: the key table with 0x09, then the macro image
    // with 0x15.
    EXPECT_EQ(Sent(mouse), (Commands{0x03, 0x01, 0x09, 0x02, 0x03, 0x01, 0x15, 0x02}));

    const auto table = mouse.Memory(MemoryArea::KeyTable);
    const auto slot = [&](int position) {
        const int k = CMouseModel::FactorySlot(position);
        return std::vector<std::uint8_t>(table.begin() + 3 * k, table.begin() + 3 * k + 3);
    };
    // Macro 4 was renumbered 0 and macro 1 stays 1, as first used by positions 5 and 6.
    EXPECT_EQ(slot(5), (std::vector<std::uint8_t>{0x70, 0, 1}));
    EXPECT_EQ(slot(6), (std::vector<std::uint8_t>{0x71, 1, 3}));
    EXPECT_EQ(slot(7), (std::vector<std::uint8_t>{0x70, 0, 2}));
    EXPECT_EQ(slot(0), (std::vector<std::uint8_t>{0x10, 0x01, 0}));

    // Macro 4 (three presses of key 8, delay 4) then macro 1 (key 5, delay 1).
    const std::vector<std::uint8_t> image = {0xAA, 0x55, 48,   0, 2,  0, 0,    0, 0, 0, 0,    0,
                                             0,    0,    0,    0, 20, 0, 36,   0, 3, 0, 0,    0,
                                             4,    0,    0x8A, 8, 4,  0, 0x0A, 8, 4, 0, 0x8A, 8,
                                             2,    0,    0,    0, 1,  0, 0x8A, 5, 1, 0, 0x0A, 5};
    // Header 16 bytes with length 48 and count 2, offsets 20 and 36. Macro 4's record has 3
    // events, each delay 4 as two bytes, then 0x8A for down or 0x0A for up, then key 8; macro 1's
    // record starts at 20 + 4 + 12 = 36 with its 2 events.
    const auto memory = mouse.Memory(MemoryArea::Macro);
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin(), memory.begin() + 48), image);
}

TEST_F(MouseDeviceTest, AMacroImageAtCapacityIsSentAndOneEventMoreIsRefused)
{
    CMouseModel &mouse = Connect();
    // 2048 bytes of macro memory: 16 + 6 × 2 + 4 × 505 = 2048.
    WriteMacros(2, {300, 205});
    EXPECT_EQ(m_device->WriteMacros({0, 1}), 0);
    EXPECT_EQ(Sent(mouse), (Commands{0x03, 0x01, 0x15, 0x02}));
    // 2048 is 0x0800, written low byte first.
    EXPECT_EQ(mouse.Memory(MemoryArea::Macro)[2], 0x00);
    EXPECT_EQ(mouse.Memory(MemoryArea::Macro)[3], 0x08);

    mouse.ClearLog();
    // One more event makes the image 2052 bytes; only 0x03 goes out before result 2 refuses it.
    WriteMacros(2, {300, 206});
    EXPECT_EQ(m_device->WriteMacros({0, 1}), 2);
    EXPECT_EQ(Sent(mouse), (Commands{0x03}));
    // Nothing to send.
    EXPECT_EQ(m_device->WriteMacros({}), 0);
}

TEST_F(MouseDeviceTest, AnUnboundPositionIsNeverWritten)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    // Key A overwrites the slot of position 7's factory function before connecting, so that
    // position cannot be bound.
    const int loopSlot = CMouseModel::FactorySlot(7);
    const std::uint8_t keyA[] = {0x20, 0x00, 0x04};
    mouse.SetMemory(MemoryArea::KeyTable, std::size_t(3 * loopSlot), keyA);
    OpenLink(*m_device, mouse, false);
    m_device->OnDeviceOpened();
    m_device->StopLightingThread();
    EXPECT_EQ(m_device->KeyTable().SlotOf(7), CMouseKeyTable::kUnbound);
    const auto before = mouse.Memory(MemoryArea::KeyTable);
    ASSERT_TRUE(m_device->SetKeyAssignment(7, {7, 0x30, 0xE9, 0x00}));
    ASSERT_EQ(m_device->WriteCurrentKeyTable(), kLinkOk);
    // Position 7 has no slot, so writing the table leaves the mouse's key table as it was.
    EXPECT_EQ(mouse.Memory(MemoryArea::KeyTable), before);
}

TEST_F(MouseDeviceTest, ShootingPatternsAreCheckedBeforeAnythingIsSent)
{
    CMouseModel &mouse = Connect();
    for (int g = 0; g < 4; ++g) {
        Json::Value file;
        for (int e = 0; e < 180; ++e) {
            Json::Value ev;
            // Types follow a cycle of six: two events of type 1, then 4 and 5 alternating.
            ev["Type"] = e % 6 < 2 ? 1 : (e % 2 == 0 ? 4 : 5);
            ev["Button"] = g;
            ev["Action"] = "down";
            ev["Delay"] = 5;
            file["Events"].append(ev);
        }
        // Pattern 3 is one event short, so none of the four patterns is sent.
        if (g == 3)
            file["Events"].resize(179);
        WriteJson(MouseFolder() / ("ShootData_" + std::to_string(g) + ".Shoot"), file);
    }
    EXPECT_EQ(m_device->WriteShootPatterns(), mouseimages::kShootFilesUnusable);
    EXPECT_TRUE(Sent(mouse).empty());

    // Pattern 0 copied over pattern 3 makes all four usable.
    Json::Value last = CJsonFileUtil().readjsonFile(MouseFolder() / "ShootData_0.Shoot");
    WriteJson(MouseFolder() / "ShootData_3.Shoot", last);
    EXPECT_EQ(m_device->WriteShootPatterns(), kLinkOk);
    EXPECT_EQ(Sent(mouse).front(), 0x03);
    const auto image = mouse.Memory(MemoryArea::Shooting);
    // Bytes 2 and 3 give the image length, 16 + 24 + 4 × 720, and byte 4 gives the pattern count.
    EXPECT_EQ(image[2] | image[3] << 8, 16 + 24 + 4 * 720);
    EXPECT_EQ(image[4], 4);
}

TEST_F(MouseDeviceTest, AnAsleepWirelessMouseGetsOnlyThePresenceQuery)
{
    CMouseModel &mouse = m_emulator->AddMouse(true);
    mouse.SetAsleep(true);
    OpenLink(*m_device, mouse, true);
    WriteMacros(1, {1});
    std::array<std::uint8_t, 6> status{};
    // Every write and read group the device has, each tried once against the sleeping mouse.
    const std::vector<std::function<int()>> groups = {
        [&] { return m_device->ReadConnectionData(); },
        [&] { return m_device->ReadSettingsBack(); },
        [&] {
            return m_device->WriteSettings(0, 0, {1, 0, 0, 0, 0});
        },
        [&] { return m_device->WriteCurrentKeyTable(); },
        [&] { return m_device->WriteMacros({0}); },
        [&] { return m_device->WriteShootPatterns(); },
        [&] { return m_device->ReadStatusBlock(status); },
    };
    // The frames written, as --trace-frames shows them: ">" and the bytes.
    SetHidFrameTrace(true);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        testing::internal::CaptureStderr();
        groups[g]();
        std::istringstream lines(testing::internal::GetCapturedStderr());
        int written = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("> ", 0) != 0)
                continue;
            ++written;
            // After "> " each byte takes three characters, so 2 + 3 × 3 starts the fourth byte,
            // which must be 0xaa in every written frame.
            EXPECT_EQ(line.substr(2 + 3 * 3, 2), "aa") << "group " << g << ": " << line;
        }
        // Groups with nothing to send (no key table was read, no pattern
        // files) ask nothing at all.
        EXPECT_LE(written, 1) << "group " << g;
    }
    SetHidFrameTrace(false);
    // No command reached the sleeping mouse itself, only the receiver's query.
    EXPECT_TRUE(Sent(mouse).empty());
    EXPECT_FALSE(m_device->IsWirelessPeerPresent());

    mouse.SetAsleep(false);
    EXPECT_TRUE(m_device->IsWirelessPeerPresent());
    EXPECT_EQ(m_device->ReadStatusBlock(status), kLinkOk);
    EXPECT_EQ(status[3], 1); // through the receiver
}

TEST_F(MouseDeviceTest, OnlyTheWiredListenerStartsTheReactiveEffect)
{
    Connect();
    // The low byte is the effect number, 6 here; the second argument of HandleNotification selects
    // the wired listener.
    m_device->SetLightSelection(6 | 4 << 8, 0, 0, 0);
    m_device->HandleNotification(0x0403, false);
    EXPECT_FALSE(m_device->Zones().TakeReactiveTrigger());
    m_device->HandleNotification(0x0403, true);
    // TakeReactiveTrigger clears the trigger, so each check sees only the last notification.
    EXPECT_TRUE(m_device->Zones().TakeReactiveTrigger());
    m_device->SetLightSelection(2 | 4 << 8, 0, 0, 0); // breathing: nothing
    m_device->HandleNotification(0x0403, true);
    EXPECT_FALSE(m_device->Zones().TakeReactiveTrigger());
}

TEST_F(MouseDeviceTest, StatusBlockGoesToTheMainWindow)
{
    CMouseModel &mouse = Connect();
    mouse.SetBattery(64, PowerState::Charging);
    int reported = -1;
    m_queue.SetHandler([&](unsigned msg, WParam w, LParam) -> LParam {
        if (msg == CIlvaneMouseDevice::kMsgPowerStatus)
            reported = int(w);
        return 0;
    });
    std::array<std::uint8_t, 6> status{};
    ASSERT_EQ(m_device->ReadStatusBlock(status), kLinkOk);
    // Byte 0 is the battery level; byte 3 is 0 over the cable and 1 through the receiver.
    EXPECT_EQ(status[0], 64);
    EXPECT_EQ(status[3], 0); // wired
    m_device->ReadPowerStatus();
    // ReadPowerStatus only posts the message; ProcessPending delivers it to the handler, which
    // receives byte 4 of the status block.
    m_queue.ProcessPending(0);
    EXPECT_EQ(reported, status[4]);
}

TEST_F(MouseDeviceTest, AssignmentsToDeletedMacrosGetTheirDefaultBack)
{
    Connect();
    WriteMacros(2, {1, 1});
    m_device->RefreshPage();
    ASSERT_TRUE(m_device->SetKeyAssignment(4, {4, 0x70, 1, 0}));
    ASSERT_TRUE(m_device->SetKeyAssignment(5, {5, 0x71, 0, 3}));
    // macro.config now lists one macro, so macro index 1 no longer exists.
    WriteMacros(1, {1}); // macro 1 deleted
    m_device->RepairMacroAssignments();
    const auto keys = m_device->KeyList();
    // Position 4 named macro 1 and falls back to its default; position 5 names macro 0, which
    // still exists, so it keeps type 0x71.
    EXPECT_EQ(keys[4].current, keys[4].defaultAssignment);
    EXPECT_EQ(keys[5].current.type, 0x71);
}

TEST_F(MouseDeviceTest, TheReceiversInterfaceHasItsOwnListener)
{
    CMouseModel &mouse = m_emulator->AddMouse(true);
    OpenLink(*m_device, mouse, true);
    // The receiver's consumer collection gets the wireless listener, and the wired one stays
    // closed.
    ASSERT_TRUE(m_device->OpenNotificationChannel(kTypeMouseWireless, ConsumerPath(mouse, true)));
    EXPECT_FALSE(m_device->NotificationChannelOpen(kTypeMouse));
    mouse.SelectRecordOnDevice(4);
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_device->ActiveRecord() == 4; }, 3000));
    mouse.ChangeSettingOnDevice(2, 0);
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_readBacks >= 1; }, 3000));
    EXPECT_EQ(m_device->LightSelection().light, 0);
}

class FakeClock : public ITickClock
{
public:
    // Atomic because the lighting thread reads the time while the test moves it on.
    std::uint32_t NowMs() const override { return now.load(); }
    std::atomic<std::uint32_t> now{1000};
};

TEST_F(MouseDeviceTest, LightingThreadDrawsAtTheFrameIntervalAndStopsAtOnce)
{
    CMouseModel &mouse = Connect();
    FakeClock clock;
    m_device->Zones().SetClock(clock);
    // Colour wheel at speed 4: a frame every 7 ticks of 2 ms.
    m_device->SetLightSelection(1 | 4 << 8 | 4 << 16 | 1 << 24, 0, 0, 0);
    // The phase belongs to the thread while it runs; the zones may be read.
    const std::uint8_t start = m_device->Zones().Phase().position;
    // The zone is cleared so the first drawn frame shows as a change.
    m_device->Zones().SetZoneState(0, 0);
    m_device->StartLightingThread();
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
    settle();
    clock.now += 13;
    settle();
    EXPECT_EQ(m_device->GetZoneState(0), 0u);
    clock.now += 1;
    ASSERT_TRUE(m_queue.RunUntil([&] { return m_device->GetZoneState(0) != 0; }, 2000));
    EXPECT_TRUE(m_device->StopLightingThread());
    EXPECT_FALSE(m_device->LightingThreadRunning());
    const std::uint8_t next = std::uint8_t(start + 1);
    EXPECT_EQ(m_device->Zones().Phase().position, next);
    // One frame advances the phase by one and puts that colour wheel entry at level 255 in zone 0.
    EXPECT_EQ(m_device->GetZoneState(0), PackZone(lighting::kColourWheel[next], 255));

    // What the thread drew goes out with the next stream.
    m_device->SendLightFrame();
    const ZoneLight zone = m_device->Zones().Zone(0);
    const auto frame = mouse.Memory(MemoryArea::LightFrame);
    // The sent red byte is the zone's red scaled by its level over 256.
    EXPECT_EQ(frame[0], zone.red * zone.level >> 8);
    EXPECT_EQ(Sent(mouse), (Commands{0x12}));
    // The fake clock is local, so the zones get the system clock back before it goes away.
    m_device->Zones().SetClock(SystemTickClock());
}

} // namespace
