#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

// Checked access to the members of a profile or light file. Files are edited
// by hand and by other versions of the program, so a member may be missing or
// of another type; JsonCpp throws when such a value is converted or indexed.
// The readers below treat a member of the wrong type as absent; the writers
// replace a container of the wrong type by an empty one of the right type.
namespace jsonfields {

// Upper bound on the elements taken from any list in a file, and on the
// indices at which the program creates array elements.
inline constexpr unsigned kMaxElements = 4096;

// The member key of obj when obj is an object and the member is present and
// not null; else nullptr.
const Json::Value *Member(const Json::Value &obj, const char *key);

// As Member, but only when the member is an object (an array).
const Json::Value *ObjectMember(const Json::Value &obj, const char *key);
const Json::Value *ArrayMember(const Json::Value &obj, const char *key);

// Element index of arr when arr is an array holding a non-null element there.
const Json::Value *Element(const Json::Value &arr, unsigned index);

// Number of elements of arr that the program looks at (0 when it is not an
// array).
unsigned ElementCount(const Json::Value &arr);

// The integer held by member key, as its low 64 bits: integers as they are,
// booleans as 0/1, real numbers truncated toward zero. Absent, wrong type or
// a real number out of range: 0. Callers truncate to their field's width.
std::uint64_t Bits(const Json::Value &obj, const char *key);

inline std::uint8_t U8(const Json::Value &obj, const char *key)
{
    return static_cast<std::uint8_t>(Bits(obj, key));
}
inline std::uint16_t U16(const Json::Value &obj, const char *key)
{
    return static_cast<std::uint16_t>(Bits(obj, key));
}
inline std::int32_t I32(const Json::Value &obj, const char *key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(obj, key)));
}

// Member key read as a flag: any non-zero number or true is 1.
std::uint8_t Flag(const Json::Value &obj, const char *key);

// Member key when it is a string; else empty.
std::string String(const Json::Value &obj, const char *key);

// Writers. Each makes obj an object when it is not one and returns the member
// key, made an object (an array) when it is not one.
Json::Value &WritableObject(Json::Value &obj, const char *key);
Json::Value &WritableArray(Json::Value &obj, const char *key);

// Element index of arr (made an array when it is not one), as it is.
// Missing elements before it become null.
Json::Value &ElementSlot(Json::Value &arr, unsigned index);

// Element index of arr (made an array when it is not one), made an object
// (an array) when it is not one. Missing elements before it become null.
Json::Value &WritableElementObject(Json::Value &arr, unsigned index);
Json::Value &WritableElementArray(Json::Value &arr, unsigned index);

} // namespace jsonfields
