#include "profile/KeyboardProfiledata.h"

#include "profile/JsonFields.h"

using namespace jsonfields;

namespace {

void WriteColor(Json::Value &obj, const KeyColor &c)
{
    obj["Red"] = c.red;
    obj["Green"] = c.green;
    obj["Blue"] = c.blue;
    obj["Alpha"] = c.alpha;
}

} // namespace

KeyboardSystemRecord CKeyboardProfiledata::GetSystemSettings()
{
    KeyboardSystemRecord r;
    if (const Json::Value *s = ObjectMember(m_entry, "SystemStages")) {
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
    if (group < 0 || group >= kMaxColorGroups || count < 0 || count > kMaxKeys)
        return {};
    const auto g = static_cast<unsigned>(group);
    std::vector<KeyColor> colors(static_cast<size_t>(count));

    // Only a group or key that is missing is written, so reading a complete
    // profile leaves the entry as it was.
    const Json::Value *section = ObjectMember(m_entry, "CustomLightMode");
    const Json::Value *groups =
        section != nullptr ? ArrayMember(*section, "LightColorInfo") : nullptr;
    const Json::Value *keys = groups != nullptr ? Element(*groups, g) : nullptr;
    if (keys != nullptr && !keys->isArray())
        keys = nullptr;
    for (unsigned j = 0; j < colors.size(); ++j) {
        const Json::Value *c = keys != nullptr ? Element(*keys, j) : nullptr;
        if (c != nullptr && c->isObject()) {
            colors[j] = {U8(*c, "Red"), U8(*c, "Green"), U8(*c, "Blue"), U8(*c, "Alpha")};
            continue;
        }
        Json::Value &lightColorInfo =
            WritableArray(WritableObject(m_entry, "CustomLightMode"), "LightColorInfo");
        WriteColor(WritableElementObject(WritableElementArray(lightColorInfo, g), j), KeyColor{});
        // The writes above may have moved the group; look it up again.
        keys = &lightColorInfo[g];
    }
    m_colors = colors;
    return colors;
}

void CKeyboardProfiledata::SetKeyColors(const std::vector<KeyColor> &colors, int group)
{
    if (group < 0 || group >= kMaxColorGroups)
        return;
    m_colors = colors;
    Json::Value &lightColorInfo =
        WritableArray(WritableObject(m_entry, "CustomLightMode"), "LightColorInfo");
    Json::Value &keys = WritableElementArray(lightColorInfo, static_cast<unsigned>(group));
    const size_t count = colors.size() < kMaxKeys ? colors.size() : kMaxKeys;
    for (size_t i = 0; i < count; ++i)
        WriteColor(WritableElementObject(keys, static_cast<unsigned>(i)), colors[i]);
}
