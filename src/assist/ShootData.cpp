/*
 * Checks, reads and edits the shooting assist's recoil patterns as JSON values, and moves pattern
 * files between the data folder, the factory folder and files the user picks. ReadBullet and
 * WriteBullet map one Bullet onto the six events starting at index bullet * 6, and both pass the
 * values through ClampBullet, so a bullet read or written stays within 0..255 and 0..65535.
 * ResetGun and ImportGun run IsValidPattern on the bytes before anything reaches the data folder,
 * while ExportGun copies without checking. File reads go through safefile::ReadRegularFile and
 * writes through WriteFileAtomically, and failures come back as text through Fail.
 */
#include "assist/ShootData.h"

#include "platform/SafeFile.h"
#include "profile/JsonFileUtil.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace shoot {

namespace {

// The "Type" each event of a bullet must carry, indexed by event % 6: event 9 of a pattern is
// position 3 of bullet 1 and so needs type 5.
constexpr std::array<int, kEventsPerBullet> kTypes = {1, 1, 4, 5, 4, 5};

// A number, or text that is all decimal digits; -1 for anything else.
long long Integer(const Json::Value &value)
{
    // Negative JSON integers map to -1, the same mark as unreadable text, so callers check a
    // single range.
    if (value.isIntegral())
        return value.isUInt64() || value.asLargestInt() >= 0 ? value.asLargestInt() : -1;
    if (!value.isString())
        return -1;
    const std::string text = value.asString();
    // At most nine digits keeps strtoll far from overflow: "0042" gives 42, while "", "-3", "4.5"
    // and "1234567890" all give -1.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Builds one macro event object with the four keys IsValidPattern checks.
Json::Value Event(bool down, int button, int delay, int type)
{
    Json::Value event(Json::objectValue);
    event["Action"] = down ? "down" : "up";
    event["Button"] = button;
    event["Delay"] = delay;
    event["Type"] = type;
    return event;
}

// Lets every check fail in one statement; why may be null when the caller wants only the verdict.
bool Fail(std::string *why, const std::string &text)
{
    if (why != nullptr)
        *why = text;
    return false;
}

} // namespace

std::string FileName(int gun)
{
    return "ShootData_" + std::to_string(gun) + ".Shoot";
}

fs::path GunFile(const fs::path &folder, int gun)
{
    return folder / FileName(gun);
}

bool IsValidPattern(const Json::Value &content, std::string *why)
{
    if (!content.isObject())
        return Fail(why, "not a JSON object");
    const Json::Value &events = content["Events"];
    if (!events.isArray())
        return Fail(why, "no \"Events\" list");
    // The length must be exactly 180, so a pattern with extra events is refused as well as a short
    // one.
    if (events.size() != kEvents)
        return Fail(why, "\"Events\" holds " + std::to_string(events.size()) + " events, not " +
                             std::to_string(kEvents));
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        const Json::Value &event = events[i];
        const std::string at = "event " + std::to_string(i);
        if (!event.isObject())
            return Fail(why, at + " is not an object");
        const std::string action = event["Action"].isString() ? event["Action"].asString() : "";
        if (action != "down" && action != "up")
            return Fail(why, at + ": \"Action\" must be \"down\" or \"up\"");
        // Checks stop at the first bad event, so why names only that one.
        if (Integer(event["Type"]) != kTypes[i % kEventsPerBullet])
            return Fail(why,
                        at + ": \"Type\" must be " + std::to_string(kTypes[i % kEventsPerBullet]));
        const long long button = Integer(event["Button"]);
        // The limits come from kMaxDistance and kMaxDelay, while the message spells out their
        // values.
        if (button < 0 || button > kMaxDistance)
            return Fail(why, at + ": \"Button\" must be 0 to 255");
        const long long delay = Integer(event["Delay"]);
        if (delay < 0 || delay > kMaxDelay)
            return Fail(why, at + ": \"Delay\" must be 0 to 65535");
    }
    return true;
}

Bullet ReadBullet(const Json::Value &content, int bullet)
{
    Bullet values;
    // An out-of-range bullet number or malformed content gives a default Bullet (no pull, zero
    // distances and delay) instead of a failure.
    if (bullet < 0 || bullet >= kBullets || !content.isObject() || !content["Events"].isArray())
        return values;
    const Json::Value &events = content["Events"];
    // For bullet 2 the base is 12, and the pull is read from events 14 (horizontal) and 15
    // (vertical).
    const auto base = static_cast<Json::ArrayIndex>(bullet * kEventsPerBullet);
    if (events.size() < base + 4)
        return values;
    const Json::Value &x = events[base + 2];
    const Json::Value &y = events[base + 3];
    // The direction flags come only from "Action": "down" sets left or up, and anything else, a
    // missing event included, leaves them false.
    values.left = x.isObject() && x["Action"].isString() && x["Action"].asString() == "down";
    values.up = y.isObject() && y["Action"].isString() && y["Action"].asString() == "down";
    // A Button that Integer cannot read (-1) becomes 0, and the delay is taken from the vertical
    // move because that event's Delay holds the bullet's pause.
    values.x = int(std::max<long long>(0, x.isObject() ? Integer(x["Button"]) : 0));
    values.y = int(std::max<long long>(0, y.isObject() ? Integer(y["Button"]) : 0));
    values.delay = int(std::max<long long>(0, y.isObject() ? Integer(y["Delay"]) : 0));
    ClampBullet(values);
    return values;
}

