/*
 * Keyboard profile accessors over the base's m_entry. System settings and the custom group index
 * are read from and written to the entry directly, each getter and setter also caching the record
 * in a member. The per-key colour groups have two homes: after each load, and after any call that
 * repairs or writes colours, TakeGroupsApart moves "LightColorInfo" into m_groups when every
 * colour is in the exact written form, and from then on GetKeyColors and SetKeyColors work on
 * m_groups. PutBackParts rebuilds the JSON array into a given entry, and the destructor does so
 * into m_entry.
 */
#include "profile/KeyboardProfiledata.h"

#include "profile/JsonFields.h"

#include <algorithm>
#include <string>

using namespace jsonfields;

namespace {

void WriteColor(Json::Value &obj, const KeyColor &c)
{
    obj["Red"] = c.red;
    obj["Green"] = c.green;
    obj["Blue"] = c.blue;
    obj["Alpha"] = c.alpha;
}

// A colour object exactly as WriteColor makes it: the four channels and
// nothing else, each an integer 0-255 as read from a file.
bool ReadExactColor(const Json::Value &obj, KeyColor &c)
{
    // Exactly four members: an object with any extra key fails, so the groups stay in the entry
    // and the extra key is kept.
    if (!obj.isObject() || obj.size() != 4)
        return false;
    const auto channel = [&obj](const char *key, std::uint8_t &out) {
        const Json::Value *v = obj.find(key, key + std::char_traits<char>::length(key));
        // Only intValue passes, so a real such as 12.0, a string or a boolean keeps the groups in
        // the entry. WriteColor's uint8_t channels pick the int constructor by integral promotion,
        // so colours this code wrote pass.
        if (v == nullptr || v->type() != Json::intValue || v->asInt() < 0 || v->asInt() > 255)
            return false;
        out = static_cast<std::uint8_t>(v->asInt());
        return true;
    };
    return channel("Red", c.red) && channel("Green", c.green) && channel("Blue", c.blue) &&
           channel("Alpha", c.alpha);
}

} // namespace

CKeyboardProfiledata::~CKeyboardProfiledata()
{
    try {
        // The groups are restored into m_entry before the object goes away.
        if (m_groupsApart) {
            PutBackParts(m_entry);
            m_groupsApart = false;
        }
    } catch (...) {
        // Nothing may leave a destructor; a held save then goes unwritten
        // rather than written without the groups.
        try {
            ReleaseSaves(false);
        } catch (...) {
        }
    }
}

void CKeyboardProfiledata::EntryLoaded()
{
    // Groups taken from the previous entry are dropped, so they can never be written into the new
    // one.
    m_groups.clear();
    m_groupsApart = false;
    TakeGroupsApart();
}

void CKeyboardProfiledata::TakeGroupsApart()
{
    // Returns when already apart, so a second call never overwrites m_groups with an emptier view.
    if (m_groupsApart || !m_entry.isObject() || !m_entry.isMember("CustomLightMode"))
        return;
    Json::Value &section = m_entry["CustomLightMode"];
    if (!section.isObject() || !section.isMember("LightColorInfo"))
        return;
    const Json::Value &info = section["LightColorInfo"];
    if (!info.isArray())
        return;
    // All or nothing: the groups are built locally, and any non-array group or inexact colour
    // returns before m_groups or the entry is touched.
    std::vector<ColorGroup> groups(info.size());
    for (Json::ArrayIndex g = 0; g < info.size(); ++g) {
        const Json::Value &group = info[g];
        if (group.isNull())
            continue;
        if (!group.isArray())
            return;
        std::vector<KeyColor> colors(group.size());
        for (Json::ArrayIndex j = 0; j < group.size(); ++j)
            if (!ReadExactColor(group[j], colors[j]))
                return;
        groups[g] = std::move(colors);
    }
    m_groups = std::move(groups);
    // Removed only after every group passed, so no colour is ever lost from both homes.
    section.removeMember("LightColorInfo");
    m_groupsApart = true;
}

std::vector<KeyColor> &CKeyboardProfiledata::GroupOfAtLeast(size_t group, size_t count)
{
    // Mirrors the entry's padding: asking for group 3 when there is one group adds groups 1 to 3
    // without value, then group 3 becomes an empty list filled with count zero colours.
    if (group >= m_groups.size())
        m_groups.resize(group + 1);
    if (!m_groups[group])
        m_groups[group].emplace();
    if (m_groups[group]->size() < count)
        m_groups[group]->resize(count);
    return *m_groups[group];
}

void CKeyboardProfiledata::PutBackParts(Json::Value &entry) const
{
    if (!m_groupsApart)
        return;
    // Rebuilt into entry only; m_groups and m_groupsApart do not change, so the groups stay apart
    // after a write of a copy.
    Json::Value info(Json::arrayValue);
    for (const ColorGroup &group : m_groups) {
        if (!group) {
            info.append(Json::Value());
            continue;
        }
        Json::Value colors(Json::arrayValue);
        for (const KeyColor &c : *group) {
            Json::Value obj(Json::objectValue);
            WriteColor(obj, c);
            colors.append(std::move(obj));
        }
        info.append(std::move(colors));
    }
    WritableObject(entry, "CustomLightMode")["LightColorInfo"] = std::move(info);
}

