#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// One value a setting may be written as by name ("breathing", "1000", "on").
struct SettingChoice
{
    std::string name;
    int value = 0;
};

// One setting of a family as get prints it and set takes it.
struct SettingDef
{
    enum class Kind {
        kNumber,   // a whole number within [low, high], or a choice by name
        kColour,   // RRGGBB
        kReadOnly, // shown by get (as a comment), refused by set
    };
    std::string name;
    Kind kind = Kind::kNumber;
    int low = 0;
    int high = 0;
    std::string unit;
    std::string meaning;
    std::vector<SettingChoice> choices; // names set accepts besides numbers
    // Only the numbers of choices (and those from openFrom up) are valid.
    bool onlyChoices = false;
    int openFrom = -1; // with onlyChoices: numbers from here to high are valid too
    // The valid range depends on the connected device (the mouse's DPI); the
    // text says how.
    std::string deviceRange;

    // The value for text, or nothing with error set to a message that
    // names the valid values.
    std::optional<int> Parse(const std::string &text, std::string &error) const;
    // The value as get prints it: the choice's name when it has one (and
    // that name reads back as the same value), else the number.
    std::string Format(int value) const;
    // The valid values in words ("0 to 4", "off, on", "breathing, steady or
    // 0 to 28").
    std::string RangeText() const;
};

// The settings of one family, in the order get prints them.
class CSettingsTable
{
public:
    CSettingsTable(std::string family, std::vector<SettingDef> defs);

    const std::string &Family() const { return m_family; }
    const std::vector<SettingDef> &Defs() const { return m_defs; }
    // The setting named name; a numbered name matches without leading zeros
    // too ("band.1" is "band.01").
    const SettingDef *Find(const std::string &name) const;

    // The help of `set FAMILY --help`: every setting with its range and
    // meaning.
    void PrintHelp(std::ostream &out) const;

private:
    std::string m_family;
    std::vector<SettingDef> m_defs;
};

// The families that have settings: mouse, keyboard, mousepad, headset.
const std::vector<std::string> &SettingsFamilies();
// The table of a family; nullptr for a word that names none. The effect
// names come from the program's default light lists.
const CSettingsTable *SettingsTableOf(const std::string &family);
