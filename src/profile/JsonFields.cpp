/*
 * Checked readers and writers over JsonCpp values. Every reader starts from Member, which treats a
 * non-object, an absent key and an explicit null alike; the typed readers narrow that to objects,
 * arrays, integers, flags or strings and give nullptr, 0 or an empty string otherwise. The writers
 * never fail on a wrong type: Writable and WritableElement replace a container of another type by
 * an empty one of the wanted type, after ElementSlot pads arrays with nulls up to the index. No
 * state is kept between calls.
 */
#include "profile/JsonFields.h"

#include <cmath>

namespace jsonfields {

const Json::Value *Member(const Json::Value &obj, const char *key)
{
    if (!obj.isObject())
        return nullptr;
    // find looks the key up without adding it, and so works on a const value; its end pointer
    // comes from the key's length, so key must be NUL-terminated.
    const Json::Value *member = obj.find(key, key + std::char_traits<char>::length(key));
    // An explicit null counts as absent, so every reader gives the same default for both.
    if (member == nullptr || member->isNull())
        return nullptr;
    return member;
}

const Json::Value *ObjectMember(const Json::Value &obj, const char *key)
{
    const Json::Value *member = Member(obj, key);
    return member != nullptr && member->isObject() ? member : nullptr;
}

const Json::Value *ArrayMember(const Json::Value &obj, const char *key)
{
    const Json::Value *member = Member(obj, key);
    return member != nullptr && member->isArray() ? member : nullptr;
}

const Json::Value *Element(const Json::Value &arr, unsigned index)
{
    if (!arr.isArray() || index >= arr.size())
        return nullptr;
    const Json::Value &element = arr[index];
    return element.isNull() ? nullptr : &element;
}

unsigned ElementCount(const Json::Value &arr)
{
    if (!arr.isArray())
        return 0;
    // Caps at kMaxElements: an array of 5000 elements gives 4096, one of 10 gives 10.
    return arr.size() < kMaxElements ? arr.size() : kMaxElements;
}

std::uint64_t Bits(const Json::Value &obj, const char *key)
{
    const Json::Value *member = Member(obj, key);
    if (member == nullptr)
        return 0;
    if (member->isBool())
        return member->asBool() ? 1 : 0;
    // Signed is tried first so that a negative integer keeps its two's-complement bits: -1 gives
    // all ones, which U8 then reads as 255.
    if (member->isInt64())
        return static_cast<std::uint64_t>(member->asInt64());
    if (member->isUInt64())
        return member->asUInt64();
    if (member->isDouble()) {
        // Beyond 2^63 no width the profile uses keeps anything meaningful.
        const double value = std::trunc(member->asDouble());
        // Truncation runs before the range test, so 3.7 gives 3 and -2.5 gives -2. NaN and
        // infinity fail isfinite and give 0. Going through int64 keeps a negative real's
        // two's-complement bits, as for integers.
        if (std::isfinite(value) && std::fabs(value) < 9.2e18)
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    }
    return 0;
}

std::uint8_t Flag(const Json::Value &obj, const char *key)
{
    const Json::Value *member = Member(obj, key);
    if (member == nullptr)
        return 0;
    if (member->isBool())
        return member->asBool() ? 1 : 0;
    if (member->isDouble() || member->isIntegral())
        return member->asDouble() != 0.0 ? 1 : 0;
    return 0;
}

std::string String(const Json::Value &obj, const char *key)
{
    const Json::Value *member = Member(obj, key);
    // asString is reached only for a string, so a number member gives an empty string rather than
    // its text.
    return member != nullptr && member->isString() ? member->asString() : std::string();
}

Json::Value &ElementSlot(Json::Value &arr, unsigned index)
{
    if (!arr.isArray())
        arr = Json::Value(Json::arrayValue);
    // JsonCpp would leave the elements before index out of its storage, and
    // such an array compares unequal to the same array read from a file.
    while (arr.size() < index)
        arr.append(Json::Value());
    // After the loop the size is at least index, so this adds at most one element. Example: size
    // 2, index 5: the loop appends nulls at 2, 3 and 4, and this line creates element 5.
    return arr[index];
}

namespace {

Json::Value &Writable(Json::Value &obj, const char *key, Json::ValueType type)
{
    if (!obj.isObject())
        obj = Json::Value(Json::objectValue);
    // The non-const index adds a null member when the key is absent; null never equals the wanted
    // type, so the member is then replaced by an empty container.
    Json::Value &member = obj[key];
    // A member of the wanted type is returned with its contents; any other type, null included, is
    // overwritten.
    if (member.type() != type)
        member = Json::Value(type);
    return member;
}

Json::Value &WritableElement(Json::Value &arr, unsigned index, Json::ValueType type)
{
    Json::Value &element = ElementSlot(arr, index);
    if (element.type() != type)
        element = Json::Value(type);
    return element;
}

} // namespace

Json::Value &WritableObject(Json::Value &obj, const char *key)
{
    return Writable(obj, key, Json::objectValue);
}

Json::Value &WritableArray(Json::Value &obj, const char *key)
{
    return Writable(obj, key, Json::arrayValue);
}

Json::Value &WritableElementObject(Json::Value &arr, unsigned index)
{
    return WritableElement(arr, index, Json::objectValue);
}

Json::Value &WritableElementArray(Json::Value &arr, unsigned index)
{
    return WritableElement(arr, index, Json::arrayValue);
}

} // namespace jsonfields