KeyboardSystemRecord CKeyboardProfiledata::GetSystemSettings()
{
    KeyboardSystemRecord r;
    if (const Json::Value *s = ObjectMember(m_entry, "SystemStages")) {
        // Missing keys read as 0; U16 keeps the low 16 bits, so 70000 reads as 4464.
        r.repeat = U16(*s, "Repeat");
        r.repeatDelay = U16(*s, "RepeatDelay");
        r.key6Flag = U16(*s, "Key6Flag");
        r.pollingRate = U16(*s, "PollingRate");
        r.wFlag = U16(*s, "WFlag");
        r.winFlag = U16(*s, "WinFlag");
    }
    m_system = r;
    return r;
}

void CKeyboardProfiledata::SetSystemSettings(const KeyboardSystemRecord &r)
{
    m_system = r;
    Json::Value &s = WritableObject(m_entry, "SystemStages");
    s["Repeat"] = r.repeat;
    s["RepeatDelay"] = r.repeatDelay;
    s["Key6Flag"] = r.key6Flag;
    s["PollingRate"] = r.pollingRate;
    s["WFlag"] = r.wFlag;
    s["WinFlag"] = r.winFlag;
}

int CKeyboardProfiledata::GetCustomGroupIndex()
{
    const Json::Value *s = ObjectMember(m_entry, "CustomLightMode");
    // I32 keeps the low 32 bits: 4294967295 in the file reads as -1.
    m_customGroup = s != nullptr ? I32(*s, "CustomLightModeGroupIndex") : 0;
    return m_customGroup;
}

void CKeyboardProfiledata::SetCustomGroupIndex(int index)
{
    m_customGroup = index;
    WritableObject(m_entry, "CustomLightMode")["CustomLightModeGroupIndex"] = index;
}

std::vector<KeyColor> CKeyboardProfiledata::GetKeyColors(int group, int count)
{
    // Groups 0 to 63 and counts 0 to 512 are accepted.
    if (group < 0 || group >= kMaxColorGroups || count < 0 || count > kMaxKeys)
        return {};
    const auto g = static_cast<unsigned>(group);
    std::vector<KeyColor> colors(static_cast<size_t>(count));

    // Only a group or key that is missing is written, so reading a complete
    // profile leaves the entry as it was.
    if (m_groupsApart) {
        // A count of 0 creates no group, as in the entry path where the loop does not run.
        if (count > 0) {
            const std::vector<KeyColor> &keys = GroupOfAtLeast(g, colors.size());
            std::copy_n(keys.begin(), colors.size(), colors.begin());
        }
        m_colors = colors;
        return colors;
    }
    const Json::Value *section = ObjectMember(m_entry, "CustomLightMode");
    const Json::Value *groups =
        section != nullptr ? ArrayMember(*section, "LightColorInfo") : nullptr;
    const Json::Value *keys = groups != nullptr ? Element(*groups, g) : nullptr;
    // A group that is not an array is read as missing, and the repair below replaces it with an
    // array.
    if (keys != nullptr && !keys->isArray())
        keys = nullptr;
    for (unsigned j = 0; j < colors.size(); ++j) {
        const Json::Value *c = keys != nullptr ? Element(*keys, j) : nullptr;
        // Any object is read, extra keys and reals included; such a colour is left as it is, so
        // the groups then stay in the entry.
        if (c != nullptr && c->isObject()) {
            colors[j] = {U8(*c, "Red"), U8(*c, "Green"), U8(*c, "Blue"), U8(*c, "Alpha")};
            continue;
        }
        // A missing or non-object colour becomes a zero colour object; missing groups and keys
        // before it become null through the padding.
        Json::Value &lightColorInfo =
            WritableArray(WritableObject(m_entry, "CustomLightMode"), "LightColorInfo");
        WriteColor(WritableElementObject(WritableElementArray(lightColorInfo, g), j), KeyColor{});
        // The writes above may have moved the group; look it up again.
        keys = &lightColorInfo[g];
    }
    m_colors = colors;
    // After the repair every colour may be in the exact form.
    TakeGroupsApart(); // the groups may have the compact form now
    return colors;
}

void CKeyboardProfiledata::SetKeyColors(const std::vector<KeyColor> &colors, int group)
{
    if (group < 0 || group >= kMaxColorGroups)
        return;
    m_colors = colors;
    // Colours past 512 are cached in m_colors but never reach the profile.
    const size_t count = colors.size() < kMaxKeys ? colors.size() : kMaxKeys;
    if (m_groupsApart) {
        // Only the first count keys change; a longer group keeps the rest. Example: a group of
        // 100, setting 60, keeps keys 60 to 99.
        std::copy_n(colors.begin(), count,
                    GroupOfAtLeast(static_cast<size_t>(group), count).begin());
        return;
    }
    Json::Value &lightColorInfo =
        WritableArray(WritableObject(m_entry, "CustomLightMode"), "LightColorInfo");
    Json::Value &keys = WritableElementArray(lightColorInfo, static_cast<unsigned>(group));
    for (size_t i = 0; i < count; ++i)
        WriteColor(WritableElementObject(keys, static_cast<unsigned>(i)), colors[i]);
    TakeGroupsApart(); // the groups may have the compact form now
}
