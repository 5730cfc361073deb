/*
 * Builds each family's table of SettingDef entries and turns values between text and numbers.
 * SettingsTableOf builds a table on its first request from the family's defs function and caches
 * it for the rest of the program. Find matches names with the digits after the last dot read
 * without leading zeros. SettingDef::Parse accepts a choice name, a whole number in range or six
 * hex digits for a colour; Format turns a value back into text that Parse accepts; RangeText and
 * PrintHelp describe the accepted values. Building a table with lighting reads default_light.json
 * from the program data folder.
 */
#include "cli/SettingsTable.h"

#include "lighting/LightLists.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <ostream>

namespace {

// A whole decimal number (an optional minus sign, at most nine digits).
std::optional<long> ParseWhole(const std::string &text)
{
    // At most nine digits keep the value inside int range (999999999), so std::stol cannot throw
    // and the cast in Parse is exact. An empty text, "-" alone and "+5" are rejected.
    std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == start || text.size() - start > 9)
        return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    }
    return std::stol(text);
}

// "band.01" and "band.1" read alike: the number after the last dot loses
// its leading zeros.
std::string CanonicalName(const std::string &name)
{
    // "band.01" becomes "band.1" and "band.00" becomes "band.0"; "dpi.0.y" (tail "y") and a name
    // ending in a dot stay as they are.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 >= name.size())
        return name;
    const std::string tail = name.substr(dot + 1);
    if (tail.find_first_not_of("0123456789") != std::string::npos)
        return name;
    const std::size_t first = tail.find_first_not_of('0');
    return name.substr(0, dot + 1) + (first == std::string::npos ? "0" : tail.substr(first));
}

// Leaves the kind at SettingDef's default, with no choices and no device range.
SettingDef Number(std::string name, int low, int high, std::string unit, std::string meaning)
{
    SettingDef d;
    d.name = std::move(name);
    d.low = low;
    d.high = high;
    d.unit = std::move(unit);
    d.meaning = std::move(meaning);
    return d;
}

SettingDef Flag(std::string name, std::string meaning)
{
    // The choices are not exclusive, so "0" and "1" are accepted alongside "off" and "on", and
    // Format prints the names.
    SettingDef d = Number(std::move(name), 0, 1, "", std::move(meaning));
    d.choices = {{"off", 0}, {"on", 1}};
    return d;
}

// 0 to 0xFFFFFF is a 24-bit red-green-blue value; Parse accepts it only as six hex digits, never
// as a decimal number.
SettingDef Colour(std::string name, std::string meaning)
{
    SettingDef d;
    d.name = std::move(name);
    d.kind = SettingDef::Kind::kColour;
    d.low = 0;
    d.high = 0xFFFFFF;
    d.meaning = std::move(meaning);
    return d;
}

SettingDef ReadOnly(std::string name, std::string meaning)
{
    SettingDef d;
    d.name = std::move(name);
    d.kind = SettingDef::Kind::kReadOnly;
    d.meaning = std::move(meaning);
    return d;
}

// Report rates by their frequency; the device takes the index.
SettingDef ReportRate(int count, const std::string &device)
{
    // Choice i is named 125 << i, so a count of 5 gives 125, 250, 500, 1000 and 2000 Hz for
    // indexes 0 to 4. The stored value is the index, and because every index also has a choice,
    // Parse accepts "2" as well as "500".
    SettingDef d = Number("report-rate", 0, count - 1, "Hz",
                          "how often the " + device + " reports to the computer");
    for (int i = 0; i < count; ++i)
        d.choices.push_back({std::to_string(125 << i), i});
    d.onlyChoices = true;
    return d;
}

