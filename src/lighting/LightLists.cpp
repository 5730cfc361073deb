#include "lighting/LightLists.h"

#include "profile/JsonFileUtil.h"

#include <json/value.h>

namespace {

// Element `index` of member `key`'s outer array when it is an array, else null.
const Json::Value &FamilyList(const Json::Value &root, const char *key, int index)
{
    static const Json::Value kNull;
    if (!root.isObject() || index < 0)
        return kNull;
    const Json::Value &outer = root[key];
    if (!outer.isArray() || !outer.isValidIndex(Json::ArrayIndex(index)))
        return kNull;
    const Json::Value &inner = outer[Json::ArrayIndex(index)];
    return inner.isArray() ? inner : kNull;
}

bool ReadString(const Json::Value &element, const char *key, std::string &out)
{
    if (!element.isObject() || !element[key].isString())
        return false;
    out = element[key].asString();
    return true;
}

// Integers and booleans alike; anything else reads as absent.
bool ReadInt(const Json::Value &element, const char *key, int &out)
{
    if (!element.isObject())
        return false;
    const Json::Value &value = element[key];
    if (value.isBool())
        out = value.asBool() ? 1 : 0;
    else if (value.isInt())
        out = value.asInt();
    else
        return false;
    return true;
}

} // namespace

void CLightLists::Load(const std::filesystem::path &defaultLightFile,
                       const std::filesystem::path &lightConfigFile, int deviceNumber)
{
    *this = CLightLists{};
    CJsonFileUtil files;

    const Json::Value defaults = files.readjsonFile(defaultLightFile);
    for (const Json::Value &element : FamilyList(defaults, "DefaultLightName", deviceNumber)) {
        // A malformed element still holds its place, so the effect numbers
        // after it keep naming the same effects and codes.
        std::string name;
        ReadString(element, "LightName", name);
        int visible = 0;
        int code = 0;
        ReadInt(element, "visible", visible);
        ReadInt(element, "value", code);
        m_effectNames.push_back(name);
        m_visible.push_back(visible != 0 ? 1 : 0);
        m_effectCodes.push_back(code);
    }
    for (const Json::Value &element : FamilyList(defaults, "AreaLightName", deviceNumber)) {
        std::string name;
        ReadString(element, "LightName", name);
        m_areaNames.push_back(name);
    }

    const Json::Value config = files.readjsonFile(lightConfigFile);
    for (const Json::Value &element : FamilyList(config, "LightInfo", deviceNumber)) {
        std::string name;
        // A custom light without a readable name still holds its place, so the
        // effect numbers after it keep naming the same lights.
        ReadString(element, "LightName", name);
        m_customNames.push_back(name);
    }
}

int CLightLists::CustomIndex(int effectNumber) const
{
    const int index = effectNumber - BuiltInCount();
    return index >= 0 && index < int(m_customNames.size()) ? index : -1;
}

std::string CLightLists::NameOf(int effectNumber) const
{
    if (effectNumber >= 0 && effectNumber < BuiltInCount())
        return m_effectNames[effectNumber];
    const int custom = CustomIndex(effectNumber);
    return custom >= 0 ? m_customNames[custom] : std::string();
}

int CLightLists::EffectCode(int effectNumber, int fallback) const
{
    if (effectNumber >= 0 && effectNumber < int(m_effectCodes.size()))
        return m_effectCodes[effectNumber];
    return fallback;
}

int CLightLists::EffectNumberOfCode(int code) const
{
    for (int i = 0; i < int(m_effectCodes.size()); ++i) {
        if (m_effectCodes[i] == code)
            return i;
    }
    return -1;
}
