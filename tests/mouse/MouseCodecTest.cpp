/*
 * Tests the pure encoders and decoders for the mouse and mousepad, with no device or emulator
 * involved: the information block and its DPI slider scale, the key table that binds button
 * positions to slots and rebuilds itself with macros renumbered, assignment captions, the settings
 * record, notification codes, the mousepad record and the macro image. Each test builds its input
 * bytes or structures by hand and compares the result with exact expected bytes or fields. Scale,
 * FactoryTable and DefaultKeyList supply the shared inputs.
 */
#include "macro/MacroImage.h"
#include "mouse/MouseInfo.h"
#include "mouse/MouseKeyInfo.h"
#include "mouse/MouseKeyTable.h"
#include "mouse/MouseNotification.h"
#include "mouse/MousePadRecord.h"
#include "mouse/MouseSettingsRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the fields the conversions read are set. highestPosition defaults to 0; the text test
// passes 20 so that typed values have a ceiling.
MouseInfo Scale(std::uint16_t sensor, std::uint8_t step, std::uint16_t lowest,
                std::uint16_t highest = 0)
{
    MouseInfo info;
    info.sensorCode = sensor;
    info.dpiStep = step;
    info.lowestDpi = lowest;
    info.highestPosition = highest;
    return info;
}

// Bytes used: 5 is the key count, 6 the macro size in 128-byte units (64 × 128 = 8192), 9 and 10
// the sensor code low byte first, 11 the DPI step, 12 the highest position (0x3B = 59), 14 the
// lowest DPI. Key table length is 3 bytes per key, so 11 keys give 33.
TEST(MouseInfo, DecodesTheBytesTheMouseUses)
{
    std::vector<std::uint8_t> block(34, 0);
    block[5] = 11;
    block[6] = 64;
    block[9] = 0x25;
    block[10] = 0x33;
    block[11] = 100;
    block[12] = 0x3B;
    block[14] = 200;
    const auto info = MouseInfo::Decode(block);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->keyCount, 11);
    EXPECT_EQ(info->KeyTableLength(), 33);
    EXPECT_EQ(info->MacroCapacity(), 64 * 128);
    EXPECT_EQ(info->sensorCode, 0x3325);
    EXPECT_EQ(info->dpiStep, 100);
    EXPECT_EQ(info->highestPosition, 59);
    EXPECT_EQ(info->lowestDpi, 200);
    // For these bytes 5900 equals 59 × 100, highest position times step.
    EXPECT_EQ(info->MaxEditDpi(), 5900);

    // Ten bytes are too short for the fields above, so Decode gives nothing.
    EXPECT_FALSE(MouseInfo::Decode(std::span(block).first(10)));
    block[5] = 171; // 513 bytes: more than a key table may hold
    EXPECT_EQ(MouseInfo::Decode(block)->KeyTableLength(), 0);
    // 170 keys give 510 bytes and are kept, so the key table limit lies between 510 and 513 bytes.
    block[5] = 170;
    EXPECT_EQ(MouseInfo::Decode(block)->KeyTableLength(), 510);
}

TEST(MouseInfo, ConvertsBetweenSliderPositionAndResolution)
{
    // Sensor 0x3325 uses two ranges: 200 + 100 per position up to 48 (48 gives 5000), then 200 per
    // position (49 gives 5200, 59 gives 5200 + 10 × 200 = 7200). Typed values round down to a
    // position: 5199 gives 48, and 0 is held at position 0.
    const MouseInfo twoRange = Scale(0x3325, 100, 200);
    // Sensor 0x3389 is one range of 100 + 50 per position: 10 gives 600, 60 gives 3100; 620 rounds
    // down to 10 and 50, below the lowest DPI, gives 0.
    const MouseInfo plain = Scale(0x3389, 50, 100);
    // Holds a reference to one of the two scales above, which outlive the loops.
    struct Case
    {
        const MouseInfo &scale;
        int position;
        int dpi;
    };
    // Position -> resolution.
    for (const Case &c : {Case{twoRange, 0, 200}, Case{twoRange, 48, 5000},
                          Case{twoRange, 49, 5200}, Case{twoRange, 59, 7200}, Case{plain, 10, 600},
                          Case{plain, 49, 2550}, Case{plain, 60, 3100}})
        EXPECT_EQ(c.scale.PositionToDpi(c.position), c.dpi) << c.position;
    // Typed resolution -> position.
    for (const Case &c :
         {Case{twoRange, 47, 4900}, Case{twoRange, 48, 5000}, Case{twoRange, 48, 5199},
          Case{twoRange, 49, 5200}, Case{twoRange, 59, 7200}, Case{twoRange, 0, 0},
          Case{plain, 10, 620}, Case{plain, 0, 50}, Case{plain, 60, 3100}})
        EXPECT_EQ(c.scale.DpiToPosition(c.dpi), c.position) << c.dpi;
}

