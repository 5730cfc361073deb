// Which lighting panel groups each family and effect leaves usable.
#include "lighting/LightControlRules.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// "cycle colour palette brightness speed direction" as six letters y/n,
// then "s" when the row offers the same-effect button.
std::string Flags(const LightControlState &s)
{
    // Builds six y/n letters in the order cycle, colour, palette, brightness, speed, direction,
    // then adds 's' if sameOffered. For example, "nnnyyns" means only brightness and speed are
    // usable and the same-effect button is offered.
    std::string f;
    for (bool b : {s.colourCycle, s.colour, s.palette, s.brightness, s.speed, s.direction})
        f += b ? 'y' : 'n';
    if (s.sameOffered)
        f += 's';
    return f;
}

// One expected outcome: device type, effect number, and the flag string Flags must produce.
struct Row
{
    int type;
    int effect;
    const char *flags;
};

// Types 2 and 6 give the same flags for the same effect, and so do types 3 and 7. An effect number
// outside a type's set (-1, 200, 10 for type 2, 5 and 9 for type 3) or the unknown type 5 turns
// every group off with no same-effect button.
TEST(LightControlRulesTest, MouseAndZoneDevicesEnableTheirGroupsPerEffect)
{
    const Row rows[] = {
        {2, 0, "yyyyyy"},
        {2, 5, "yyyyyy"},
        {2, 1, "nnnyyns"},
        {2, 2, "yyyyyns"},
        {2, 4, "yyyyyns"},
        {2, 6, "yyyyyns"},
        {2, 3, "nyyynns"},
        {2, 7, "nnnyyn"},
        {2, 8, "nnnyyn"},
        {2, 9, "nnnnnns"},
        {2, 10, "nnnnnn"},
        {2, -1, "nnnnnn"},
        // through the receiver, the same rules
        {6, 3, "nyyynns"},
        {6, 200, "nnnnnn"},
        // mousepad and headset
        {3, 0, "yyyyyy"},
        {3, 1, "nnnyyns"},
        {3, 2, "yyyyyns"},
        {3, 4, "yyyyyns"},
        {3, 3, "nyyynns"},
        {3, 8, "nnnnnns"},
        {3, 5, "nnnnnn"},
        {3, 9, "nnnnnn"},
        {7, 0, "yyyyyy"},
        {7, 3, "nyyynns"},
        {7, 8, "nnnnnns"},
        {7, 6, "nnnnnn"},
        // an unknown family
        {5, 0, "nnnnnn"},
    };
    // Besides the flags, every row here also checks the keyboard-only parts. Custom, board and
    // audio stay hidden, speed, light colour and RGB stay enabled, and colour page 0 is used.
    for (const Row &r : rows) {
        const LightControlState s = LightControlRules(r.type, r.effect);
        EXPECT_EQ(Flags(s), r.flags) << "type " << r.type << " effect " << r.effect;
        // Keyboard-only parts never show on these pages.
        EXPECT_FALSE(s.customShown || s.boardModeShown || s.audioModeShown);
        EXPECT_TRUE(s.speedShown && s.lightColourEnabled && s.rgbEnabled);
        EXPECT_EQ(s.colourPage, 0);
    }
}

