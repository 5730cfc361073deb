#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <string>

// One event of a macro as kept in a macro file: an object with "Type",
// "Button", "Action" ("down"/"up") and "Delay" (decimal milliseconds to wait
// after the event, written as a string).

namespace macro {

enum EventType : int {
    kEventMouseButton = 1,
    kEventMoveHorizontal = 4, // "down" moves left, "up" moves right
    kEventMoveVertical = 5,   // "down" moves up, "up" moves down
    kEventModifier = 9,
    kEventKey = 10,
};

inline constexpr int kMaxMacros = 50;
inline constexpr int kMaxEvents = 4000;
inline constexpr int kMaxDelay = 65535;
inline constexpr int kDefaultFixedDelay = 50;
inline constexpr int kFileVersion = 64;

// Decimal text to integer the way the editor's cells are read: leading white
// space, an optional sign, then digits up to the first other character;
// nothing readable gives 0. Saturates instead of overflowing.
long long ParseDecimal(const std::string &text);

// An integer member that may be stored as a number or as decimal text; 0 when
// absent or of another kind.
long long MemberAsInteger(const Json::Value &object, const char *key);

// The event's delay in milliseconds as shown and sent: a negative delay is 0
// and one above 65535 is 65535.
std::uint16_t EventDelay(const Json::Value &event);

// The delay cell's text normalised for the file: an empty cell is "0", other
// text goes through the decimal conversion (negative values become 0).
std::string NormaliseDelayText(const std::string &cell);

// The four bytes a device receives for the event: delay low byte, delay high
// byte, "Type" with bit 7 set for "down", "Button".
std::array<std::uint8_t, 4> EventToDevice(const Json::Value &event);

// A new event object.
Json::Value MakeEvent(int type, int button, bool down, int delayMs);

// Caption name key of the event for the action list ("keyboard_key_A",
// "mouse_key_left", "mouse_move_to_left_text"...); empty when it has none.
std::string EventCaptionKey(const Json::Value &event);

} // namespace macro