// The built-in effects of a device number of "default_light.json", named
// after their text ids ("light_effect_column_wave" is column-wave). Custom
// lights follow the built-in ones and go by number.
SettingDef Effect(int deviceNumber, bool customLights)
{
    CLightLists lists;
    // The light list is loaded each time a table is built, for the device number given.
    lists.Load(ProgramDataDir() / "DefaultData" / "default_light.json", {}, deviceNumber);
    SettingDef d = Number("effect", 0, 255, "", "lighting effect");
    for (int i = 0; i < lists.BuiltInCount(); ++i) {
        std::string name = lists.EffectNames()[static_cast<std::size_t>(i)];
        const std::string prefix = "light_effect_";
        if (name.rfind(prefix, 0) == 0)
            name = name.substr(prefix.size());
        // "light_effect_column_wave" becomes "column-wave". An effect whose name ends up empty
        // gets no choice, so with only choices allowed, its index is rejected unless custom
        // numbers cover it.
        std::replace(name.begin(), name.end(), '_', '-');
        if (!name.empty())
            d.choices.push_back({name, i});
    }
    // When no effect names were loaded, the effect stays an open number from 0 to 255.
    if (!d.choices.empty()) {
        d.onlyChoices = true;
    }
    // Custom lights open the numbers from the built-in count up to 255 even though they have no
    // names; a family called without custom lights never gets openFrom.
    if (!d.choices.empty() && customLights) {
        d.openFrom = lists.BuiltInCount();
        d.meaning += " (numbers from " + std::to_string(d.openFrom) +
                     " up: the custom lights of the light list)";
    }
    return d;
}

std::vector<SettingDef> Lighting(int deviceNumber, bool customLights)
{
    return {Effect(deviceNumber, customLights),
            Number("brightness", 0, 4, "", "lighting brightness"),
            Number("speed", 0, 4, "", "speed of the lighting effect"),
            Colour("color", "lighting colour, red green blue")};
}

std::vector<SettingDef> MouseDefs()
{
    std::vector<SettingDef> d = Lighting(1, true);
    d.push_back(ReportRate(5, "mouse"));
    d.push_back(Number("stage", 0, 4, "", "the DPI stage in use"));
    // Each of the five stages adds three settings: dpi.i, dpi.i.enabled and dpi.i.y. deviceRange
    // only changes the help text, since Parse still checks 1 to 65535.
    for (int i = 0; i < 5; ++i) {
        const std::string stage = "dpi." + std::to_string(i);
        SettingDef x = Number(stage, 1, 65535, "DPI",
                              "resolution of DPI stage " + std::to_string(i) +
                                  " (both axes unless " + stage + ".y is given)");
        x.deviceRange = "the mouse's lowest to highest resolution, in its steps (see "
                        "vornelctl info mouse)";
        d.push_back(x);
        d.push_back(
            Flag(stage + ".enabled", "whether the DPI button reaches stage " + std::to_string(i)));
        SettingDef y = Number(stage + ".y", 1, 65535, "DPI",
                              "vertical resolution of stage " + std::to_string(i) +
                                  ", set apart from the horizontal one");
        y.deviceRange = x.deviceRange;
        d.push_back(y);
    }
    d.push_back(ReadOnly("record", "the settings record the mouse uses now"));
    return d;
}

std::vector<SettingDef> KeyboardDefs()
{
    std::vector<SettingDef> d = Lighting(0, true);
    d.push_back(Number("direction", 0, 1, "", "direction of moving effects"));
    d.push_back(Flag("multicolor", "effects cycle through colours instead of the one colour"));
    d.push_back(Number("custom-group", 0, 9, "", "the custom colour group shown"));
    d.push_back(Flag("six-key", "six-key rollover instead of every key at once"));
    d.push_back(Flag("w-lock", "the W-lock flag"));
    d.push_back(Flag("win-lock", "the Windows key is locked"));
    d.push_back(ReportRate(4, "keyboard"));
    d.push_back(ReadOnly("mode-code", "the keyboard's own code of the effect it runs"));
    d.push_back(ReadOnly("record", "the settings record the keyboard uses now"));
    return d;
}

std::vector<SettingDef> MousepadDefs()
{
    std::vector<SettingDef> d = Lighting(2, false);
    d.push_back(ReadOnly("record", "the settings record the mousepad uses now"));
    return d;
}