// Compares against a copy to report whether clamping changed anything; x = 300 becomes 255 and the
// result is true.
bool ClampBullet(Bullet &values)
{
    const Bullet before = values;
    values.x = std::clamp(values.x, 0, kMaxDistance);
    values.y = std::clamp(values.y, 0, kMaxDistance);
    values.delay = std::clamp(values.delay, 0, kMaxDelay);
    return !(before == values);
}

void WriteBullet(Json::Value &content, int bullet, const Bullet &given)
{
    if (bullet < 0 || bullet >= kBullets)
        return;
    // Clamps a copy, so the caller's Bullet stays as given.
    Bullet values = given;
    ClampBullet(values);
    // Non-object content or a missing Events array is replaced, so WriteBullet can also build a
    // pattern from scratch; jsoncpp's operator[] grows the array to reach base + 5, filling any
    // slots before it with null.
    if (!content.isObject())
        content = Json::Value(Json::objectValue);
    Json::Value &events = content["Events"];
    if (!events.isArray())
        events = Json::Value(Json::arrayValue);
    const auto base = static_cast<Json::ArrayIndex>(bullet * kEventsPerBullet);
    // The fire events are fixed, and the two closing moves repeat the pull's directions with zero
    // distance; only the directions, distances and delay vary.
    events[base + 0] = Event(true, 1, 10, 1);
    events[base + 1] = Event(false, 1, 0, 1);
    events[base + 2] = Event(values.left, values.x, 5, 4);
    events[base + 3] = Event(values.up, values.y, values.delay, 5);
    events[base + 4] = Event(values.left, 0, 0, 4);
    events[base + 5] = Event(values.up, 0, 0, 5);
}

int CopyMissingFactoryFiles(const fs::path &dataFolder, const fs::path &defaultFolder)
{
    int copied = 0;
    for (int gun = 0; gun < kGuns; ++gun) {
        std::error_code ec;
        // A gun whose file exists, or whose existence cannot be checked, is left alone; only a
        // clear absence leads to a copy.
        if (fs::exists(GunFile(dataFolder, gun), ec) || ec)
            continue;
        // An error creating the folder is ignored here; ResetGun's write then fails and that gun
        // is not counted.
        fs::create_directories(dataFolder, ec);
        if (ResetGun(dataFolder, defaultFolder, gun))
            ++copied;
    }
    return copied;
}

bool ResetGun(const fs::path &dataFolder, const fs::path &defaultFolder, int gun, std::string *why)
{
    if (gun < 0 || gun >= kGuns)
        return Fail(why, "no gun " + std::to_string(gun));
    std::string bytes;
    std::string reason;
    if (safefile::ReadRegularFile(GunFile(defaultFolder, gun), bytes, &reason) !=
        safefile::ReadStatus::kOk)
        return Fail(why, reason);
    // The factory bytes are parsed only to validate them, and the unparsed bytes are what get
    // written, so the copy is byte for byte.
    if (!IsValidPattern(CJsonFileUtil::ParseText(bytes), &reason))
        return Fail(why, GunFile(defaultFolder, gun).string() + ": " + reason);
    // Written aside and renamed: a failed copy leaves the old pattern whole.
    if (!safefile::WriteFileAtomically(GunFile(dataFolder, gun), bytes, &reason))
        return Fail(why, reason);
    return true;
}

// Same steps as ResetGun with a user file as the source; the error names the file that was
// refused.
bool ImportGun(const fs::path &file, const fs::path &dataFolder, int gun, std::string *why)
{
    if (gun < 0 || gun >= kGuns)
        return Fail(why, "no gun " + std::to_string(gun));
    std::string bytes;
    std::string reason;
    if (safefile::ReadRegularFile(file, bytes, &reason) != safefile::ReadStatus::kOk)
        return Fail(why, reason);
    if (!IsValidPattern(CJsonFileUtil::ParseText(bytes), &reason))
        return Fail(why, file.string() + ": " + reason);
    if (!safefile::WriteFileAtomically(GunFile(dataFolder, gun), bytes, &reason))
        return Fail(why, reason);
    return true;
}

bool ExportGun(const fs::path &dataFolder, int gun, const fs::path &file, std::string *why)
{
    // An empty target path is refused before anything is read. Export skips IsValidPattern, so a
    // data file is exported as it is.
    if (gun < 0 || gun >= kGuns || file.empty())
        return Fail(why, "nothing to export");
    std::string bytes;
    std::string reason;
    if (safefile::ReadRegularFile(GunFile(dataFolder, gun), bytes, &reason) !=
        safefile::ReadStatus::kOk)
        return Fail(why, reason);
    if (!safefile::WriteFileAtomically(file, bytes, &reason))
        return Fail(why, reason);
    return true;
}

} // namespace shoot
