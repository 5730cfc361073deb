/*
 * Tests for the key tables and assignment rules. They cover table sizes and uniqueness, lookups by
 * virtual key, usage and name key, choice lists, and the page a key's assignment is shown on. They
 * also check how keyboard-key views, modifier boxes and the builders for wheel, swing, rapid fire,
 * media and macro pack their values. A() and Pack() give the 24-bit form: type in bits 16 to 23,
 * param1 in bits 8 to 15, param2 in bits 0 to 7.
 */
#include "macro/KeyTables.h"
#include "macro/AssignmentRules.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace keytables;
using namespace assignment;

namespace {

KeyAssignment A(int type, int p1, int p2)
{
    // For example, A(0x20, 0x02, 0x04) packs to 0x200204 before unpacking. The parameters are not
    // masked, so each must fit in a byte.
    return KeyAssignment::Unpack(static_cast<std::uint32_t>(type << 16 | p1 << 8 | p2), 0);
}

std::string NameOf(int keyIndex)
{
    return keyIndex < 0 ? std::string("(none)") : KeyboardKeys()[keyIndex].nameKey;
}

} // namespace

TEST(KeyTables, KeyboardTableIsConsistent)
{
    const auto keys = KeyboardKeys();
    ASSERT_EQ(keys.size(), 142u);
    std::set<std::string> names;
    std::set<int> plainUsages;
    for (const KeyTableEntry &key : keys) {
        // Name keys are unique. So are the usages of plain keyboard keys, those with no modifier
        // in param1.
        EXPECT_TRUE(names.insert(key.nameKey).second) << key.nameKey;
        if (key.type == kFnKeyboardKey && key.param1 == 0)
            EXPECT_TRUE(plainUsages.insert(key.param2).second) << key.nameKey;
    }
    // The name list continues with the colour key and the mouse buttons.
    const auto list = KeyNameList();
    // After the 142 keys come the colour key at 142 and five mouse-button names ending at 147.
    ASSERT_EQ(list.size(), 148u);
    EXPECT_STREQ(list[141], "keyboard_key_GM");
    EXPECT_STREQ(list[142], "keyboard_key_COLOR");
    EXPECT_STREQ(list[147], "mouse_key_back");
    EXPECT_EQ(MediaChoices().size(), 18u);
    EXPECT_EQ(ComboKeyChoices().size(), 11u);
}

TEST(KeyTables, Lookups)
{
    struct VkCase
    {
        unsigned vk;
        const char *name;
    };
    const VkCase vkCases[] = {
        {0x41, "keyboard_key_A"},
        {0x5A, "keyboard_key_Z"},
        {0x30, "keyboard_key_0"},
        {0xA5, "keyboard_key_RAlt"},
        {0x101, "keyboard_key_Num Enter"},
        {0x0D, "keyboard_key_Enter"},
        {0x6E, "keyboard_key_Decimal"},
        {0xDC, "keyboard_key_xiegang"},
        {0xBF, "keyboard_key_/"}, // shared with K42: the first wins
        {0xA9, "wed_stop"},
        {0x104, "keyboard_key_Sleep"},
        {0xFF, "(none)"},
        {0x00, "(none)"},
        {0x7C, "(none)"},
    };
    // 0x101 and 0x104 lie above the byte range. Unknown keys such as 0xFF, 0x00 and 0x7C give -1.
    for (const VkCase &c : vkCases)
        EXPECT_EQ(NameOf(FindKeyByVirtualKey(c.vk)), c.name) << std::hex << c.vk;

    const KeyTableEntry &calculator = KeyboardKeys()[FindKeyByNameKey("keyboard_key_Launch App2")];
    EXPECT_EQ(calculator.type, kFnMedia);
    // The media usage is rebuilt from the entry's two parameters.
    EXPECT_EQ(MediaUsage(A(calculator.type, calculator.param1, calculator.param2)), 0x0192);
    // Modifier keys are found by their modifier bit with usage 0.
    EXPECT_EQ(NameOf(FindKeyByUsage(kModLeftShift, 0)), "keyboard_key_LShift");
    EXPECT_EQ(NameOf(FindKeyByUsage(0, 0x32)), "keyboard_key_K42");
    // COLOR is in the name list but not in the keyboard table, so the lookup fails.
    EXPECT_EQ(FindKeyByNameKey("keyboard_key_COLOR"), -1);

    // FindChoice returns the choice's index by its two values, or -1 when none matches.
    EXPECT_EQ(FindChoice(MouseButtonChoices(), kButtonRight, 0), 2);
    EXPECT_EQ(FindChoice(MediaChoices(), 0xE9, 0x00), 6);
    EXPECT_EQ(FindChoice(MediaChoices(), 0x8A, 0x01), 17);
    EXPECT_EQ(FindChoice(DpiChoices(), 3, 0), 2);
    EXPECT_EQ(FindChoice(SystemChoices(), 0x04, 0), 2);
    EXPECT_EQ(FindChoice(ComboKeyChoices(), kModRightCtrl, 0x16), 3);
    // Right Ctrl with usage 0x16 is a preset, but with 0x17 it is not.
    EXPECT_EQ(FindChoice(ComboKeyChoices(), kModRightCtrl, 0x17), -1);
    EXPECT_STREQ(MouseButtonNameKey(kButtonForward), "mouse_key_forward");
    // A button value with no name gives nullptr.
    EXPECT_EQ(MouseButtonNameKey(0x20), nullptr);
}

