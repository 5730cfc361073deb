// Captured keys: the Linux key codes as Windows triples, and what a key set
// panel's key field makes of the keys pressed while it captures.
#include "macro/KeyCapture.h"
#include "macro/KeyTables.h"
#include "macro/ScanCodes.h"

#include <gtest/gtest.h>

namespace {

// X key codes are the kernel's key codes plus 8.
constexpr unsigned X(unsigned linuxCode)
{
    // Builds X key codes from the Linux codes listed below.
    return linuxCode + 8;
}

InputEvent Key(unsigned linuxCode, bool down)
{
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.down = down;
    // A code with no triple gives an empty KeyTriple, which is how the F13 case reaches Feed.
    event.key = scancodes::FromXKeycode(X(linuxCode)).value_or(KeyTriple{});
    return event;
}

const char *NameOf(int index)
{
    // Index -1 means no key and prints as "(none)". Otherwise the index is read straight from the
    // keyboard table.
    return index < 0 ? "(none)" : keytables::KeyboardKeys()[std::size_t(index)].nameKey;
}

// Linux key codes used below.
enum : unsigned {
    kEsc = 1,
    kA = 30,
    kX = 45,
    kEnter = 28,
    kLeftCtrl = 29,
    kLeftShift = 42,
    kRightShift = 54,
    kCapsLock = 58,
    kNumLock = 69,
    kKeypad1 = 79,
    kKeypadEnter = 96,
    kRightCtrl = 97,
    kRightAlt = 100,
    kHome = 102,
    kPause = 119,
    kLeftMeta = 125,
    kMenu = 127,
    kF13 = 183,
};

} // namespace

TEST(ScanCodes, LinuxKeysBecomeTheTriplesWindowsReports)
{
    struct Case
    {
        unsigned linuxCode;
        std::uint16_t vk;
        std::uint16_t scan;
        bool extended;
        const char *key;
    };
    const Case cases[] = {
        {kA, 0x41, 0x1E, false, "keyboard_key_A"},
        {kEsc, 0x1B, 0x01, false, "keyboard_key_Esc"},
        // The two Enter keys differ by the extended flag only.
        {kEnter, 0x0D, 0x1C, false, "keyboard_key_Enter"},
        {kKeypadEnter, 0x0D, 0x1C, true, "keyboard_key_Num Enter"},
        {kLeftCtrl, 0xA2, 0x1D, false, "keyboard_key_LCtrl"},
        {kRightCtrl, 0xA3, 0x1D, true, "keyboard_key_RCtrl"},
        {kRightShift, 0xA1, 0x36, true, "keyboard_key_RShift"},
        {kRightAlt, 0xA5, 0x38, true, "keyboard_key_RAlt"},
        {kLeftMeta, 0x5B, 0x5B, true, "keyboard_key_LWin"},
        {kMenu, 0x5D, 0x5D, true, "keyboard_key_App"},
        // Num Lock and Pause share scan code 0x45.
        {kNumLock, 0x90, 0x45, true, "keyboard_key_Num Lock"},
        {kPause, 0x13, 0x45, false, "keyboard_key_Pause"},
        {kHome, 0x24, 0x47, true, "keyboard_key_Home"},
        {kKeypad1, 0x61, 0x4F, false, "keyboard_key_Num 1"},
        {kCapsLock, 0x14, 0x3A, false, "keyboard_key_Caplk"},
    };
    // Each case maps an X key code to its triple, then back through FindKey to a table index whose
    // name must match.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<KeyTriple> triple = scancodes::FromXKeycode(X(c.linuxCode));
        ASSERT_TRUE(triple.has_value());
        EXPECT_EQ(*triple, (KeyTriple{c.vk, c.scan, c.extended}));
        EXPECT_STREQ(NameOf(scancodes::FindKey(*triple)), c.key);
    }
    // F13 has no triple.
    EXPECT_FALSE(scancodes::FromXKeycode(X(kF13)).has_value());
    // Code 3 is below the offset of 8, so it is not a Linux key.
    EXPECT_FALSE(scancodes::FromXKeycode(3).has_value());
}

TEST(ScanCodes, EveryCapturableKeyHasItsOwnScanCode)
{
    // Each index must round-trip through its triple to itself, so no two capturable keys share a
    // triple.
    for (int i = 0; i < scancodes::kCapturableKeys; ++i) {
        const std::optional<KeyTriple> triple = scancodes::TripleOfKey(i);
        ASSERT_TRUE(triple.has_value());
        EXPECT_EQ(scancodes::FindKey(*triple), i) << NameOf(i);
    }
    // The first index past the capturable keys has no triple.
    EXPECT_FALSE(scancodes::TripleOfKey(scancodes::kCapturableKeys).has_value());
}

TEST(KeyCapture, ChordsKeepEveryModifierOnItsSide)
{
    struct Press
    {
        unsigned code;
        bool down;
    };
    struct Case
    {
        const char *what;
        std::vector<Press> presses;
        std::uint8_t modifiers;
        const char *key;
    };
    const Case cases[] = {
        {"Ctrl+Shift+X, released in any order",
         {{kLeftCtrl, true},
          {kLeftShift, true},
          {kX, true},
          {kLeftCtrl, false},
          {kX, false},
          {kLeftShift, false}},
         kModLeftCtrl | kModLeftShift,
         "keyboard_key_X"},
        {"right Ctrl stays right",
         {{kRightCtrl, true}, {kA, true}},
         kModRightCtrl,
         "keyboard_key_A"},
        {"a modifier alone empties the key field",
         {{kA, true}, {kA, false}, {kRightShift, true}, {kRightShift, false}},
         kModRightShift,
         "(none)"},
        {"a new chord after all modifiers were let go",
         {{kLeftCtrl, true}, {kA, true}, {kLeftCtrl, false}, {kLeftShift, true}, {kX, true}},
         kModLeftShift,
         "keyboard_key_X"},
        {"a key alone keeps the boxes", {{kX, true}, {kX, false}}, kModLeftAlt, "keyboard_key_X"},
        {"keys outside the table change nothing", {{kF13, true}}, kModLeftAlt, "keyboard_key_Esc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture per case, so no held modifier carries into the next case.
        CKeyCapture capture;
        // It starts from left Alt and Esc. This is why the cases that add no modifier, or press no
        // known key, still expect kModLeftAlt or Esc.
        capture.Start(kModLeftAlt, keytables::FindKeyByNameKey("keyboard_key_Esc"));
        for (const Press &p : c.presses)
            capture.Feed(Key(p.code, p.down));
        EXPECT_EQ(capture.Modifiers(), c.modifiers);
        EXPECT_STREQ(NameOf(capture.KeyIndex()), c.key);
    }
}
