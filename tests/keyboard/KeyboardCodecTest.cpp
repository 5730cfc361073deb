/*
 * Tests the keyboard codec's pure functions against a synthetic key table. The areas covered are
 * binding key positions to key-table and LED slots, rebuilding the key table with macro keys
 * renumbered, packing the 26-byte settings record, translating effects to mode codes, and encoding
 * colours and notification codes. Most tests call BindPositions on the Fixture's tables first and
 * pass the resulting binding to the builders, so a slot or LED mismatch shows up in every later
 * check. SlotOf recomputes the layout the constructor writes, so expected slots never come from
 * the binding under test.
 */
#include "keyboard/KeyboardCodec.h"

#include <gtest/gtest.h>

namespace {

// Slot count passed to every codec call; the LED table has one entry per slot, and built colour
// groups and light streams hold three bytes per slot, 378 in all.
constexpr int kSlots = 126;

// A factory-like key table: the key positions' triples in reverse slot order,
// and an LED table that is not the identity.
struct Fixture
{
    std::vector<std::uint8_t> keyTable = std::vector<std::uint8_t>(kKeyTableBytes, 0);
    std::vector<std::uint8_t> ledTable = std::vector<std::uint8_t>(kSlots, 0);
    Fixture()
    {
        // Positions are walked upwards and slots downwards: the first key position lands in slot
        // 125, the next key position in 124, and positions without a key take no slot.
        int slot = kSlots - 1;
        for (int p = 0; p <= kLastKeyPosition; ++p) {
            if (!PositionHoldsKey(p))
                continue;
            const KeyAssignment t = DefaultTripleOfPosition(p);
            keyTable[slot * 3] = t.type;
            keyTable[slot * 3 + 1] = t.param1;
            keyTable[slot * 3 + 2] = t.param2;
            --slot;
        }
        // (k*5+3) % 126 is a permutation because 5 and 126 share no factor: slot 0 gets LED 3,
        // slot 1 LED 8, slot 25 LED 2, so a binding that used the slot number as the LED would
        // fail.
        for (int k = 0; k < kSlots; ++k)
            ledTable[k] = static_cast<std::uint8_t>((k * 5 + 3) % kSlots);
    }
    // Subtracts the number of key-holding positions before position from 125, the order the
    // constructor used; meaningful only for positions that hold a key.
    int SlotOf(int position) const
    {
        int slot = kSlots - 1;
        for (int p = 0; p < position; ++p)
            slot -= PositionHoldsKey(p) ? 1 : 0;
        return slot;
    }
};

// A profile with nothing changed: each position's current and default assignment are both its
// default triple.
std::vector<KeyListEntry> DefaultKeyList()
{
    std::vector<KeyListEntry> list(kKeyPositionCount);
    for (int p = 0; p < kKeyPositionCount; ++p)
        list[p].current = list[p].defaultAssignment = DefaultTripleOfPosition(p);
    return list;
}

} // namespace

TEST(KeyboardCodec, BindsEveryKeyToItsSlotAndLed)
{
    Fixture f;
    const KeyboardBinding b = BindPositions(f.keyTable, kSlots, f.ledTable);
    for (int p = 0; p < kKeyPositionCount; ++p) {
        if (!PositionHoldsKey(p)) {
            EXPECT_EQ(b.slot[p], kUnbound) << p; // 104 and 126..169 stay unbound
            continue;
        }
        ASSERT_EQ(b.slot[p], f.SlotOf(p)) << p;
        EXPECT_EQ(b.led[p], f.ledTable[f.SlotOf(p)]) << p;
        EXPECT_EQ(b.PositionOfSlot(f.SlotOf(p)), p);
    }
    EXPECT_EQ(b.PositionOfSlot(0), -1); // slot 0 holds the spare 0x20,0,0 triple
}