TEST(AssignmentRules, PageOfAKey)
{
    struct Case
    {
        KeyAssignment current;
        KeyAssignment fallback;
        KeyPage page;
    };
    // The default assignment for every case below. Only the first case equals it.
    const KeyAssignment leftButton = A(0x10, 0x01, 0);
    // An assignment equal to its default is on the default page, whatever its type. Types that no
    // page knows give kPageNone.
    const Case cases[] = {
        {A(0x10, 0x01, 0), leftButton, kPageDefault}, // equal to the default, whatever its type
        {A(0x00, 0x05, 9), leftButton, kPageDefault},
        {A(0x10, 0x02, 0), leftButton, kPageMouseButton},
        {A(0x12, 0x11, 0xFD), leftButton, kPageWheel},
        {A(0x20, 0x02, 0x04), leftButton, kPageKeyboardKey},
        {A(0x20, 0x10, 0x16), leftButton, kPageCombination},
        {A(0x20, 0x10, 0x17), leftButton, kPageKeyboardKey}, // not a preset
        {A(0xB0, 0, 0), leftButton, kPageCombination},
        {A(0x71, 2, 5), leftButton, kPageMacro},
        {A(0x72, 1, 0), leftButton, kPageGunKey},
        {A(0x16, 0x90, 0x01), leftButton, kPageNone},
        {A(0xD0, 0xA2, 3), leftButton, kPageNone},
    };
    for (const Case &c : cases) {
        // PageOf takes the current and default assignments as one pair.
        EXPECT_EQ(PageOf({c.current, c.fallback}), c.page)
            << std::hex << c.current.Pack() << " default " << c.fallback.Pack();
    }
}

TEST(AssignmentRules, ShowingKeyboardKeys)
{
    struct Case
    {
        KeyAssignment stored;
        KeyPage page;
        std::uint8_t modifiers;
        const char *key;
        int comboItem;
        std::uint32_t shown; // the assignment saving the page unchanged gives
    };
    const Case cases[] = {
        {A(0x20, 0x00, 0x04), kPageKeyboardKey, 0x00, "keyboard_key_A", -1, 0x200004},
        {A(0x20, 0x02, 0x04), kPageKeyboardKey, 0x02, "keyboard_key_A", -1, 0x200204},
        {A(0x20, 0x08, 0x29), kPageKeyboardKey, 0x08, "keyboard_key_Esc", -1, 0x200829},
        // Several modifiers are all kept: Ctrl+Shift+X stays Ctrl+Shift+X.
        {A(0x20, 0x03, 0x1B), kPageKeyboardKey, 0x03, "keyboard_key_X", -1, 0x20031B},
        // A right-hand modifier keeps its side.
        {A(0x20, 0x20, 0x04), kPageKeyboardKey, 0x20, "keyboard_key_A", -1, 0x202004},
        {A(0x20, 0x10, 0x17), kPageKeyboardKey, 0x10, "keyboard_key_T", -1, 0x201017},
        // A modifier alone keeps its box with an empty key field.
        {A(0x20, 0x01, 0x00), kPageKeyboardKey, 0x01, "(none)", -1, 0x200100},
        // A usage no key sends clears the key field.
        {A(0x20, 0x00, 0xEE), kPageKeyboardKey, 0x00, "(none)", -1, 0x200000},
        // The preset combinations have their own page.
        {A(0x20, 0x10, 0x16), kPageCombination, 0x00, "(none)", 3, 0x201016},
    };
    for (const Case &c : cases) {
        const KeyboardKeyView view = ShowKeyboardKey(c.stored);
        SCOPED_TRACE(testing::Message() << std::hex << c.stored.Pack());
        EXPECT_EQ(view.page, c.page);
        // No stored value equals this default, so PageOf must agree with the view's page.
        EXPECT_EQ(PageOf({c.stored, A(0x10, 0x01, 0)}), c.page);
        EXPECT_EQ(view.modifiers, c.modifiers);
        EXPECT_EQ(NameOf(view.keyIndex), c.key);
        EXPECT_EQ(view.comboItem, c.comboItem);
        EXPECT_EQ(view.assignment.Pack(), c.shown);
        // For keyboard-key pages, rebuilding from the shown key's usage and modifiers must give
        // the shown value. With no key the usage is 0, so 0x2000EE becomes 0x200000.
        if (c.page == kPageKeyboardKey) {
            const std::uint8_t usage = view.keyIndex < 0 ? 0 : KeyboardKeys()[view.keyIndex].param2;
            EXPECT_EQ(BuildKeyboardKey(usage, view.modifiers).Pack(), c.shown);
        }
    }
}

