/*
 * Checks the keyboard device against a keyboard model: what connecting reads and binds, and how
 * key, LED and macro tables are laid out. Binding maps each key position to a key slot found by
 * its triple in the key table and to an LED slot from the LED index table; later tests write
 * through that binding. Other tests cover the macro memory image and its capacity limit, and the
 * translation between effects and mode codes. They also cover the settings record and its flags,
 * colour groups, notifications, key events and the binding file kept between runs.
 */
#include "KeyboardDeviceFixture.h"

namespace {

TEST_F(KeyboardDeviceTest, ConnectionReadsBackBindsAndTakesTheSettingsRecord)
{
    CKeyboardModel &keyboard = AddKeyboard();
    OpenLink(*m_device, keyboard, false);
    m_device->OnDeviceOpened();
    m_device->StopLightingThread();
    // Connecting sends exactly these six commands in this order and ends on 0x05.
    EXPECT_EQ(Sent(keyboard), (Commands{0x01, 0x03, 0x07, 0x1B, 0x02, 0x05}));
    EXPECT_EQ(keyboard.ReceivedCommands().back(), 0x05);

    const KeyboardBinding binding = m_device->Binding();
    // Positions the model does not have, and positions without a key, must stay unbound in both
    // tables.
    for (int p = 0; p < kKeyPositionCount; ++p) {
        SCOPED_TRACE(p);
        const int slot = p < CKeyboardModel::kKeyPositions ? CKeyboardModel::FactorySlot(p) : -1;
        if (!PositionHoldsKey(p) || slot < 0) {
            EXPECT_EQ(binding.slot[p], kUnbound);
            EXPECT_EQ(binding.led[p], kUnbound);
            continue;
        }
        EXPECT_EQ(binding.slot[p], slot);
        // A bound position's LED is the one the model's factory LED table gives for its slot.
        EXPECT_EQ(binding.led[p], CKeyboardModel::FactoryLed(slot));
    }
    // Record 0 of the factory: mode code 1, brightness 4, speed 4 - 2, red
    // (the factory default profile).
    const LightInfoRecord selection = m_device->LightSelection();
    EXPECT_EQ(selection.selectItem, 1);
    EXPECT_EQ(selection.light, 4);
    EXPECT_EQ(selection.speed, 2);
    EXPECT_EQ(selection.red, 255);
    EXPECT_EQ(selection.green, 0);
    // The polling rate comes from the settings record the connection read.
    EXPECT_EQ(m_device->LastSettingsRecord().pollingRate, 3);
}

TEST_F(KeyboardDeviceTest, DuplicateTriplesBindToTheFirstSlotAndBadLedSlotsStayUnbound)
{
    CKeyboardModel &keyboard = AddKeyboard();
    // A position whose factory slot is not 0 gets its triple into slot 0 too.
    int p = 1;
    // Starts at 1 and skips positions whose factory slot is 0, so the copied triple really
    // duplicates another slot.
    while (CKeyboardModel::FactorySlot(p) <= 0)
        ++p;
    const auto triple = CKeyboardModel::PositionTriple(p);
    // Slot 0 now holds the same triple as position p's own slot; binding must pick slot 0, the
    // first match.
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::KeyTable, 0, triple));
    // The LED slot of another key points past the key count.
    int q = p + 1;
    // q must hold a key and sit in a slot other than 0, so the wild LED value cannot affect p.
    while (!PositionHoldsKey(q) || CKeyboardModel::FactorySlot(q) <= 0)
        ++q;
    const std::array<std::uint8_t, 1> wild{200};
    // 200 is past the key count, so q keeps its key slot but gets no LED.
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::LedIndex, CKeyboardModel::FactorySlot(q), wild));
    Connect(keyboard);

    const KeyboardBinding binding = m_device->Binding();
    EXPECT_EQ(binding.slot[p], 0);
    EXPECT_EQ(binding.led[p], CKeyboardModel::FactoryLed(0));
    EXPECT_EQ(binding.slot[q], CKeyboardModel::FactorySlot(q));
    EXPECT_EQ(binding.led[q], kUnbound);

    // Neither the stream nor a colour group writes past the key count.
    m_device->Zones().SetAll({255, 255, 255}, 255);
    m_device->SetLightInfo([&] {
        LightInfoRecord s = m_device->LightSelection();
        s.selectItem = CIlvaneKeyboardDevice::kExternalColourEffect;
        return s;
    }());
    m_device->SendLightFrame();
    const auto frame = keyboard.Memory(MemoryArea::LightFrame);
    // Every frame byte from 3 * kKeySlots onwards must stay zero, even with every zone lit full
    // white.
    for (std::size_t i = 3 * CKeyboardModel::kKeySlots; i < frame.size(); ++i)
        ASSERT_EQ(frame[i], 0) << i;
    // The colour group write still succeeds with one LED unbound.
    EXPECT_EQ(m_device->WriteCustomGroup(false), kLinkOk);
}

