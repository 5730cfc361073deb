// vornelctl info, get, set, keys, bind, colors and paint for the keyboard:
// the keyboard's device object driven as the GUI drives it, over the HID
// back-end of the run (the demo keyboard with --demo). The shared commands
// hand every other family on to the mouse and mousepad commands.

#include "cli/CliContext.h"
#include "cli/FamilyDevice.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "keyboard/KeyboardKeyNames.h"
#include "macro/KeyTables.h"

#include <json/json.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <sstream>

// The mouse and mousepad commands (MouseCommands.cpp).
int RunInfoCommand(CCliContext &context, const std::vector<std::string> &args);
int RunGetCommand(CCliContext &context, const std::vector<std::string> &args);
int RunSetCommand(CCliContext &context, const std::vector<std::string> &args);
int RunKeysCommand(CCliContext &context, const std::vector<std::string> &args);
int RunBindCommand(CCliContext &context, const std::vector<std::string> &args);

namespace {

bool IsKeyboard(const std::vector<std::string> &args)
{
    return !args.empty() && args[0] == "keyboard";
}

std::optional<KeyColour> ParseColour(const std::string &text)
{
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(text, nullptr, 16);
    return KeyColour{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value)};
}

std::string Hex(const std::uint8_t *bytes, std::size_t count)
{
    std::string text;
    char pair[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// The keyboard, opened with its tables read back and its profile loaded.
int OpenKeyboard(CCliContext &context, CIlvaneKeyboardDevice &keyboard)
{
    const int opened =
        OpenFamilyDevice(context, keyboard, kTypeKeyboard, kTypeKeyboardWireless, "keyboard");
    if (opened != kExitOk)
        return opened;
    const int result = keyboard.ReadConnectionData();
    if (result != kLinkOk)
        return Failed(context, "the keyboard did not give its information and key tables", result);
    keyboard.LoadProfile();
    return kExitOk;
}

int KeyboardInfo(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 1)
        return context.UsageError("info takes only the family");
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    Json::Value v;
    v["key-slots"] = keyboard.DeviceKeyCount();
    v["macro-memory"] = keyboard.Info()[CKeyboardCommandSet::kInfoMacroUnits] * 128;
    v["firmware"] = VersionText(keyboard.Link().FirmwareVersion());
    v["block"] = Hex(keyboard.Info().data(), keyboard.Info().size());
    Print(context, v);
    return kExitOk;
}

int KeyboardGet(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 1)
        return context.UsageError("get takes only the family");
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    if (const int r = keyboard.ReadSettingsBack(); r != kLinkOk)
        return Failed(context, "the keyboard did not give its settings", r);
    const LightInfoRecord s = keyboard.LightSelection();
    const KeyboardSettingsRecord record = keyboard.LastSettingsRecord();
    Json::Value v;
    v["effect"] = s.selectItem;
    v["mode-code"] = record.modeCode;
    v["brightness"] = s.light;
    v["speed"] = s.speed;
    v["color"] = ColourText(s.red, s.green, s.blue);
    v["direction"] = s.fx;
    v["multicolor"] = s.multiColor;
    v["custom-group"] = s.customGroup;
    v["six-key"] = record.sixKey;
    v["w-lock"] = record.wLock;
    v["win-lock"] = record.winLock;
    v["polling-rate"] = record.pollingRate;
    v["record"] = keyboard.ActiveRecord();
    Print(context, v);
    return kExitOk;
}

