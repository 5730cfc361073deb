/*
 * Turns a key assignment into a caption: a list of language name keys, or plain text for macro
 * names and one fixed fallback. Caption switches on the assignment type and reads param1 and
 * param2 through small fixed name tables or the shared key tables. Keyboard types go through
 * DescribeKeyboard, which prefers an exact table match and otherwise builds the modifier names
 * plus one key. An empty optional means the assignment gets no caption. CaptionText flattens a
 * caption into one string.
 */
#include "macro/AssignmentCaption.h"

#include "macro/KeyTables.h"

#include <array>

namespace assignment {

namespace {

KeyInfoText Key(const char *nameKey)
{
    return {{nameKey}, {}};
}

// Keyboard keys and combinations: the modifiers by their bits, then the key.
std::optional<KeyInfoText> DescribeKeyboard(const KeyAssignment &a)
{
    const auto keys = keytables::KeyboardKeys();
    const int exact = keytables::FindKeyByUsage(a.param1, a.param2);
    // An exact usage match counts only when its table entry has the same type, so an entry of
    // another type with the same parameters is not taken.
    if (exact >= 0 && a.type == keys[exact].type)
        return Key(keys[exact].nameKey);
    // No modifiers and no key is shown as the close caption.
    if (a.param1 == 0 && a.param2 == 0)
        return Key("close_text");
    KeyInfoText text;
    // The first eight keys are the modifiers, one bit each.
    for (int i = 0; i < 8; ++i) {
        // Each set modifier bit adds its name in table order; for example, param1 holding the bits
        // of entries 0 and 1 gives those two names before the key.
        if (a.param1 & keys[i].param1)
            text.nameKeys.push_back(keys[i].nameKey);
    }
    if (a.param2 != 0) {
        // The search starts at entry 8, so param2 never resolves to a modifier.
        const int key = keytables::FindKeyByUsage(0, a.param2, 8);
        if (key >= 0)
            text.nameKeys.push_back(keys[key].nameKey);
    }
    // If no bit matched a modifier and the usage is unknown, there is nothing to show, and the
    // caption falls back to close.
    if (text.nameKeys.empty())
        return Key("close_text");
    return text;
}

std::optional<KeyInfoText> ByIndex(std::span<const char *const> names, int index)
{
    // An index out of range, including a negative one, gives no caption instead of reading past
    // the table.
    if (index < 0 || index >= int(names.size()))
        return std::nullopt;
    return Key(names[index]);
}

} // namespace

std::optional<KeyInfoText> Caption(const KeyAssignment &a, std::span<const std::string> macroNames)
{
    static constexpr std::array<const char *, 9> kOffice = {
        "custem_cut",  "custem_copy", "custem_paste", "custem_undo", "custem_select_all",
        "custem_find", "custem_new",  "custem_save",  "custem_open"};
    static constexpr std::array<const char *, 18> kMedia = {
        "media_text",    "media_play",   "media_stop", "media_prev",  "media_next", "media_vol_sub",
        "media_vol_add", "media_mute",   "web_text",   "web_refresh", "wed_stop",   "wed_back",
        "wed_forward",   "wed_favorite", "web_search", "media_mypc",  "media_calc", "media_mail"};
    static constexpr std::array<const char *, 4> kGuns = {"gun_1_txt", "gun_2_txt", "gun_3_txt",
                                                          "gun_4_txt"};
    static constexpr std::array<const char *, 3> kDpi = {"mouse_key_DPI_add", "mouse_key_DPI_sub",
                                                         "mouse_key_DPI_loop"};
    switch (a.type) {
    case 0x00:
    case 0x20:
        return DescribeKeyboard(a);
    case 0x10: {
        const char *name = keytables::MouseButtonNameKey(a.param1);
        if (name == nullptr)
            return std::nullopt;
        return Key(name);
    }
    case 0x11:
        return Key(a.param2 & 0x80 ? "mouse_key_right_Swing" : "mouse_key_left_Swing");
    case 0x12:
        return Key(a.param2 & 0x80 ? "mouse_key_down_Swing" : "mouse_key_up_Swing");
    case 0x13:
        // DPI items are numbered from 1 in param1, so 1 maps to the first name and 0 gives no
        // caption.
        return ByIndex(kDpi, a.param1 - 1);
    case 0x14:
        return Key("mouse_key_fire_key");
    case 0x16:
        return Key("mouse_key_DPI_shift");
    case 0x22:
        if (a.param1 != 0)
            return std::nullopt;
        // Office actions need param1 0; param2 then indexes the table.
        return ByIndex(kOffice, a.param2);
    case 0x23:
        if (a.param1 != 0 || a.param2 != 0)
            return std::nullopt;
        return Key("show_window");
    case 0x30:
        // The media table is indexed by the position of (param1, param2) in the media choices; a
        // pair that matches nothing gives -1 and so no caption.
        return ByIndex(kMedia,
                       keytables::FindChoice(keytables::MediaChoices(), a.param1, a.param2));
    case 0x40:
        switch (a.param1) {
        case 0x01:
            return Key("system_power");
        case 0x02:
            return Key("system_sleep");
        case 0x04:
            return Key("system_wake_up");
        default:
            return std::nullopt;
        }
    case 0x70:
    case 0x71:
        // param1 is the macro index; an index past the supplied names gives no caption, and a
        // known macro's name is shown as plain text.
        if (a.param1 >= macroNames.size())
            return std::nullopt;
        return KeyInfoText{{}, macroNames[a.param1]};
    case 0x72:
        return ByIndex(kGuns, a.param1);
    case 0xA0: {
        if (a.param1 == 0x02)
            return Key("mouse_key_smart_key");
        if (a.param1 == 0x00)
            return Key("close_text");
        // Other values must match all three fields of an entry in the keyboard key table.
        for (const KeyTableEntry &e : keytables::KeyboardKeys()) {
            if (e.type == a.type && e.param1 == a.param1 && e.param2 == a.param2)
                return Key(e.nameKey);
        }
        return std::nullopt;
    }
    // These types never get a caption.
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case 0xB0:
    case 0xC0:
        return std::nullopt;
    default:
        // Any type not listed gets a fixed plain-text caption instead of nothing.
        return KeyInfoText{{}, "关闭"};
    }
}

std::string CaptionText(const KeyInfoText &text)
{
    if (!text.plainText.empty())
        return text.plainText;
    std::string joined;
    // The name keys are joined with a plus sign between them; keys a and b give a+b.
    for (const std::string &key : text.nameKeys)
        joined += (joined.empty() ? "" : "+") + key;
    return joined;
}

} // namespace assignment