TEST_F(KeyboardDeviceTest, KeysWithoutAPositionAndSpareCellsStayUnbound)
{
    CKeyboardModel &keyboard = AddKeyboard();
    // Slot 0 holds the "no key" triple 0x20, 0, 0.
    const std::array<std::uint8_t, 3> none{0x20, 0, 0};
    // Slot 0 gets the triple 0x20, 0, 0, which the test expects to leave position 104 without a
    // key.
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::KeyTable, 0, none));
    Connect(keyboard);
    const KeyboardBinding binding = m_device->Binding();
    EXPECT_EQ(binding.slot[104], kUnbound);
    // Positions from 126 to the end never have a key slot.
    for (int p = 126; p < kKeyPositionCount; ++p)
        EXPECT_EQ(binding.slot[p], kUnbound) << p;
}

TEST_F(KeyboardDeviceTest, MacroKeysAreNumberedByTheirPlaceInTheImage)
{
    // The list gives each macro's event count by index, so macro 5 has 6 events, macro 2 has 3 and
    // there are seven macros, 0 to 6.
    WriteMacros({1, 2, 3, 4, 5, 6, 7});
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    m_device->LoadLightList();
    ASSERT_TRUE(m_device->SetKeyAssignment(10, Macro(5)));
    ASSERT_TRUE(m_device->SetKeyAssignment(40, Macro(5)));
    ASSERT_TRUE(m_device->SetKeyAssignment(20, Macro(2)));
    // Macro 7 is one past the last index, so the assignment cannot hold.
    ASSERT_TRUE(m_device->SetKeyAssignment(30, Macro(7))); // past the list: gone

    const std::vector<int> used = m_device->GetUsedMacros();
    // Each macro appears once, in the order of the lowest position that uses it: position 10
    // brings 5, position 20 brings 2, and position 40 adds nothing.
    EXPECT_EQ(used, (std::vector<int>{5, 2}));
    EXPECT_EQ(m_device->WriteMacros(used), 0);
    EXPECT_EQ(m_device->WriteCurrentKeyTable(), kLinkOk);

    const KeyboardBinding binding = m_device->Binding();
    using Triple = std::array<std::uint8_t, 3>;
    // A macro key's triple is 0x70, the macro's record number in the image, then 1; macro 5 is
    // record 0 and macro 2 record 1.
    EXPECT_EQ(SlotBytes(keyboard, binding.slot[10]), (Triple{0x70, 0, 1}));
    EXPECT_EQ(SlotBytes(keyboard, binding.slot[40]), (Triple{0x70, 0, 1}));
    EXPECT_EQ(SlotBytes(keyboard, binding.slot[20]), (Triple{0x70, 1, 1}));
    // The key with the missing macro gets its position's own triple back in the keyboard.
    EXPECT_EQ(SlotBytes(keyboard, binding.slot[30]), CKeyboardModel::PositionTriple(30));
    EXPECT_EQ(m_device->KeyList()[30].current.type, 0x20); // repaired in the profile

    // The image: record 0 is macro 5 (6 events), record 1 macro 2 (3 events).
    const auto image = keyboard.Memory(MemoryArea::Macro);
    // 16 header bytes, then 6 bytes for each of the two macros (a 2-byte offset and a 4-byte
    // record head), then 4 bytes per event: 16 + 12 + 36 = 64.
    const std::size_t length = 16 + 6 * 2 + 4 * (6 + 3);
    EXPECT_EQ(image[0], 0xAA);
    EXPECT_EQ(image[1], 0x55);
    // The total length is stored little-endian in bytes 2 and 3, and the record count in byte 4.
    EXPECT_EQ(image[2] | image[3] << 8, int(length));
    EXPECT_EQ(image[4], 2);
    const int record0 = image[16] | image[17] << 8;
    const int record1 = image[18] | image[19] << 8;
    // Record 0 starts right after the header and the two offsets: 16 + 2 * 2 = 20.
    EXPECT_EQ(record0, 20);
    EXPECT_EQ(image[record0], 6);
    EXPECT_EQ(image[record0 + 4 + 3], 5 + 4); // button of macro 5
    // Record 1 follows record 0's 4-byte head and 6 events of 4 bytes each: 20 + 4 + 24 = 48.
    EXPECT_EQ(record1, 20 + 4 + 4 * 6);
    EXPECT_EQ(image[record1], 3);
    EXPECT_EQ(image[record1 + 4 + 2], 0x80 | 10); // first event: key down
    EXPECT_EQ(image[record1 + 4 + 3], 2 + 4);
}

