/*
 * Reads and writes the members of macro event objects, and converts events for the device and for
 * the action list. ParseDecimal and MemberAsInteger read numbers stored either as text or as JSON
 * numbers, clamped to the int range. EventDelay and EventToDevice build on them. EventCaptionKey
 * maps an event's type and button back to a caption through the key tables.
 */
#include "macro/MacroEvent.h"

#include "macro/KeyTables.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace macro {

long long ParseDecimal(const std::string &text)
{
    constexpr long long kLimit = std::numeric_limits<int>::max();
    size_t i = 0;
    // Example: "  -12ms" gives -12; "abc", "" and a bare sign give 0.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping inside the loop keeps value from overflowing on long digit runs: "99999999999"
        // gives 2147483647, and with a minus sign -2147483647.
        if (value > kLimit)
            value = kLimit;
    }
    return negative ? -value : value;
}

long long MemberAsInteger(const Json::Value &object, const char *key)
{
    if (!object.isObject())
        return 0;
    const Json::Value &member = object[key];
    // A missing member reads as null and falls through to 0.
    if (member.isString())
        return ParseDecimal(member.asString());
    if (member.isBool())
        return member.asBool() ? 1 : 0;
    if (member.isNumeric()) {
        const double value = member.asDouble();
        if (!std::isfinite(value))
            return 0;
        // The cast cuts fractions toward zero (3.9 gives 3). Values beyond the int range are
        // clamped first, so the cast cannot overflow.
        constexpr double kLimit = std::numeric_limits<int>::max();
        return static_cast<long long>(value > kLimit ? kLimit : value < -kLimit ? -kLimit : value);
    }
    return 0;
}

std::uint16_t EventDelay(const Json::Value &event)
{
    const long long delay = MemberAsInteger(event, "Delay");
    if (delay < 0)
        return 0;
    // Example: "70000" gives 65535 and "-5" gives 0.
    return static_cast<std::uint16_t>(delay > kMaxDelay ? kMaxDelay : delay);
}

std::string NormaliseDelayText(const std::string &cell)
{
    // An empty cell parses as 0 and becomes "0"; "12ms" becomes "12" and "-3" becomes "0".
    const long long value = ParseDecimal(cell);
    return std::to_string(value < 0 ? 0 : value);
}

std::array<std::uint8_t, 4> EventToDevice(const Json::Value &event)
{
    // A delay beyond what the device's 16 bits hold is sent as the longest
    // delay, as the editor shows it, rather than wrapping round to a short one.
    const std::uint16_t delay = EventDelay(event);
    // Only the exact string "down" marks a press; any other or missing Action is sent as a
    // release.
    const bool down =
        event.isObject() && event["Action"].isString() && event["Action"].asString() == "down";
    // Type and Button are cut to their low 8 bits. Example: Delay "300" (0x012C), Type 10 down and
    // Button 4 give 0x2C, 0x01, 0x8A, 0x04.
    const auto type = static_cast<std::uint8_t>(MemberAsInteger(event, "Type"));
    return {static_cast<std::uint8_t>(delay & 0xFF), static_cast<std::uint8_t>(delay >> 8),
            static_cast<std::uint8_t>(down ? type | 0x80 : type),
            static_cast<std::uint8_t>(MemberAsInteger(event, "Button"))};
}

Json::Value MakeEvent(int type, int button, bool down, int delayMs)
{
    Json::Value event(Json::objectValue);
    event["Type"] = type;
    event["Button"] = button;
    event["Action"] = down ? "down" : "up";
    // Delay is stored as text while Type and Button are numbers; MemberAsInteger reads both forms.
    event["Delay"] = std::to_string(delayMs < 0 ? 0 : delayMs);
    return event;
}

std::string EventCaptionKey(const Json::Value &event)
{
    const long long type = MemberAsInteger(event, "Type");
    const long long button = MemberAsInteger(event, "Button");
    const bool down =
        event.isObject() && event["Action"].isString() && event["Action"].asString() == "down";
    // Checked before the cast, so that 0x104, say, is not read as 0x04.
    if (button < 0 || button > 0xFF)
        return {};
    const auto code = static_cast<std::uint8_t>(button);
    int key = -1;
    switch (type) {
    case kEventKey:
        // Example: Button 0x04 finds the keyboard_key_A row.
        key = keytables::FindKeyByUsage(0, code);
        break;
    case kEventModifier:
        // A modifier event looks up its bits with usage 0, e.g. 0x10 gives keyboard_key_RCtrl.
        // Combined bits match no row and give an empty key.
        key = code == 0 ? -1 : keytables::FindKeyByUsage(code, 0);
        break;
    case kEventMouseButton: {
        const char *name = keytables::MouseButtonNameKey(code);
        return name == nullptr ? std::string() : std::string(name);
    }
    case kEventMoveHorizontal:
        return down ? "mouse_move_to_left_text" : "mouse_move_to_right_text";
    case kEventMoveVertical:
        return down ? "mouse_move_to_up_text" : "mouse_move_to_down_text";
    default:
        return {};
    }
    return key < 0 ? std::string() : std::string(keytables::KeyboardKeys()[key].nameKey);
}

} // namespace macro
