/*
 * Tests the macro event helpers: encoding a JSON event into the four bytes sent to the device,
 * turning a delay cell into saved text, building new events, and choosing a caption key for an
 * event. Each test is table-driven. On failure it prints the styled JSON of the case or the cell.
 */
#include "macro/MacroEvent.h"

#include "profile/JsonFileUtil.h"

#include <gtest/gtest.h>

using namespace macro;

namespace {

// The Delay value is set raw, so cases can feed strings, numbers, null and arrays.
Json::Value Event(int type, int button, const char *action, const Json::Value &delay)
{
    Json::Value event;
    event["Type"] = type;
    event["Button"] = button;
    event["Action"] = action;
    event["Delay"] = delay;
    return event;
}

} // namespace

TEST(MacroEvent, DeviceForm)
{
    using Bytes = std::array<std::uint8_t, 4>;
    // The cases show the byte layout. The first two bytes hold the delay, low byte first (120
    // gives 78 00, and 300 gives 2C 01). The third holds the type, with 0x80 added for a lowercase
    // "down" (type 10 gives 0x8A). The fourth holds the button. "DOWN" sets no flag. Text such as
    // "-5" or "abc" gives delay 0, a leading space and trailing letters are tolerated, and a
    // non-object gives all zeros.
    const struct
    {
        Json::Value event;
        Bytes bytes;
    } cases[] = {
        // Key A pressed, then 120 ms.
        {Event(10, 4, "down", "120"), {0x78, 0x00, 0x8A, 0x04}},
        // A delay beyond 16 bits is sent as the longest one, not wrapped.
        {Event(10, 4, "up", "70000"), {0xFF, 0xFF, 0x0A, 0x04}},
        {Event(10, 4, "up", "65535"), {0xFF, 0xFF, 0x0A, 0x04}},
        {Event(9, 0x02, "down", 50), {0x32, 0x00, 0x89, 0x02}}, // a number is accepted too
        {Event(1, 0x01, "up", "-5"), {0x00, 0x00, 0x01, 0x01}},
        {Event(4, 10, "up", " 300ms"), {0x2C, 0x01, 0x04, 0x0A}},
        {Event(5, 3, "DOWN", "abc"), {0x00, 0x00, 0x05, 0x03}},
        {Event(10, 4, "down", Json::Value()), {0x00, 0x00, 0x8A, 0x04}},
        {Event(10, 4, "down", Json::Value(Json::arrayValue)), {0x00, 0x00, 0x8A, 0x04}},
        {Json::Value("not an event"), {0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EventToDevice(c.event), c.bytes) << CJsonFileUtil::StyledText(c.event);
}

// NormaliseDelayText maps empty to "0" and strips leading zeros. It turns a negative value into
// "0" and cuts off trailing letters. It keeps 999999 as it is, although the device form caps
// delays at 65535.
TEST(MacroEvent, DelayCellsAndNewEvents)
{
    const struct
    {
        const char *cell;
        const char *saved;
    } cells[] = {{"", "0"}, {"007", "7"}, {"-3", "0"}, {"12ab", "12"}, {"999999", "999999"}};
    for (const auto &c : cells)
        EXPECT_EQ(NormaliseDelayText(c.cell), c.saved) << c.cell;

    // A move of 10 to the right.
    const Json::Value right = MakeEvent(kEventMoveHorizontal, 10, false, 20);
    // A horizontal move is type 4 and carries its distance in Button. The "up" action is the move
    // to the right.
    EXPECT_EQ(right["Type"].asInt(), 4);
    EXPECT_EQ(right["Button"].asInt(), 10);
    EXPECT_EQ(right["Action"].asString(), "up");
    EXPECT_EQ(right["Delay"].asString(), "20");
    // A zero delay reads back as 0.
    EXPECT_EQ(EventDelay(MakeEvent(10, 4, true, 0)), 0);
}

// Codes without a caption, here key 0xEE, modifier 0x03 and type 2, give an empty key. For mouse
// buttons, 0x10 is forward and 0x08 is back. For moves, the down flag means left or up.
TEST(MacroEvent, Captions)
{
    const struct
    {
        Json::Value event;
        const char *key;
    } cases[] = {
        {MakeEvent(kEventKey, 0x04, true, 0), "keyboard_key_A"},
        {MakeEvent(kEventKey, 0x58, true, 0), "keyboard_key_Num Enter"},
        {MakeEvent(kEventKey, 0xEE, true, 0), ""},
        {MakeEvent(kEventModifier, 0x40, false, 0), "keyboard_key_RAlt"},
        {MakeEvent(kEventModifier, 0x03, false, 0), ""},
        {MakeEvent(kEventMouseButton, 0x10, true, 0), "mouse_key_forward"},
        {MakeEvent(kEventMouseButton, 0x08, true, 0), "mouse_key_back"},
        {MakeEvent(kEventMoveHorizontal, 5, true, 0), "mouse_move_to_left_text"},
        {MakeEvent(kEventMoveVertical, 5, true, 0), "mouse_move_to_up_text"},
        {MakeEvent(kEventMoveVertical, 5, false, 0), "mouse_move_to_down_text"},
        {MakeEvent(2, 1, true, 0), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EventCaptionKey(c.event), c.key) << CJsonFileUtil::StyledText(c.event);
}