TEST_F(KeyboardDeviceTest, MacroImageCapacityAndEmptyList)
{
    // Two macros of 20 and 5 events: 16 + 12 + 100 = 128 bytes.
    WriteMacros({20, 5, 6});
    CKeyboardModel &keyboard = AddKeyboard();
    // Byte 6 of the information area gives the macro memory in 128-byte units.
    const std::array<std::uint8_t, 1> units{1}; // 128 bytes of macro memory
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Information, 6, units));
    Connect(keyboard);

    // 20 + 5 events fill the 128 bytes exactly, so the write succeeds with these four commands.
    EXPECT_EQ(m_device->WriteMacros({0, 1}), 0);
    EXPECT_EQ(Sent(keyboard), (Commands{0x03, 0x01, 0x15, 0x02}));

    keyboard.ClearLog();
    // 20 + 6 events need 132 bytes; the return is the overflow in 4-byte events plus one, (132 -
    // 128) / 4 + 1 = 2, and only the first command goes out.
    EXPECT_EQ(m_device->WriteMacros({0, 2}), 2); // one event more
    EXPECT_EQ(Sent(keyboard), (Commands{0x03}));

    keyboard.ClearLog();
    // An empty list writes nothing and sends nothing.
    EXPECT_EQ(m_device->WriteMacros({}), 0);
    EXPECT_TRUE(keyboard.ReceivedCommands().empty());
}

TEST_F(KeyboardDeviceTest, ApplyingAProfileWithholdsMacroKeysWhenTheMacrosDidNotArrive)
{
    // One macro of 40 events, far more than the 128 bytes set below.
    WriteMacros({40});
    CKeyboardModel &keyboard = AddKeyboard();
    const std::array<std::uint8_t, 1> units{1};
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Information, 6, units));
    Connect(keyboard);
    m_device->LoadLightList();
    ASSERT_TRUE(m_device->SetKeyAssignment(10, Macro(0)));

    const CIlvaneKeyboardDevice::ApplyResult result = m_device->ApplyProfile();
    // The same overflow rule: (16 + 6 + 160 - 128) / 4 + 1 = 54 / 4 + 1 = 14.
    EXPECT_EQ(result.macros, (16 + 6 + 160 - 128) / 4 + 1);
    EXPECT_TRUE(result.macroKeysWithheld);
    EXPECT_EQ(result.keyTable, kLinkOk);
    // The key that would run the macro gets its position's own triple in the keyboard.
    EXPECT_EQ(SlotBytes(keyboard, m_device->Binding().slot[10]),
              CKeyboardModel::PositionTriple(10));
    // The profile keeps the macro for a later try.
    EXPECT_EQ(m_device->KeyList()[10].current.type, 0x70);
}