// A zero step yields position 0 instead of dividing. Empty, non-numeric and negative text give 0;
// 600 gives (600 − 100) / 50 = 10; anything beyond the top, even a value too large for a 32-bit
// int, is held at highestPosition.
TEST(MouseInfo, TypedResolutionsAreBoundedAndNeverDivideByZero)
{
    EXPECT_EQ(Scale(0x3325, 0, 200).DpiToPosition(5000), 0);
    EXPECT_EQ(Scale(0x3389, 0, 0).DpiTextToPosition("800"), 0);
    const MouseInfo plain = Scale(0x3389, 50, 100, 20);
    EXPECT_EQ(plain.DpiTextToPosition(""), 0);
    EXPECT_EQ(plain.DpiTextToPosition("abc"), 0);
    EXPECT_EQ(plain.DpiTextToPosition("600"), 10);
    EXPECT_EQ(plain.DpiTextToPosition("-600"), 0);
    EXPECT_EQ(plain.DpiTextToPosition("99999"), 20); // the highest position
    EXPECT_EQ(plain.DpiTextToPosition("99999999999999"), 20);
}

// A key table of 12 slots: the factory functions in a shuffled order, DPI
// loop missing, one duplicate.
std::vector<std::uint8_t> FactoryTable()
{
    // Each slot is three bytes: type, then two parameters. No slot has the DPI loop (0x13, 0x03),
    // and slot 7 repeats slot 6.
    return {0x10, 0x02, 0x00,  // 0 right
            0x10, 0x01, 0x00,  // 1 left
            0x10, 0x04, 0x00,  // 2 middle
            0x10, 0x10, 0x00,  // 3 forward
            0x10, 0x08, 0x00,  // 4 back
            0x13, 0x01, 0x00,  // 5 DPI add
            0x13, 0x02, 0x00,  // 6 DPI sub
            0x13, 0x02, 0x00,  // 7 DPI sub again
            0xA0, 0x1B, 0x00,  // 8 GM
            0x16, 0x90, 0x01,  // 9 DPI shift
            0x14, 0x78, 0x02,  // 10 rapid fire
            0x20, 0x00, 0x04}; // 11 key A
}

// One entry per page position, in PagePositions order, whose first field is its index; current and
// default both start as the factory function.
std::vector<KeyListEntry> DefaultKeyList()
{
    std::vector<KeyListEntry> list;
    for (const MousePagePosition &p : CMouseKeyTable::PagePositions()) {
        const KeyAssignment a{static_cast<std::uint16_t>(list.size()), p.type, p.param1, p.param2};
        list.push_back({a, a});
    }
    return list;
}

// Position j is bound to the first slot holding its factory function, so position 0 (left click)
// gets slot 1 and position 1 gets slot 0. Position 7 has no DPI loop slot and stays unbound, and
// the duplicate in slot 7 is never taken. Index 11 lies past kPositionCount and is unbound.
TEST(MouseKeyTable, BindsEachPositionToTheFirstSlotWithItsFactoryFunction)
{
    CMouseKeyTable table;
    ASSERT_TRUE(table.Load(FactoryTable(), 12));
    const std::uint8_t expected[] = {1, 0, 2, 3, 4, 5, 6, CMouseKeyTable::kUnbound, 8, 9, 10};
    for (int j = 0; j < CMouseKeyTable::kPositionCount; ++j)
        EXPECT_EQ(table.SlotOf(j), expected[j]) << "position " << j;
    EXPECT_EQ(table.SlotOf(11), CMouseKeyTable::kUnbound);

    // A slot beyond the key count does not count.
    ASSERT_TRUE(table.Load(FactoryTable(), 2));
    EXPECT_EQ(table.SlotOf(2), CMouseKeyTable::kUnbound);
    EXPECT_EQ(table.Length(), 6);

    // 171 keys exceed the table limit; 13 keys need 39 bytes but the table has 36. After both
    // refusals Length is still 6, so a failed Load leaves the previous table in place.
    EXPECT_FALSE(table.Load(FactoryTable(), 171));
    EXPECT_FALSE(table.Load(FactoryTable(), 13)); // table shorter than 3K
    EXPECT_EQ(table.Length(), 6);
}