std::vector<SettingDef> HeadsetDefs()
{
    std::vector<SettingDef> d;
    d.push_back(Number("mic", 0, 100, "%", "microphone level"));
    d.push_back(Flag("mic-mute", "the microphone is muted"));
    d.push_back(Number("monitor", 0, 100, "%", "level of the microphone in the headphones"));
    d.push_back(Flag("monitor-mute", "the microphone monitor is muted"));
    // "custom" maps to 13, outside 1 to 12, so it can be set only by name: Parse finds the name
    // first, while the number "13" fails the range check. Format(13) prints "custom".
    SettingDef eq = Number("eq", 1, 12, "", "equaliser preset 1 to 12, or the custom curve");
    eq.choices = {{"custom", 13}};
    d.push_back(eq);
    for (int b = 1; b <= 10; ++b) {
        // Bands are named "band.01" to "band.10"; through CanonicalName, Find also accepts
        // "band.1".
        const std::string number = (b < 10 ? "0" : "") + std::to_string(b);
        d.push_back(Number("band." + number, -24, 24, "dB",
                           "gain of equaliser band " + std::to_string(b) +
                               " (moving a band makes the curve custom)"));
    }
    d.push_back(Flag("voice", "the voice effect is on"));
    d.push_back(Number("voice-type", 1, 4, "", "which voice effect"));
    d.push_back(ReadOnly("audio", "where the audio settings come from: library or profile"));
    d.push_back(ReadOnly("custom-eq", "the custom curve eq=custom selects"));
    d.push_back(ReadOnly("custom-eq-names", "the saved custom curves (vornelctl eq)"));
    return d;
}

// text in lines of at most width columns, the lines after the first
// indented by indent.
std::string Wrapped(const std::string &text, std::size_t indent, std::size_t width)
{
    // Words are split at single spaces. The first line is taken to start at the indent column, so
    // the caller must have written that much already.
    std::string out;
    std::size_t column = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // A break happens only after a word already on the line, so a word wider than the width
        // sits alone on its line and never leaves an empty line.
        if (column > indent && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        start = end + 1;
    }
    return out;
}

} // namespace

// Checks run in order: read-only settings are refused; a colour needs exactly six hex digits
// ("ff8000" gives 16744448); choice names are tried before numbers, so a name that is itself a
// number wins; a number must lie within low to high, and where only choices are allowed it must
// also be a choice's value or at least openFrom.
std::optional<int> SettingDef::Parse(const std::string &text, std::string &error) const
{
    error.clear();
    if (kind == Kind::kReadOnly) {
        error = name + " is read-only";
        return std::nullopt;
    }
    if (kind == Kind::kColour) {
        if (text.size() == 6 &&
            text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            return std::stoi(text, nullptr, 16);
        error = "bad value \"" + text + "\" for " + name + ": six hex digits RRGGBB";
        return std::nullopt;
    }
    for (const SettingChoice &c : choices) {
        if (text == c.name)
            return c.value;
    }
    if (const auto number = ParseWhole(text); number && *number >= low && *number <= high) {
        const bool named = std::any_of(choices.begin(), choices.end(),
                                       [&](const SettingChoice &c) { return c.value == *number; });
        if (!onlyChoices || named || (openFrom >= 0 && *number >= openFrom))
            return static_cast<int>(*number);
    }
    error = "bad value \"" + text + "\" for " + name + ": " + RangeText();
    return std::nullopt;
}

std::string SettingDef::Format(int value) const
{
    // Prints bits 23 to 0 as six lowercase hex digits, so 16744448 gives "ff8000" and bits above
    // 24 are dropped.
    if (kind == Kind::kColour) {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (int shift = 20; shift >= 0; shift -= 4)
            text += digits[(value >> shift) & 0xF];
        return text;
    }
    // Uses the first choice whose value matches; with no match, or no choices at all, the plain
    // decimal is printed.
    for (const SettingChoice &c : choices) {
        if (c.value != value)
            continue;
        // A name used twice reads back as its first value; print the number.
        const auto first = std::find_if(choices.begin(), choices.end(),
                                        [&](const SettingChoice &o) { return o.name == c.name; });
        return first->value == value ? c.name : std::to_string(value);
    }
    return std::to_string(value);
}

// Each distinct choice name is listed once, in order. An open number adds "low to high" with its
// unit, or the device range without a unit; Flag gives "off, on or 0 to 1", and eq gives "custom
// or 1 to 12". A report rate gives "125, 250, 500, 1000, 2000 Hz (or 0 to 4 by position)", because
// its first name is not its own value.
std::string SettingDef::RangeText() const
{
    if (kind == Kind::kColour)
        return "RRGGBB";
    if (kind == Kind::kReadOnly)
        return "read-only";
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const auto end = choices.begin() + static_cast<long>(i);
        if (std::find_if(choices.begin(), end,
                         [&](const SettingChoice &o) { return o.name == choices[i].name; }) == end)
            text += (text.empty() ? "" : ", ") + choices[i].name;
    }
    const std::string unitText = unit.empty() ? "" : " " + unit;
    if (!onlyChoices) {
        const std::string range = !deviceRange.empty()
                                      ? deviceRange
                                      : std::to_string(low) + " to " + std::to_string(high);
        return (text.empty() ? range : text + " or " + range) +
               (deviceRange.empty() ? unitText : std::string());
    }
    if (openFrom >= 0)
        return text + unitText + ", or by number: " + std::to_string(low) + " to " +
               std::to_string(openFrom - 1) + " as listed, " + std::to_string(openFrom) + " to " +
               std::to_string(high) + " a custom light";
    if (!choices.empty() && choices[0].name != std::to_string(choices[0].value))
        return text + unitText + " (or " + std::to_string(low) + " to " + std::to_string(high) +
               " by position)";
    return text + unitText;
}