// Type 1 has its own table. Effects 0, 19 and 31 turn everything off, and type 9 with effect 17
// matches type 1 with effect 17.
TEST(LightControlRulesTest, KeyboardEffectsEnableGroupsAndChangeTheirParts)
{
    const Row rows[] = {
        {1, 1, "yyyyyy"},  {1, 2, "yyyyyy"},  {1, 3, "yyyyyy"},   {1, 24, "yyyyyy"},
        {1, 4, "nnnyyns"}, {1, 5, "yyyyyns"}, {1, 23, "yyyyyns"}, {1, 6, "yyyynns"},
        {1, 7, "yyyyyn"},  {1, 10, "yyyyyn"}, {1, 13, "yyyyyn"},  {1, 15, "yyyyyn"},
        {1, 22, "yyyyyn"}, {1, 25, "yyyyyn"}, {1, 16, "yyyynn"},  {1, 11, "nnnyyn"},
        {1, 26, "nnnyyn"}, {1, 12, "nnnyyy"}, {1, 17, "nnnyyn"},  {1, 18, "nnnyny"},
        {1, 20, "nyyynn"}, {1, 21, "yyyyyy"}, {1, 27, "nnnyyn"},  {1, 28, "nnnnnns"},
        {1, 29, "yyyyny"}, {1, 30, "nnnynn"}, {1, 0, "nnnnnn"},   {1, 19, "nnnnnn"},
        {1, 31, "nnnnnn"}, {9, 17, "nnnyyn"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Flags(LightControlRules(r.type, r.effect)), r.flags) << "effect " << r.effect;

    // Per-effect extras for type 1: which side parts show, which colour controls stay enabled, the
    // colour page, and the caption keys for the two direction buttons.
    struct Parts
    {
        int effect;
        bool speedShown, custom, board, audio, lightColour, rgb;
        int page;
        const char *left, *right;
    };
    // Most effects use these two captions. Effects 3, 12, 18 and 21 have their own pairs, and 12
    // and 21 use the up/down captions in opposite order.
    const char *rl = "light_set_right_to_left_text", *lr = "light_set_left_to_right_text";
    const Parts parts[] = {
        {1, true, false, false, false, true, true, 0, rl, lr},
        {3, true, false, false, false, true, true, 0, "light_set_clockwise_text",
         "light_set_anticlockwise_text"},
        {4, true, false, false, false, false, true, 0, rl, lr},
        {11, true, false, false, false, false, true, 0, rl, lr},
        {12, true, false, false, false, true, false, 0, "light_set_down_to_up_text",
         "light_set_up_to_down_text"},
        {17, false, false, true, false, false, true, 0, rl, lr},
        {18, true, false, false, false, false, true, 0, "light_set_outside_to_inside_text",
         "light_set_inside_to_outside_text"},
        {20, false, true, false, false, true, true, 0, rl, lr},
        {21, true, false, false, false, true, true, 0, "light_set_up_to_down_text",
         "light_set_down_to_up_text"},
        {29, false, false, false, true, true, true, 1, rl, lr},
        {30, true, false, false, false, false, true, 0, rl, lr},
    };
    // Every field is checked for LightControlRules(1, effect), with the effect number printed on
    // failure.
    for (const Parts &p : parts) {
        const LightControlState s = LightControlRules(1, p.effect);
        EXPECT_EQ(s.speedShown, p.speedShown) << p.effect;
        EXPECT_EQ(s.customShown, p.custom) << p.effect;
        EXPECT_EQ(s.boardModeShown, p.board) << p.effect;
        EXPECT_EQ(s.audioModeShown, p.audio) << p.effect;
        EXPECT_EQ(s.lightColourEnabled, p.lightColour) << p.effect;
        EXPECT_EQ(s.rgbEnabled, p.rgb) << p.effect;
        EXPECT_EQ(s.colourPage, p.page) << p.effect;
        EXPECT_STREQ(s.leftCaption, p.left) << p.effect;
        EXPECT_STREQ(s.rightCaption, p.right) << p.effect;
    }
}

TEST(LightControlRulesTest, AudioColoursAndTheEditedColour)
{
    // Of modes 0 to 4, only mode 3 leaves the audio colour not editable.
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_EQ(AudioColourEditable(mode), mode != 3) << mode;

    // previous mode, foreground selected, background selected -> edited colour
    const int cases[][4] = {
        {0, 0, 1, 0}, {0, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 0, 1},
        {1, 0, 1, 0}, {1, 1, 1, 0}, {1, 1, 0, 1}, {1, 0, 0, 1},
    };
    // If only one colour is selected, that one is edited (foreground 1, background 0). If both are
    // selected, the mode flips from the previous one (0 to 1, 1 to 0). If neither is selected, the
    // result is 1.
    for (const auto &c : cases)
        EXPECT_EQ(NextAudioEditMode(c[0], c[1] != 0, c[2] != 0), c[3])
            << c[0] << " fg " << c[1] << " bk " << c[2];
}

} // namespace