TEST_F(KeyboardDeviceTest, ModeCodesGoOutTranslatedAndComeBackAsEffects)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    LightInfoRecord s = m_device->LightSelection();

    struct Case
    {
        int effect;
        std::uint8_t code;
    };
    // Some effects go out as a different code, effects 29 and 30 both go out as 0xFE, and effect 6
    // goes out unchanged.
    for (const Case c : {Case{3, 9}, Case{9, 3}, Case{29, 0xFE}, Case{30, 0xFE}, Case{6, 6}}) {
        s.selectItem = static_cast<std::uint8_t>(c.effect);
        m_device->SetLightInfo(s);
        ASSERT_EQ(m_device->WriteSettingsRecord(), kLinkOk);
        // Byte 1 of record 0 holds the mode code.
        EXPECT_EQ(keyboard.Record(0)[1], c.code) << c.effect;
    }

    // 0xFE read back keeps the effect the program runs.
    s.selectItem = 29;
    m_device->SetLightInfo(s);
    const std::array<std::uint8_t, 1> program{0xFE};
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Settings, 1, program));
    ASSERT_EQ(m_device->ReadSettingsBack(), kLinkOk);
    EXPECT_EQ(m_device->LightSelection().selectItem, 29);

    // A code outside the list is taken as the effect number itself.
    const std::array<std::uint8_t, 1> odd{77};
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Settings, 1, odd));
    ASSERT_EQ(m_device->ReadSettingsBack(), kLinkOk);
    // 77 is not in the code list, so it comes back as effect 77.
    EXPECT_EQ(m_device->LightSelection().selectItem, 77);
    // Code 9 is effect 3.
    const std::array<std::uint8_t, 1> nine{9};
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Settings, 1, nine));
    ASSERT_EQ(m_device->ReadSettingsBack(), kLinkOk);
    EXPECT_EQ(m_device->LightSelection().selectItem, 3);
}

TEST_F(KeyboardDeviceTest, SettingsRecordCarriesTheFlagsAndReadsTheActiveRecord)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    KeyboardSystemRecord system = m_device->SystemSettings();
    system.key6Flag = 1;
    system.winFlag = 1;
    system.wFlag = 0;
    system.pollingRate = 2;
    // None of the fields below send a command of their own; WriteSettingsRecord sends them all at
    // once.
    system.repeatDelay = 2; // kept in the profile only
    m_device->SetSystemSettings(system);
    ASSERT_EQ(m_device->WriteSettingsRecord(), kLinkOk);
    EXPECT_EQ(Sent(keyboard), (Commands{0x01, 0x06, 0x02}));
    // Bytes 19 to 22 hold the W-lock flag, the 6-key flag, the Win-lock flag and the polling rate.
    const auto record = keyboard.Record(0);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[19], 0);
    EXPECT_EQ(record[20], 1);
    EXPECT_EQ(record[21], 1);
    EXPECT_EQ(record[22], 2);

    // The keyboard switched to record 4, whose flags differ.
    const std::array<std::uint8_t, 1> active{4};
    // Byte 0 of the settings area names the active record.
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Settings, 0, active));
    const std::array<std::uint8_t, 3> flags{1, 0, 0}; // W-lock on, 6-key off, Win-lock off
    // Records are 26 bytes long, so record 4's flags start at 4 * 26 + 19 = 123.
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Settings, 4 * 26 + 19, flags));
    ASSERT_EQ(m_device->ReadSettingsBack(), kLinkOk);
    EXPECT_EQ(m_device->ActiveRecord(), 4);
    EXPECT_EQ(m_device->LightSelection().selectItem, 5); // record 4: code 5
    EXPECT_EQ(m_device->SystemSettings().wFlag, 1);
    EXPECT_EQ(m_device->SystemSettings().key6Flag, 0);
    EXPECT_EQ(m_device->SystemSettings().winFlag, 0);
    // The flags are taken from the active record, but the polling rate and the repeat delay keep
    // their program values.
    EXPECT_EQ(m_device->SystemSettings().pollingRate, 2); // not taken back
    EXPECT_EQ(m_device->SystemSettings().repeatDelay, 2);
}

