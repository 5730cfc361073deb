#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The light lists of one device number: the family's built-in effects from
// "default_light.json" (name text ids, visible flags, the effect codes the
// device takes), its area names, and the custom lights of the family's light
// configuration. Effects are numbered through the combined list: built-in
// effects first, then the custom lights.
class CLightLists
{
public:
    // Reads both files; a missing or broken file or a missing device number
    // gives empty lists, a malformed element an empty name (code 0, hidden).
    void Load(const std::filesystem::path &defaultLightFile,
              const std::filesystem::path &lightConfigFile, int deviceNumber);

    const std::vector<std::string> &EffectNames() const { return m_effectNames; }
    const std::vector<int> &VisibleFlags() const { return m_visible; }
    const std::vector<int> &EffectCodes() const { return m_effectCodes; }
    const std::vector<std::string> &AreaNames() const { return m_areaNames; }
    const std::vector<std::string> &CustomNames() const { return m_customNames; }

    int BuiltInCount() const { return int(m_effectNames.size()); }
    int TotalCount() const { return BuiltInCount() + int(m_customNames.size()); }

    // The custom light an effect number names (its position in the light
    // configuration), or -1 for a built-in effect or a number past the list.
    int CustomIndex(int effectNumber) const;
    // The effect's name: the text id of a built-in effect, the custom light's
    // own name, empty past the list.
    std::string NameOf(int effectNumber) const;
    // The code the device takes for a built-in effect number; fallback for a
    // number outside the built-in list.
    int EffectCode(int effectNumber, int fallback) const;
    // The effect number whose code is code, or -1 when no built-in effect has it.
    int EffectNumberOfCode(int code) const;

private:
    std::vector<std::string> m_effectNames;
    std::vector<int> m_visible;
    std::vector<int> m_effectCodes;
    std::vector<std::string> m_areaNames;
    std::vector<std::string> m_customNames;
};