TEST(MouseKeyTable, RenumbersMacrosInTheOrderThePositionsUseThem)
{
    CMouseKeyTable table;
    std::vector<std::uint8_t> bytes = FactoryTable();
    bytes[21] = 0x13; // slot 7 DPI loop, so position 7 is bound
    bytes[22] = 0x03;
    ASSERT_TRUE(table.Load(bytes, 12));

    auto keys = DefaultKeyList();
    keys[5].current = {5, 0x70, 4, 1};
    keys[6].current = {6, 0x71, 1, 9};
    keys[7].current = {7, 0x70, 4, 2};
    keys[0].current = {0, 0x70, 6, 0}; // macro 6 of 6 is gone
    keys[10].current = {10, 0x30, 0xE9, 0x00};
    // Macros are renumbered by first use over the positions: position 5 uses macro 4 first, so 4
    // becomes 0 and 1 becomes 1; position 7's second use of macro 4 also becomes 0. Position 0
    // names macro 6 of 6, which is out of range, is not counted, and leaves left click in slot 1.
    // The macro's second parameter is kept as given.
    const auto built = table.Build(keys, 6);
    EXPECT_EQ(built.usedMacros, (std::vector<int>{4, 1}));
    EXPECT_EQ(table.UsedMacros(keys, 6), built.usedMacros);

    std::vector<std::uint8_t> expected = bytes;
    // Each row is slot, type, first parameter, second parameter, all other bytes staying as
    // loaded.
    const std::uint8_t changes[][4] = {
        {5, 0x70, 0, 1}, {6, 0x71, 1, 9}, {7, 0x70, 0, 2}, {1, 0x10, 0x01, 0}, {10, 0x30, 0xE9, 0}};
    for (const auto &c : changes) {
        expected[3 * c[0]] = c[1];
        expected[3 * c[0] + 1] = c[2];
        expected[3 * c[0] + 2] = c[3];
    }
    EXPECT_EQ(built.table, expected);
}

// Position 7 has no slot, so its macro neither reaches the table nor counts as used, and Build
// reads no entries past the eight given.
TEST(MouseKeyTable, AnUnboundPositionIsNeverWritten)
{
    CMouseKeyTable table;
    ASSERT_TRUE(table.Load(FactoryTable(), 12));
    auto keys = DefaultKeyList();
    keys[7].current = {7, 0x70, 0, 0};
    keys.resize(8); // a short key list is not read past
    const auto built = table.Build(keys, 3);
    EXPECT_EQ(built.table, FactoryTable());
    EXPECT_TRUE(built.usedMacros.empty());
}

// Forward's slot holds key A, so Load cannot find forward's factory function there.
TEST(MouseKeyTable, AReassignedButtonIsFoundAgainByItsProfileAssignment)
{
    // Forward (slot 3) was set to key A before; the profile says so.
    std::vector<std::uint8_t> bytes = FactoryTable();
    bytes[9] = 0x20;
    bytes[10] = 0x00;
    bytes[11] = 0x04;
    CMouseKeyTable table;
    ASSERT_TRUE(table.Load(bytes, 12));
    EXPECT_EQ(table.SlotOf(3), CMouseKeyTable::kUnbound);
    auto keys = DefaultKeyList();
    keys[3].current = {3, 0x20, 0x00, 0x04};
    keys[7].current = {7, 0x20, 0x00, 0x04}; // slot 3 is taken: the next one
    keys[4].current = {4, 0x70, 0, 0};       // bound already: unchanged
    // Each unbound position looks for the first free slot holding its profile assignment: position
    // 3 finds slot 3, position 7 finds slot 3 taken and goes on to slot 11, the other key A.
    // Position 4 keeps slot 4 because it was already bound.
    table.BindFromProfile(keys);
    EXPECT_EQ(table.SlotOf(3), 3);
    EXPECT_EQ(table.SlotOf(7), 11);
    EXPECT_EQ(table.SlotOf(4), 4);
}