TEST_F(KeyboardDeviceTest, ColourGroupsRoundTripThroughTheLedIndexTable)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    LightInfoRecord s = m_device->LightSelection();
    // With the custom colour effect on, painting one key writes only the selected group (3) to the
    // keyboard.
    s.selectItem = CIlvaneKeyboardDevice::kCustomColourEffect;
    s.customGroup = 3;
    s.light = 4;
    m_device->SetLightInfo(s);
    keyboard.ClearLog();

    const KeyboardBinding binding = m_device->Binding();
    ASSERT_EQ(m_device->PaintKey(51, {10, 20, 30}), kLinkOk);
    // Painting a key sends the single command 0x0B.
    EXPECT_EQ(Sent(keyboard), (Commands{0x0B}));
    const auto colours = keyboard.Memory(MemoryArea::Colour);
    // Groups are 512 bytes apart and each LED slot takes 3 bytes, so group 3 of the key starts at
    // 1536 + 3 * led.
    const std::size_t at = 3 * 512 + 3 * std::size_t(binding.led[51]);
    EXPECT_EQ(colours[at], 10);
    EXPECT_EQ(colours[at + 1], 20);
    EXPECT_EQ(colours[at + 2], 30);

    // Every group back from the keyboard: each key's colour from its LED slot.
    const auto before = keyboard.Memory(MemoryArea::Colour);
    ASSERT_EQ(m_device->ReadCustomGroups(), kLinkOk);
    for (int g : {0, 3, 9}) {
        const std::vector<KeyColor> group = m_device->CustomGroupColours(g);
        for (int p : {0, 21, 51, 75}) {
            const std::size_t led = binding.led[p];
            ASSERT_NE(led, kUnbound);
            const std::size_t base = std::size_t(g) * 512 + 3 * led;
            EXPECT_EQ(group[p].red, before[base]) << g << " " << p;
            EXPECT_EQ(group[p].green, before[base + 1]);
            EXPECT_EQ(group[p].blue, before[base + 2]);
            // Each key read back carries alpha 254: 255 * 255 / 256 = 65025 / 256, truncated.
            EXPECT_EQ(group[p].alpha, 255 * 255 / 256);
        }
    }

    // Written back unscaled, the group is byte for byte what was read.
    ASSERT_EQ(m_device->LoadCustomGroup(), kLinkOk); // scaled by 254/256
    ASSERT_EQ(m_device->WriteCustomGroup(false), kLinkOk);
    const auto after = keyboard.Memory(MemoryArea::Colour);
    for (int slot = 0; slot < CKeyboardModel::kKeySlots; ++slot) {
        // Only LED slots some position uses are compared; unused cells may differ.
        if (std::find(binding.led.begin(), binding.led.end(), slot) == binding.led.end())
            continue;
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(after[3 * 512 + 3 * slot + b], before[3 * 512 + 3 * slot + b]) << slot;
    }
}

TEST_F(KeyboardDeviceTest, ReloadThenReadNotificationsGiveOneReadBackWithTheProfileReloaded)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    // Clears anything the connection left queued, so only the two notifications below are counted.
    m_queue.ProcessPending(0);
    m_device->HandleNotification(0x0402);
    m_device->HandleNotification(0x0401);
    // The reload request is only marked here; the read-back runs from the queue.
    EXPECT_TRUE(m_device->ReloadPending());
    EXPECT_TRUE(m_queue.RunUntil([this] { return m_readBacks > 0; }, 2000));
    // Another 150 ms with nothing to wait for, so a second read-back would be caught.
    m_queue.RunUntil([] { return false; }, 150);
    EXPECT_EQ(m_readBacks, 1);
    EXPECT_TRUE(m_reloadSeen);
    EXPECT_FALSE(m_device->ReloadPending());
    // The one read-back sends only 0x05, the command the connection sequence ends on.
    EXPECT_EQ(Sent(keyboard), (Commands{0x05}));
}