int KeyboardSet(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return context.UsageError("set takes: keyboard NAME=VALUE ...");
    struct Limit
    {
        const char *name;
        int high;
    };
    static constexpr Limit kLimits[] = {{"effect", 255},    {"brightness", 4}, {"speed", 4},
                                        {"direction", 1},   {"six-key", 1},    {"win-lock", 1},
                                        {"w-lock", 1},      {"multicolor", 1}, {"polling-rate", 3},
                                        {"custom-group", 9}};
    std::vector<std::pair<std::string, int>> settings;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        if (eq == std::string::npos)
            return context.UsageError("\"" + args[i] + "\" is not NAME=VALUE");
        const std::string name = args[i].substr(0, eq);
        const std::string value = args[i].substr(eq + 1);
        std::optional<int> number;
        if (name == "color") {
            if (const auto c = ParseColour(value))
                number = c->red << 16 | c->green << 8 | c->blue;
        } else {
            const Limit *limit = nullptr;
            for (const Limit &l : kLimits)
                if (name == l.name)
                    limit = &l;
            if (limit == nullptr)
                return context.UsageError("unknown setting \"" + name + "\"");
            number = ParseNumber(value, 0, limit->high);
        }
        if (!number)
            return context.UsageError("bad value \"" + value + "\" for " + name);
        settings.emplace_back(name, *number);
    }
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    LightInfoRecord light = keyboard.LightSelection();
    KeyboardSystemRecord system = keyboard.SystemSettings();
    for (const auto &[name, value] : settings) {
        const auto byte = static_cast<std::uint8_t>(value);
        if (name == "effect")
            light.selectItem = byte;
        else if (name == "brightness")
            light.light = byte;
        else if (name == "speed")
            light.speed = byte;
        else if (name == "direction")
            light.fx = byte;
        else if (name == "multicolor")
            light.multiColor = byte;
        else if (name == "custom-group")
            light.customGroup = byte;
        else if (name == "color") {
            light.red = static_cast<std::uint8_t>(value >> 16);
            light.green = static_cast<std::uint8_t>(value >> 8);
            light.blue = byte;
        } else if (name == "six-key")
            system.key6Flag = byte;
        else if (name == "win-lock")
            system.winFlag = byte;
        else if (name == "w-lock")
            system.wFlag = byte;
        else if (name == "polling-rate")
            system.pollingRate = byte;
    }
    keyboard.SetLightInfo(light);
    keyboard.SetSystemSettings(system);
    if (const int r = keyboard.WriteSettingsRecord(); r != kLinkOk)
        return Failed(context, "the keyboard refused the settings record", r);
    return kExitOk;
}

int KeyboardKeys(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 1)
        return context.UsageError("keys takes only the family");
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    const KeyboardBinding binding = keyboard.Binding();
    Json::Value list(Json::arrayValue);
    for (const KeyTooltip &tip : keyboard.KeyTooltips()) {
        Json::Value row;
        row["position"] = tip.position;
        row["name"] = tip.title;
        const int slot = binding.slot[tip.position];
        row["slot"] = slot == kUnbound ? Json::Value() : Json::Value(slot);
        row["assignment"] = tip.assignment;
        list.append(row);
    }
    if (context.Json()) {
        context.PrintJson(list);
        return kExitOk;
    }
    for (const Json::Value &row : list)
        context.Out() << row["position"].asInt() << "  " << row["name"].asString() << "  "
                      << (row["slot"].isNull() ? "unbound" : "slot " + row["slot"].asString())
                      << "  " << row["assignment"].asString() << '\n';
    return kExitOk;
}

// A name key of a key, "default", or TYPE,P1,P2.
std::optional<KeyAssignment> ParseAssignment(const std::string &text, const KeyListEntry &key)
{
    if (text == "default")
        return key.defaultAssignment;
    return ParseKeyOrTriple(text, KeyAssignment{});
}

int KeyboardBind(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 3)
        return context.UsageError("bind takes: keyboard POSITION NAME-KEY|TYPE,P1,P2");
    const auto position = ParseNumber(args[1], 0, kLastKeyPosition);
    if (!position || !PositionHoldsKey(*position))
        return context.UsageError("bind: keyboard positions are 0 to 125, 104 holds no key");
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    const std::vector<KeyListEntry> keys = keyboard.KeyList();
    const auto assignment = ParseAssignment(args[2], keys[*position]);
    if (!assignment)
        return context.UsageError("bind: \"" + args[2] +
                                  "\" is neither a known name key nor TYPE,P1,P2");
    const bool macro = assignment->type == 0x70 || assignment->type == 0x71;
    if (macro && assignment->param1 >= keyboard.MacroNames().size())
        return context.UsageError("bind: there is no macro " + std::to_string(assignment->param1));
    if (keyboard.Binding().slot[*position] == kUnbound)
        context.Err() << "vornelctl: position " << *position
                      << " has no key on this keyboard; saved in the profile only\n";
    keyboard.SetKeyAssignment(*position, *assignment);
    const std::vector<int> used = keyboard.GetUsedMacros();
    const int macros = keyboard.WriteMacros(used);
    const bool delivered = macros == 0 || used.empty();
    if (const int r = keyboard.WriteKeyTableFor(keyboard.KeyList(), delivered); r != kLinkOk)
        return Failed(context, "the keyboard refused the key table", r);
    if (macros > 0)
        return context.DeviceError("the macros are longer than the keyboard's macro memory; the "
                                   "macro keys were written with their own functions (result " +
                                   std::to_string(macros) + ")");
    if (macros != 0)
        return Failed(context,
                      "the keyboard refused the macros; the macro keys were written "
                      "with their own functions",
                      macros);
    return kExitOk;
}