CSettingsTable::CSettingsTable(std::string family, std::vector<SettingDef> defs)
    : m_family(std::move(family)), m_defs(std::move(defs))
{
}

// Within each definition in table order, an exact match is tried first and the canonical form
// second; the first definition that matches either way is returned.
const SettingDef *CSettingsTable::Find(const std::string &name) const
{
    const std::string wanted = CanonicalName(name);
    for (const SettingDef &d : m_defs) {
        if (d.name == name || CanonicalName(d.name) == wanted)
            return &d;
    }
    return nullptr;
}

void CSettingsTable::PrintHelp(std::ostream &out) const
{
    out << "usage: vornelctl set " << m_family << " NAME=VALUE ... [-]\n"
        << "       vornelctl get " << m_family << "\n\n"
        << "  -  reads NAME=VALUE lines from standard input (as get prints them; lines\n"
        << "     starting with # are skipped)\n\n"
        << "settings of the " << m_family << ":\n";
    // The longest name sets the column where meanings start. The values line begins width + 4
    // columns in, which is why the wrap indent is width + 4, with lines wrapped at 79 columns.
    std::size_t width = 0;
    for (const SettingDef &d : m_defs)
        width = std::max(width, d.name.size());
    for (const SettingDef &d : m_defs) {
        out << "  " << d.name << std::string(width + 2 - d.name.size(), ' ') << d.meaning;
        if (d.kind == SettingDef::Kind::kReadOnly)
            out << " (read-only)\n";
        else
            out << "\n  " << std::string(width + 2, ' ')
                << Wrapped("values: " + d.RangeText(), width + 4, 79) << '\n';
    }
}

const std::vector<std::string> &SettingsFamilies()
{
    // These are the same four words SettingsTableOf builds tables for.
    static const std::vector<std::string> families = {"mouse", "keyboard", "mousepad", "headset"};
    return families;
}

// A table is built once per family and kept in the static map for the rest of the program. Because
// each table is owned by a unique_ptr and entries are never removed, the returned pointer stays
// valid. An unknown family returns nullptr and leaves nothing cached.
const CSettingsTable *SettingsTableOf(const std::string &family)
{
    static std::map<std::string, std::unique_ptr<CSettingsTable>> tables;
    if (const auto it = tables.find(family); it != tables.end())
        return it->second.get();
    std::vector<SettingDef> defs;
    if (family == "mouse")
        defs = MouseDefs();
    else if (family == "keyboard")
        defs = KeyboardDefs();
    else if (family == "mousepad")
        defs = MousepadDefs();
    else if (family == "headset")
        defs = HeadsetDefs();
    else
        return nullptr;
    // The map entry is created only after the family is known, so an unknown word never leaves an
    // empty slot behind.
    auto &slot = tables[family];
    slot = std::make_unique<CSettingsTable>(family, std::move(defs));
    return slot.get();
}