// Captions come either as name keys for translation or as plain text. Types 0x70 and 0x71 take the
// macro name at index param1, so 0x71 with 1 gives "Burst" while 0x70 with 2 finds no name. Type
// 0x50 has no caption, while unknown type 0x99 still gets plain text.
TEST(MouseKeyInfo, CaptionsForEachKindOfAssignment)
{
    const std::vector<std::string> macros = {"Reload", "Burst"};
    struct Case
    {
        KeyAssignment a;
        std::vector<std::string> keys; // empty: plain text or none
        std::string plain;
        bool found;
    };
    const Case cases[] = {
        {{0, 0x20, 0x00, 0x04}, {"keyboard_key_A"}, "", true},
        // Each modifier by its own bit, then the key.
        {{0, 0x20, 0x03, 0x04},
         {"keyboard_key_LCtrl", "keyboard_key_LShift", "keyboard_key_A"},
         "",
         true},
        {{0, 0x20, 0x00, 0x00}, {"close_text"}, "", true},
        {{0, 0x10, 0x10, 0x00}, {"mouse_key_forward"}, "", true},
        {{0, 0x11, 0x00, 0x85}, {"mouse_key_right_Swing"}, "", true},
        {{0, 0x12, 0x00, 0x05}, {"mouse_key_up_Swing"}, "", true},
        {{0, 0x13, 0x03, 0x00}, {"mouse_key_DPI_loop"}, "", true},
        {{0, 0x22, 0x00, 0x08}, {"custem_open"}, "", true},
        {{0, 0x30, 0xE9, 0x00}, {"media_vol_add"}, "", true},
        {{0, 0x40, 0x04, 0x00}, {"system_wake_up"}, "", true},
        {{0, 0x71, 0x01, 0x05}, {}, "Burst", true},
        {{0, 0x70, 0x02, 0x00}, {}, "", false}, // a macro that is gone
        {{0, 0x72, 0x03, 0x00}, {"gun_4_txt"}, "", true},
        {{0, 0xA0, 0x1B, 0x00}, {"keyboard_key_GM"}, "", true},
        {{0, 0xA0, 0x02, 0x00}, {"mouse_key_smart_key"}, "", true},
        {{0, 0x50, 0x00, 0x00}, {}, "", false},
        {{0, 0x99, 0x00, 0x00}, {}, "关闭", true},
    };
    for (const Case &c : cases) {
        const auto text = assignment::Caption(c.a, macros);
        // ASSERT ends the test at the first mismatch, since the caption fields cannot be compared
        // then.
        ASSERT_EQ(text.has_value(), c.found) << int(c.a.type);
        if (text) {
            EXPECT_EQ(text->nameKeys, c.keys) << int(c.a.type);
            EXPECT_EQ(text->plainText, c.plain) << int(c.a.type);
        }
    }
    auto keys = DefaultKeyList();
    keys[2].current = {2, 0x50, 0, 0};
    // Position 2's assignment has no caption, so it gets no row: eleven positions give ten rows
    // and row 2 is position 3.
    const auto rows = mousekeyinfo::BuildRows(keys, macros);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[2].position, 3);
    EXPECT_EQ(rows[2].titleKey, "mouse_key_forward");
}