TEST_F(KeyboardDeviceTest, KeyEventsReachTheEffectsByPosition)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    const int slot = CKeyboardModel::FactorySlot(51);
    // 0x0500 plus a slot reports a press and 0x0600 plus a slot a release; the scheduler sees them
    // as reactions 1 and 2 at position 51.
    m_device->HandleNotification(std::uint16_t(0x0500 + slot));
    m_device->HandleNotification(std::uint16_t(0x0600 + slot));
    // The slot without a key and a slot past the key count change nothing.
    int spare = 0;
    // Finds the first slot with no position, to check that its event is dropped.
    while (m_device->Binding().PositionOfSlot(spare) >= 0)
        ++spare;
    m_device->HandleNotification(std::uint16_t(0x0500 + spare));
    // 0xF0 is taken as a slot past the key count; the event is dropped as well.
    m_device->HandleNotification(0x05F0);
    EXPECT_EQ(m_scheduler->Reactions(), (std::vector<std::pair<int, int>>{{51, 1}, {51, 2}}));

    // Through the listener on the consumer-control interface.
    ASSERT_TRUE(m_device->OpenNotificationChannel(kTypeKeyboard, ConsumerPath(keyboard, false)));
    keyboard.PressKey(slot);
    // The listener runs on its own thread, so the test polls for up to 200 × 5 ms.
    for (int i = 0; i < 200 && m_scheduler->Reactions().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(m_scheduler->Reactions().size(), 3u);
    EXPECT_EQ(m_scheduler->Reactions()[2], (std::pair<int, int>{51, 1}));
    m_device->CloseNotificationChannel(kTypeKeyboard);
}

TEST_F(KeyboardDeviceTest, StatusBlockReachesTheMainWindow)
{
    CKeyboardModel &keyboard = AddKeyboard(true);
    Connect(keyboard, true);
    const std::array<std::uint8_t, 6> status{77, 1, 0, 0, 42, 0};
    // The sixth-byte status block; byte 4 (42) is what the window message carries.
    ASSERT_TRUE(keyboard.SetMemory(MemoryArea::Status, 0, status));
    std::vector<std::pair<unsigned, WParam>> messages;
    m_queue.SetHandler([&](unsigned msg, WParam w, LParam) {
        messages.push_back({msg, w});
        return LParam(0);
    });
    m_queue.ProcessPending(0);
    // Exactly one message is posted, and only the status-read command goes out.
    m_device->ReadPowerStatus();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, CIlvaneKeyboardDevice::kMsgPowerStatus);
    EXPECT_EQ(messages[0].second, WParam(42));
    EXPECT_EQ(Sent(keyboard), (Commands{cmd::kReadStatus}));
}

TEST_F(KeyboardDeviceTest, ReassignedKeysAreFoundAgainAtTheNextConnection)
{
    CKeyboardModel &keyboard = AddKeyboard();
    Connect(keyboard);
    // F1 (position 1) becomes A, whose own key (position 64) stays.
    const KeyAssignment a = DefaultTripleOfPosition(64);
    ASSERT_TRUE(m_device->SetKeyAssignment(1, a));
    ASSERT_EQ(m_device->WriteCurrentKeyTable(), kLinkOk);
    const KeyboardBinding before = m_device->Binding();

    // A new object (the program started again) on the same keyboard.
    m_device = std::make_unique<CIlvaneKeyboardDevice>();
    m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeKeyboard));
    Connect(keyboard);
    EXPECT_EQ(m_device->Binding().slot, before.slot);
    EXPECT_EQ(m_device->Binding().led, before.led);

    // A keyboard whose table changed meanwhile is bound by its triples.
    keyboard.RestoreFactoryState();
    m_device = std::make_unique<CIlvaneKeyboardDevice>();
    m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeKeyboard));
    Connect(keyboard);
    // After the factory reset the saved binding no longer fits the table, so binding by triples
    // puts position 1 back in its factory slot.
    EXPECT_EQ(m_device->Binding().slot[1], CKeyboardModel::FactorySlot(1));

    // A damaged file is ignored.
    std::filesystem::remove(Folder() / CIlvaneKeyboardDevice::kBindingFileName);
    Json::Value bad;
    bad["KeyTable"] = "zz";
    bad["Slots"] = Json::Value(Json::arrayValue);
    // A binding file whose fields cannot be used.
    WriteJson(Folder() / CIlvaneKeyboardDevice::kBindingFileName, bad);
    m_device = std::make_unique<CIlvaneKeyboardDevice>();
    m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeKeyboard));
    Connect(keyboard);
    EXPECT_EQ(m_device->Binding().slot[64], CKeyboardModel::FactorySlot(64));
}

} // namespace