TEST(KeyboardCodec, DuplicateTriplesBindToTheFirstSlotAndBadLedSlotsAreUnbound)
{
    Fixture f;
    // Slot 0 also holds Esc; slot 0 comes first.
    f.keyTable[0] = 0x20, f.keyTable[1] = 0, f.keyTable[2] = 0x29;
    f.ledTable[0] = 200; // no such LED slot: must not index past the buffers
    const KeyboardBinding b = BindPositions(f.keyTable, kSlots, f.ledTable);
    // Esc's own triple still sits at slot 125, yet the lower slot 0 is the one bound.
    EXPECT_EQ(b.slot[0], 0);
    EXPECT_EQ(b.led[0], kUnbound);

    std::array<KeyColour, kKeyPositionCount> colours{};
    colours.fill({10, 20, 30});
    // Both builders still return exactly three bytes per slot, 378, when the binding holds an
    // unbound LED.
    EXPECT_EQ(BuildColourGroup(b, kSlots, colours).size(), size_t{kSlots * 3});
    std::vector<std::uint32_t> zones(kKeyPositionCount, 0xFFFFFFFF);
    EXPECT_EQ(BuildLightStream(b, kSlots, zones).size(), size_t{kSlots * 3});
}

TEST(KeyboardCodec, MacroKeysAreRenumberedInPositionOrder)
{
    Fixture f;
    const KeyboardBinding b = BindPositions(f.keyTable, kSlots, f.ledTable);
    auto list = DefaultKeyList();
    auto macro = [](int entry) {
        KeyAssignment a;
        a.type = 0x70;
        a.param1 = static_cast<std::uint8_t>(entry);
        a.param2 = 1;
        return a;
    };
    list[10].current = macro(5);
    list[40].current = macro(5);
    list[20].current = macro(2);
    list[30].current = macro(9); // macro 9 is gone: back to the default

    // 6 is the macro count; entries are listed by first key position: 10 gives 5, 20 gives 2, 30's
    // entry 9 is not below 6 and is dropped, 40 repeats 5.
    EXPECT_EQ(UsedMacros(b, list, 6), (std::vector<int>{5, 2}));
    const KeyTableBuild build = BuildKeyTable(f.keyTable, kSlots, b, list, 6);
    EXPECT_EQ(build.usedMacros, (std::vector<int>{5, 2}));
    auto at = [&](int position) {
        const int k = f.SlotOf(position);
        return std::array<int, 3>{build.bytes[k * 3], build.bytes[k * 3 + 1],
                                  build.bytes[k * 3 + 2]};
    };
    // In the table macro 5 becomes index 0 and macro 2 index 1, their places in usedMacros.
    EXPECT_EQ(at(10), (std::array<int, 3>{0x70, 0, 1}));
    EXPECT_EQ(at(40), (std::array<int, 3>{0x70, 0, 1}));
    EXPECT_EQ(at(20), (std::array<int, 3>{0x70, 1, 1}));
    EXPECT_EQ(at(30), (std::array<int, 3>{0x20, 0, 0x26})); // the "9" key's default
    EXPECT_TRUE(build.keyListChanged);
    EXPECT_EQ(build.keyList[30].current.type, 0x20);
    EXPECT_EQ(build.keyList[10].current.param1, 5); // the profile keeps entry numbers

    // Macros that did not reach the keyboard are not referenced by the table.
    const KeyTableBuild fallback = BuildKeyTable(f.keyTable, kSlots, b, list, 6, false);
    // With the last argument false the table bytes fall back to the position's default triple,
    // while the key list keeps the macro.
    const int k = f.SlotOf(10);
    EXPECT_EQ(fallback.bytes[k * 3], 0x20);
    EXPECT_EQ(fallback.bytes[k * 3 + 2], DefaultTripleOfPosition(10).param2);
    EXPECT_EQ(fallback.keyList[10].current.type, 0x70);
}