// Layout checked: byte 1 is the effect code, effectCodes[2] = 5; byte 2 brightness; byte 3 speed,
// where 1 goes out as 3; byte 4 direction; byte 5 multicolour; bytes 6 to 8 the colour; byte 11
// report rate; byte 12 active stage. Stages follow from byte 14 at 9 bytes each, values low byte
// first. The two given stages end at 32, and the three absent stages leave 27 zero bytes up to 59.
TEST(MouseSettingsRecord, EncodesEveryFieldInPlace)
{
    MouseSettingsRecord::Input in;
    in.light = {.selectItem = 2,
                .light = 3,
                .speed = 1,
                .fx = 1,
                .multiColor = 1,
                .red = 0x11,
                .green = 0x22,
                .blue = 0x33};
    in.effectCodes = {0, 1, 5, 3, 4, 6, 7, 8, 9, 10};
    in.reportRate = 3;
    in.activeStage = 2;
    in.stages = {{1, 0, 0x0102, 0x0304, 0xA1, 0xA2, 0xA3}, {0, 1, 20, 30, 1, 2, 3}};
    in.callerValue = 1;
    in.screenWidth = 1920;
    in.screenHeight = 1080;
    in.corrections = {{7, 8, 0, "a"}, {9, 10, 1, "b"}, {11, 12, 1, "c"}};
    const auto b = MouseSettingsRecord::Encode(in);
    const std::uint8_t head[] = {0, 5, 3, 3, 1, 1, 0x11, 0x22, 0x33, 0, 0, 3, 2, 0};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), b.begin()));
    const std::uint8_t stage0[] = {1, 0, 0x02, 0x01, 0x04, 0x03, 0xA1, 0xA2, 0xA3};
    const std::uint8_t stage1[] = {0, 1, 20, 0, 30, 0, 1, 2, 3};
    EXPECT_TRUE(std::equal(std::begin(stage0), std::end(stage0), b.begin() + 14));
    EXPECT_TRUE(std::equal(std::begin(stage1), std::end(stage1), b.begin() + 23));
    for (int i = 32; i < 59; ++i)
        EXPECT_EQ(b[i], 0) << i;
    // Caller value, then 1920 (0x0780) and 1080 (0x0438) low byte first, then the first correction
    // marked selected, {9, 10}, written second field first; "c" is also selected but comes later.
    const std::uint8_t tail[] = {1, 0x80, 0x07, 0x38, 0x04, 10, 9};
    EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), b.begin() + 59));

    // Effect numbers above 9 go out as effect 0; no selected correction is 0.
    in.light.selectItem = 12;
    in.corrections = {{7, 8, 0, "a"}};
    const auto c = MouseSettingsRecord::Encode(in);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[64], 0);
    EXPECT_EQ(c[65], 0);
}

// Byte 1 holds 5, which is at index 2 of the codes, so the effect number is 2. Speed byte 1 reads
// back as 3 and byte 12 gives stage 3.
TEST(MouseSettingsRecord, DecodesWhatTheMouseChanged)
{
    std::vector<std::uint8_t> record(71, 0);
    const std::uint8_t head[] = {0, 5, 4, 1, 1, 1, 9, 8, 7, 0, 0, 2, 3};
    std::copy(std::begin(head), std::end(head), record.begin());
    const std::vector<int> codes = {0, 1, 5, 3};
    auto r = MouseSettingsRecord::Decode(record, codes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->effectNumber, 2);
    EXPECT_EQ(r->brightness, 4);
    EXPECT_EQ(r->speed, 3);
    EXPECT_EQ(r->activeStage, 3);
    LightInfoRecord sel{.fx = 7};
    // ApplyTo takes effect, brightness, speed, multicolour and colour, but leaves fx at 7.
    r->ApplyTo(sel);
    EXPECT_EQ(sel, (LightInfoRecord{.selectItem = 2,
                                    .light = 4,
                                    .speed = 3,
                                    .fx = 7,
                                    .multiColor = 1,
                                    .red = 9,
                                    .green = 8,
                                    .blue = 7}));

    record[1] = 0x42; // not in the list: taken as the number
    record[3] = 9;    // out of range: slowest
    r = MouseSettingsRecord::Decode(record, codes);
    EXPECT_EQ(r->effectNumber, 0x42);
    EXPECT_EQ(r->speed, 0);
    // A 66-byte record is refused.
    EXPECT_FALSE(MouseSettingsRecord::Decode(std::span(record).first(66), codes));
}

// In 0x11 codes the low nibble of the low byte is the record and the high nibble the DPI stage, so
// 0x1123 gives record 3 and stage 2. Stage nibbles above 4, as in 0x11F0 and 0x1157, change only
// the record. 0x0401 and 0x0403 have their own kinds; 0x0402, 0x0404, 0x1200, 0x0F23 and 0 are
// ignored.
TEST(MouseNotification, OnlyRecordCodesChangeRecordAndStage)
{
    using K = MouseNotification::Kind;
    struct Case
    {
        std::uint16_t code;
        K kind;
        int record;
        int stage; // -1: none
    };
    const Case cases[] = {
        {0x0401, K::SettingsChanged, 0, -1}, {0x0403, K::ButtonPressed, 0, -1},
        {0x1123, K::RecordChanged, 3, 2},    {0x10F5, K::RecordChanged, 5, -1},
        {0x1140, K::RecordChanged, 0, 4},    {0x0402, K::Ignored, 0, -1},
        {0x11F0, K::RecordChanged, 0, -1}, // the mouse has stages 0-4 only
        {0x1157, K::RecordChanged, 7, -1},   {0x0404, K::Ignored, 0, -1},
        {0x1200, K::Ignored, 0, -1},         {0x0F23, K::Ignored, 0, -1},
        {0x0000, K::Ignored, 0, -1},
    };
    for (const Case &c : cases) {
        const auto n = MouseNotification::Decode(c.code);
        EXPECT_EQ(n.kind, c.kind) << std::hex << c.code;
        EXPECT_EQ(n.record, c.record) << std::hex << c.code;
        // -1 here stands for no stage.
        EXPECT_EQ(n.stage ? int(*n.stage) : -1, c.stage) << std::hex << c.code;
    }
}