TEST(AssignmentRules, ModifierBoxes)
{
    // Box 0 is "none"; boxes 1-4 show a modifier held on either side.
    EXPECT_TRUE(ModifierBoxChecked(0x00, 0));
    EXPECT_FALSE(ModifierBoxChecked(0x10, 0));
    EXPECT_TRUE(ModifierBoxChecked(0x10, 1));  // right Ctrl
    EXPECT_TRUE(ModifierBoxChecked(0x03, 2));  // left Shift of Ctrl+Shift
    EXPECT_FALSE(ModifierBoxChecked(0x03, 3)); // no Alt
    EXPECT_TRUE(ModifierBoxChecked(0x80, 4));  // right Windows

    EXPECT_EQ(ToggleModifierBox(0x01, 2, true), 0x03);  // Ctrl, then Shift added
    EXPECT_EQ(ToggleModifierBox(0x10, 1, true), 0x10);  // right Ctrl stays right
    // Unchecking box 1 clears both sides, so 0x11 becomes 0x00.
    EXPECT_EQ(ToggleModifierBox(0x11, 1, false), 0x00); // cleared on both sides
    EXPECT_EQ(ToggleModifierBox(0x23, 0, true), 0x00);  // "none"
    // Box 9 is out of range and leaves the bits unchanged.
    EXPECT_EQ(ToggleModifierBox(0x23, 9, true), 0x23);
}

TEST(AssignmentRules, BuildingParameterisedTypes)
{
    // Wheel in the second direction stores the negated count.
    const KeyAssignment wheel = BuildWheel({2, 5, 3, true});
    // Here param1 0x25 holds the two values 2 and 5, and param2 0xFD is -3 as a byte.
    EXPECT_EQ(wheel.Pack(), 0x1225FDu);
    const MotionParams wheelBack = ReadWheel(wheel);
    EXPECT_EQ(wheelBack.count, 3);
    EXPECT_TRUE(wheelBack.secondDirection);
    // A forward count is stored as it is.
    EXPECT_EQ(BuildWheel({0, 0, 3, false}).param2, 3);

    // Swing keeps the low four bits of delay and speed.
    const KeyAssignment swing = BuildSwing({20, 7, 9, true});
    // For example, 20 keeps its low four bits as 4, so param1 is 0x47. param2 0x89 is count 9 with
    // 0x80 for the second direction.
    EXPECT_EQ(swing.Pack(), 0x114789u);
    const MotionParams swingBack = ReadSwing(swing);
    EXPECT_EQ(swingBack.delay, 4);
    EXPECT_EQ(swingBack.speed, 7);
    EXPECT_EQ(swingBack.count, 9);
    EXPECT_TRUE(swingBack.secondDirection);

    EXPECT_EQ(BuildRapidFire(300, 5).Pack(), 0x142C05u);
    EXPECT_EQ(BuildKeyboardKey(0x16, 0).Pack(), 0x200016u);
    EXPECT_EQ(BuildKeyboardKey(0x16, kModLeftAlt).Pack(), 0x200416u);
    // The usage 0x0223 is stored low byte first: param1 0x23, then param2 0x02.
    EXPECT_EQ(BuildMedia(0x0223).Pack(), 0x302302u);

    const KeyAssignment previous = A(0x10, 0x01, 0);
    // Type 0x70 with param1 2 and param2 1. The repeat-count item gives type 0x71 with the count 7
    // in param2.
    EXPECT_EQ(BuildMacro(previous, 2, 3, 1, 0).Pack(), 0x700201u);
    EXPECT_EQ(BuildMacro(previous, 2, 3, kRepeatCountItem, 7).Pack(), 0x710207u);
    // Index -1, and the pair 0 and 0, return the previous assignment unchanged.
    EXPECT_EQ(BuildMacro(previous, -1, 3, 1, 0), previous);
    EXPECT_EQ(BuildMacro(previous, 0, 0, 1, 0), previous);
}