TEST(KeyboardCodec, SettingsRecordAndModeCodes)
{
    KeyboardSettingsRecord r;
    r.modeCode = 3;
    r.brightness = 4;
    r.speed = 1;
    r.direction = 1;
    r.multiColor = 1;
    r.red = 0x11, r.green = 0x22, r.blue = 0x33;
    r.zzccLedMode = 7;
    r.wLock = 1, r.sixKey = 1, r.winLock = 0, r.pollingRate = 3;
    r.customGroup = 9;
    // Byte 0 stays 0, mode code and brightness are bytes 1 and 2, the colour bytes 6 to 8,
    // zzccLedMode 18, wLock, sixKey, winLock and pollingRate 19 to 22, customGroup 25; FromBytes
    // must invert ToBytes exactly.
    const auto bytes = r.ToBytes();
    const std::array<std::uint8_t, 26> expected = {0, 3, 4, 3, 1, 1, 0x11, 0x22, 0x33, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 7, 1,    1,    0,    3, 0, 0, 9};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(KeyboardSettingsRecord::FromBytes(bytes), r);

    // Index is the effect number and value the mode code: effect 4 gives codes[4] = 5 and back.
    // Effects 6 and 7 (entries 29 and 30) and any effect with an empty list give
    // kProgramDrivenMode; effect 12, past the list's end, passes through unchanged.
    const std::vector<int> codes = {0, 1, 2, 3, 5, 4, 29, 30};
    EXPECT_EQ(ModeCodeOfEffect(4, codes), 5);
    EXPECT_EQ(ModeCodeOfEffect(6, codes), kProgramDrivenMode);
    EXPECT_EQ(ModeCodeOfEffect(7, codes), kProgramDrivenMode);
    EXPECT_EQ(ModeCodeOfEffect(29, {}), kProgramDrivenMode);
    EXPECT_EQ(ModeCodeOfEffect(12, codes), 12);
    EXPECT_EQ(EffectOfModeCode(5, codes, 0), 4);
    EXPECT_EQ(EffectOfModeCode(kProgramDrivenMode, codes, 6), 6);
    EXPECT_EQ(EffectOfModeCode(17, codes, 0), 17); // not in the list: taken as is
}

TEST(KeyboardCodec, ColourGroupsRoundTripThroughTheLedTable)
{
    Fixture f;
    const KeyboardBinding b = BindPositions(f.keyTable, kSlots, f.ledTable);
    std::array<KeyColour, kKeyPositionCount> colours{};
    for (int p = 0; p < kKeyPositionCount; ++p)
        colours[p] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(255 - p), 7};
    const auto group = BuildColourGroup(b, kSlots, colours);
    // Colour p is {p, 255 - p, 7}, so Esc at position 0 puts green 255 at its LED's offset, not
    // its slot's.
    const int escLed = f.ledTable[f.SlotOf(0)];
    EXPECT_EQ(group[escLed * 3 + 1], 255);
    const auto back = ReadColourGroup(b, kSlots, group);
    for (int p = 0; p < kKeyPositionCount; ++p)
        EXPECT_EQ(back[p], PositionHoldsKey(p) ? colours[p] : KeyColour{}) << p;

    std::vector<std::uint8_t> levels(kKeyPositionCount, 128);
    const auto scaled = BuildColourGroup(b, kSlots, colours, levels);
    EXPECT_EQ(scaled[escLed * 3 + 1], 127); // 255 × 128 / 256

    std::vector<std::uint32_t> zones(kKeyPositionCount, 0);
    // Red sits in the low byte, then green and blue, and a level in the top byte; each channel is
    // scaled by level/256: 255 to 127, 128 to 64, 64 to 32.
    zones[0] = 0xFF | (0x80 << 8) | (0x40 << 16) | (0x80u << 24);
    const auto stream = BuildLightStream(b, kSlots, zones);
    EXPECT_EQ(stream[escLed * 3], 127);
    EXPECT_EQ(stream[escLed * 3 + 1], 64);
    EXPECT_EQ(stream[escLed * 3 + 2], 32);
}

TEST(KeyboardCodec, NotificationCodes)
{
    using Kind = KeyboardNotification::Kind;
    struct Case
    {
        std::uint16_t code;
        Kind kind;
        int value;
    } cases[] = {
        {0x0401, Kind::ReadSettings, 0}, {0x0402, Kind::ReloadAndReadSettings, 0},
        {0x0400, Kind::Ignored, 0},      {0x1023, Kind::ActiveRecord, 3},
        {0x1132, Kind::ActiveRecord, 2}, {0x8300, Kind::ActiveRecord, 3},
        {0x0517, Kind::KeyDown, 0x17},   {0x0617, Kind::KeyUp, 0x17},
        {0x0403, Kind::Ignored, 0},      {0x2001, Kind::Ignored, 0},
    };
    // 0x05xx and 0x06xx carry the key code in the low byte as KeyDown and KeyUp; 0x0400, 0x0403
    // and 0x2001 decode as Ignored with value 0.
    for (const Case &c : cases) {
        const KeyboardNotification n = DecodeKeyboardNotification(c.code);
        EXPECT_EQ(n.kind, c.kind) << std::hex << c.code;
        EXPECT_EQ(n.value, c.value) << std::hex << c.code;
    }
}