// Bytes 0x40 + i mark which bytes come from the mousepad's read.
TEST(MousePadRecord, WritesTheSelectionAndKeepsTheMousepadsOwnBytes)
{
    const std::vector<int> codes = {0, 1, 2, 3, 4, 9, 6, 7, 8};
    CMousePadRecord rec;
    std::vector<std::uint8_t> read(26);
    for (int i = 0; i < 26; ++i)
        read[i] = static_cast<std::uint8_t>(0x40 + i);
    read[1] = 9; // effect 5 (custom)
    read[3] = 1;
    LightInfoRecord sel{.fx = 1};
    // Code 9 is index 5 of the list, so effect 5; speed byte 1 becomes 3; brightness is byte 2 as
    // read.
    ASSERT_TRUE(rec.Decode(read, codes, sel));
    EXPECT_EQ(sel.selectItem, 5);
    EXPECT_EQ(sel.speed, 3);
    EXPECT_EQ(sel.light, 0x42);
    EXPECT_EQ(sel.fx, 1); // the direction stays in the record

    const LightInfoRecord now{.selectItem = 11,
                              .light = 2,
                              .speed = 4,
                              .fx = 0,
                              .multiColor = 1,
                              .red = 1,
                              .green = 2,
                              .blue = 3};
    // Effect 11 has no code and goes out as 0, speed 4 goes out as 0, and bytes 0, 4 and 9 to 20
    // keep their read values.
    const auto out = rec.Encode(now, codes);
    const std::uint8_t head[] = {0x40, 0, 2, 0, 0x44, 1, 1, 2, 3};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), out.begin()));
    for (int i = 9; i < 21; ++i)
        EXPECT_EQ(out[i], 0x40 + i) << i;

    // A short read takes nothing.
    const auto before = rec.Current();
    // Decode needs more than 21 bytes, and a refused read keeps the stored record.
    EXPECT_FALSE(rec.Decode(std::span(read).first(21), codes, sel));
    EXPECT_EQ(rec.Current(), before);
}

// A 16-byte header (0xAA 0x55, total length 46 low byte first, record count 3) is followed by one
// 2-byte offset per record, counted from the start: 16 + 6 = 22. Each record is a 4-byte event
// count then 4 bytes per event, so the empty record sits at 22 + 4 + 8 = 34 and the last at 38,
// ending at 46.
TEST(MacroImage, LaysOutHeaderOffsetsAndRecords)
{
    const std::vector<CMacroImage::Record> records = {
        {{0x78, 0x00, 0x8A, 0x04}, {0x10, 0x00, 0x0A, 0x04}}, {}, {{1, 2, 3, 4}}};
    const auto image = CMacroImage::Build(records);
    const std::vector<std::uint8_t> expected = {
        0xAA, 0x55, 46, 0, 3,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, // header
        22,   0,    34, 0, 38,   0,                                                    // offsets
        2,    0,    0,  0, 0x78, 0x00, 0x8A, 0x04, 0x10, 0x00, 0x0A, 0x04, 0, 0, 0, 0,
        1,    0,    0,  0, 1,    2,    3,    4};
    EXPECT_EQ(image, expected);
    EXPECT_EQ(CMacroImage::Length(records), 46u);

    // Each record holds 4140 events, so the length is 24 + 4 × (4 + 4 × 4140) = 66280. That does
    // not fit the 16-bit length field, so Build returns nothing.
    std::vector<CMacroImage::Record> huge(4, CMacroImage::Record(180 * 23));
    EXPECT_GT(CMacroImage::Length(huge), 0xFFFFu);
    EXPECT_TRUE(CMacroImage::Build(huge).empty());
}

} // namespace
