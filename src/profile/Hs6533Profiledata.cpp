/*
 * Reads and writes the headset's sections of the current entry: the settings object and the
 * equaliser curves, each curve an array of ten objects carrying a "value". Preset and custom
 * curves share ReadBands and WriteBands and differ only in the section name and in how the
 * caller's number becomes an array index. Reading a missing curve writes a flat one into m_entry,
 * so the getters can change what a later SaveProfile stores.
 */
#include "profile/Hs6533Profiledata.h"

#include "profile/JsonFields.h"

using namespace jsonfields;

namespace {

// The preset curve a preset number selects, or -1 for the custom curves.
int PresetIndex(int preset)
{
    if (preset == kEqTypeCustom)
        return -1;
    // For example preset 0 or 14 gives 1, preset 5 gives 5; element 0 of "EQHzValueInfo" is never
    // reached through this mapping.
    if (preset <= 0 || preset > kEqTypeCustom)
        return 1;
    return preset;
}

} // namespace

HeadsetSystemRecord CHs6533Profiledata::GetSystemSettings()
{
    HeadsetSystemRecord r;
    // Without the section the record stays all zeros and still replaces the cache.
    if (const Json::Value *s = ObjectMember(m_entry, "SystemSetStages")) {
        r.magicEnable = I32(*s, "MagicEnable");
        r.magicType = I32(*s, "MagicType");
        r.eqType = I32(*s, "EqType");
        r.customEqSelectIndex = I32(*s, "CustomEqSeletIndex");
        r.micInSelect = I32(*s, "MicInSelect");
        r.micInValue = I32(*s, "MicInValue");
        r.micMonitorSelect = I32(*s, "MicMoniterSelect");
        r.micMonitorValue = I32(*s, "MicMoniterValue");
    }
    m_system = r;
    return r;
}

void CHs6533Profiledata::SetSystemSettings(const HeadsetSystemRecord &r)
{
    // Sets the known keys one by one, so other members of the section are kept.
    Json::Value &s = WritableObject(m_entry, "SystemSetStages");
    s["MagicEnable"] = r.magicEnable;
    s["MagicType"] = r.magicType;
    s["EqType"] = r.eqType;
    s["CustomEqSeletIndex"] = r.customEqSelectIndex;
    s["MicInSelect"] = r.micInSelect;
    s["MicInValue"] = r.micInValue;
    s["MicMoniterSelect"] = r.micMonitorSelect;
    s["MicMoniterValue"] = r.micMonitorValue;
    m_system = r;
}

std::vector<std::int32_t> CHs6533Profiledata::ReadBands(const char *section, unsigned index)
{
    std::vector<std::int32_t> values(kEqBandCount, 0);
    const Json::Value *curves = ArrayMember(m_entry, section);
    const Json::Value *curve = curves != nullptr ? Element(*curves, index) : nullptr;
    if (curve != nullptr && curve->isArray()) {
        for (unsigned i = 0; i < kEqBandCount; ++i)
            if (const Json::Value *band = Element(*curve, i))
                values[i] = I32(*band, "value");
    } else {
        // A missing curve is created flat so that the file shows every curve
        // the headset offers.
        WriteBands(section, index, values);
    }
    m_bands = values;
    return values;
}

void CHs6533Profiledata::WriteBands(const char *section, unsigned index,
                                    const std::vector<std::int32_t> &values)
{
    // Creates the section, the curve and the band objects as needed.
    Json::Value &curve = WritableElementArray(WritableArray(m_entry, section), index);
    // Fewer than ten values update only the first bands and leave the rest as they were.
    const size_t count = values.size() < kEqBandCount ? values.size() : kEqBandCount;
    for (size_t i = 0; i < count; ++i)
        WritableElementObject(curve, static_cast<unsigned>(i))["value"] = values[i];
}

std::vector<std::int32_t> CHs6533Profiledata::GetPresetBands(int preset)
{
    const int index = PresetIndex(preset);
    if (index < 0)
        return {};
    return ReadBands("EQHzValueInfo", static_cast<unsigned>(index));
}

void CHs6533Profiledata::SetPresetBands(int preset, const std::vector<std::int32_t> &values)
{
    const int index = PresetIndex(preset);
    if (index >= 0)
        WriteBands("EQHzValueInfo", static_cast<unsigned>(index), values);
}

std::vector<std::int32_t> CHs6533Profiledata::GetCustomBands(int index)
{
    if (index < 0 || index >= kMaxCustomCurves)
        return {};
    return ReadBands("CustomEQHzValueInfo", static_cast<unsigned>(index));
}

void CHs6533Profiledata::SetCustomBands(int index, const std::vector<std::int32_t> &values)
{
    if (index >= 0 && index < kMaxCustomCurves)
        WriteBands("CustomEQHzValueInfo", static_cast<unsigned>(index), values);
}

std::vector<std::string> CHs6533Profiledata::GetCustomNames()
{
    std::vector<std::string> names;
    if (const Json::Value *list = ArrayMember(m_entry, "CustomEQNameInfo")) {
        const unsigned count = ElementCount(*list);
        for (unsigned i = 0; i < count; ++i) {
            const Json::Value *e = Element(*list, i);
            // A null element still takes a slot as an empty name, keeping positions aligned with
            // the curve indices.
            names.push_back(e != nullptr ? String(*e, "Name") : std::string());
        }
    }
    return names;
}

void CHs6533Profiledata::SetCustomNames(const std::vector<std::string> &names)
{
    Json::Value list(Json::arrayValue);
    for (const std::string &name : names) {
        Json::Value e(Json::objectValue);
        e["Name"] = name;
        list.append(e);
    }
    if (!m_entry.isObject())
        m_entry = Json::Value(Json::objectValue);
    m_entry["CustomEQNameInfo"] = list;
}
