#pragma once

#include "profile/BasicProfiledata.h"
#include "profile/KeyboardRecords.h"

#include <optional>
#include <vector>

// The keyboard's profile: the shared sections plus its system settings
// ("SystemStages") and the per-key colours of its custom lighting groups
// ("CustomLightMode").
class CKeyboardProfiledata : public CBasicProfiledata
{
public:
    CKeyboardProfiledata() = default;
    // Puts the colour groups back into the entry, for the save still held
    // back that the base writes as it goes.
    ~CKeyboardProfiledata() override;
    CKeyboardProfiledata(const CKeyboardProfiledata &) = delete;
    CKeyboardProfiledata &operator=(const CKeyboardProfiledata &) = delete;

    // Highest custom colour group and key count the profile accepts.
    static constexpr int kMaxColorGroups = 64;
    static constexpr int kMaxKeys = 512;

    // Zeros when the entry has no "SystemStages".
    KeyboardSystemRecord GetSystemSettings();
    void SetSystemSettings(const KeyboardSystemRecord &record);

    // 0 when absent.
    int GetCustomGroupIndex();
    void SetCustomGroupIndex(int index);

    // The colours of the first count keys of group. A group or key colour that
    // is missing is repaired in the entry with a zero colour (it reaches the
    // file with the next SaveProfile) and read as zero. A group or count out of
    // range gives an empty list and changes nothing.
    std::vector<KeyColor> GetKeyColors(int group, int count);
    void SetKeyColors(const std::vector<KeyColor> &colors, int group);

protected:
    void EntryLoaded() override;
    bool KeepsPartsApart() const override { return m_groupsApart; }
    void PutBackParts(Json::Value &entry) const override;

private:
    KeyboardSystemRecord m_system;
    std::vector<KeyColor> m_colors;
    int m_customGroup = 0;

    // The custom colour groups ("CustomLightMode"."LightColorInfo") are over
    // a thousand small objects, about a megabyte as parsed JSON. While they
    // are exactly in the form this program writes (every colour an object of
    // the four integer channels 0-255, every group an array or null), they
    // are kept here instead, 4 bytes a colour, and m_entry goes without
    // them. Anything else keeps them in m_entry as they were read.
    using ColorGroup = std::optional<std::vector<KeyColor>>; // no value: null
    std::vector<ColorGroup> m_groups;
    bool m_groupsApart = false;
    // Takes the groups out of m_entry when they have that form.
    void TakeGroupsApart();
    // Group group of the groups held apart, made (as the entry's repair
    // makes it: earlier missing groups null) and filled with zero colours
    // up to count keys where it is shorter.
    std::vector<KeyColor> &GroupOfAtLeast(size_t group, size_t count);
};