int KeyboardColours(CCliContext &context, const std::vector<std::string> &args)
{
    const auto group = args.size() == 2 ? ParseNumber(args[1], 0, 9) : std::nullopt;
    if (!group)
        return context.UsageError("colors takes: keyboard GROUP (0 to 9)");
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    std::array<KeyColour, kKeyPositionCount> colours{};
    if (const int r = keyboard.ReadGroup(*group, colours); r != kLinkOk)
        return Failed(context, "the keyboard did not give colour group " + args[1], r);
    const KeyboardBinding binding = keyboard.Binding();
    Json::Value v;
    for (int p = 0; p < kKeyPositionCount; ++p) {
        if (binding.led[p] != kUnbound)
            v[std::to_string(p)] = ColourText(colours[p].red, colours[p].green, colours[p].blue);
    }
    if (context.Json()) {
        context.PrintJson(v);
        return kExitOk;
    }
    for (int p = 0; p < kKeyPositionCount; ++p) {
        if (binding.led[p] != kUnbound)
            context.Out() << p << '=' << v[std::to_string(p)].asString() << '\n';
    }
    return kExitOk;
}

int KeyboardPaint(CCliContext &context, const std::vector<std::string> &args)
{
    const auto group = args.size() >= 3 ? ParseNumber(args[1], 0, 9) : std::nullopt;
    if (!group)
        return context.UsageError("paint takes: keyboard GROUP POSITION=RRGGBB ...");
    std::vector<std::pair<int, KeyColour>> paints;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const auto eq = args[i].find('=');
        const auto position = eq == std::string::npos
                                  ? std::nullopt
                                  : ParseNumber(args[i].substr(0, eq), 0, kLastKeyPosition);
        const auto colour =
            eq == std::string::npos ? std::nullopt : ParseColour(args[i].substr(eq + 1));
        if (!position || !colour)
            return context.UsageError("paint: \"" + args[i] + "\" is not POSITION=RRGGBB");
        paints.emplace_back(*position, *colour);
    }
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    std::array<KeyColour, kKeyPositionCount> colours{};
    if (const int r = keyboard.ReadGroup(*group, colours); r != kLinkOk)
        return Failed(context, "the keyboard did not give colour group " + args[1], r);
    const KeyboardBinding binding = keyboard.Binding();
    for (const auto &[position, colour] : paints) {
        if (binding.led[position] == kUnbound)
            context.Err() << "vornelctl: position " << position
                          << " has no light on this keyboard\n";
        colours[position] = colour;
    }
    if (const int r = keyboard.WriteGroup(*group, colours); r != kLinkOk)
        return Failed(context, "the keyboard refused colour group " + args[1], r);
    return kExitOk;
}

} // namespace

int RunFamilyInfoCommand(CCliContext &context, const std::vector<std::string> &args)
{
    return IsKeyboard(args) ? KeyboardInfo(context, args) : RunInfoCommand(context, args);
}

int RunFamilyGetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    return IsKeyboard(args) ? KeyboardGet(context, args) : RunGetCommand(context, args);
}

int RunFamilySetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    return IsKeyboard(args) ? KeyboardSet(context, args) : RunSetCommand(context, args);
}

int RunFamilyKeysCommand(CCliContext &context, const std::vector<std::string> &args)
{
    return IsKeyboard(args) ? KeyboardKeys(context, args) : RunKeysCommand(context, args);
}

int RunFamilyBindCommand(CCliContext &context, const std::vector<std::string> &args)
{
    return IsKeyboard(args) ? KeyboardBind(context, args) : RunBindCommand(context, args);
}

int RunColorsCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!IsKeyboard(args))
        return context.UsageError("colors takes: keyboard GROUP");
    return KeyboardColours(context, args);
}

int RunPaintCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!IsKeyboard(args))
        return context.UsageError("paint takes: keyboard GROUP POSITION=RRGGBB ...");
    return KeyboardPaint(context, args);
}
