// vornelctl info, get, set, keys, bind, colors and paint for the keyboard:
// the keyboard's device object driven as the GUI drives it, over the HID
// back-end of the run (the demo keyboard with --demo). The shared commands
// hand every other family on to the mouse and mousepad commands.

#include "cli/CliContext.h"
#include "cli/CliTexts.h"
#include "cli/FamilyDevice.h"
#include "cli/SettingsIo.h"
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

// Only an exact first word "keyboard" selects the keyboard code; any other family, or no arguments
// at all, goes to the mouse and mousepad commands.
bool IsKeyboard(const std::vector<std::string> &args)
{
    return !args.empty() && args[0] == "keyboard";
}

std::optional<KeyColour> ParseColour(const std::string &text)
{
    // Exactly six hex digits are required, so signs, prefixes and spaces are refused before stoi
    // and the value fits in 24 bits. Example: "ff8000" is 0xFF8000, giving red 0xFF, green 0x80
    // and blue 0x00.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(text, nullptr, 16);
    return KeyColour{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value)};
}

// The keyboard, opened with its tables read back and its profile loaded.
int OpenKeyboard(CCliContext &context, CIlvaneKeyboardDevice &keyboard)
{
    // Either the wired or the wireless keyboard type is accepted.
    const int opened =
        OpenFamilyDevice(context, keyboard, kTypeKeyboard, kTypeKeyboardWireless, "keyboard");
    if (opened != kExitOk)
        return opened;
    // Every keyboard command passes through here before it touches the device. Both the connection
    // data from ReadConnectionData and the profile must be read, or the command fails with the
    // status Failed gives.
    const int result =
        ReadConnectionAndProfile(keyboard, [&] { return keyboard.ReadConnectionData(); });
    if (result != kLinkOk)
        return Failed(context, "the keyboard did not give its information and key tables", result);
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
    // The info block counts macro memory in units of 128, e.g. 32 units are shown as 4096.
    v["macro-memory"] = keyboard.Info()[CKeyboardCommandSet::kInfoMacroUnits] * 128;
    v["firmware"] = VersionText(keyboard.Link().FirmwareVersion());
    // The whole info block is also printed as hex, beside the fields taken from it.
    v["block"] = HexBytes(keyboard.Info().data(), keyboard.Info().size());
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
    // The settings must be read back first, because LightSelection and LastSettingsRecord hold
    // what that read returned.
    if (const int r = keyboard.ReadSettingsBack(); r != kLinkOk)
        return Failed(context, "the keyboard did not give its settings", r);
    const LightInfoRecord s = keyboard.LightSelection();
    const KeyboardSettingsRecord record = keyboard.LastSettingsRecord();
    CSettingValues v;
    v.Set("effect", s.selectItem);
    v.SetInfo("mode-code", record.modeCode);
    v.Set("brightness", s.light);
    v.Set("speed", s.speed);
    // The colour is packed as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456, the same
    // form set splits again.
    v.Set("color", s.red << 16 | s.green << 8 | s.blue);
    v.Set("direction", s.fx);
    v.Set("multicolor", s.multiColor);
    v.Set("custom-group", s.customGroup);
    v.Set("six-key", record.sixKey);
    v.Set("w-lock", record.wLock);
    v.Set("win-lock", record.winLock);
    v.Set("report-rate", record.pollingRate);
    v.SetInfo("record", keyboard.ActiveRecord());
    // Printing through the keyboard's settings table gives the NAME=VALUE lines that set takes
    // back.
    PrintSettings(context, *SettingsTableOf("keyboard"), v);
    return kExitOk;
}

int KeyboardSet(CCliContext &context, const std::vector<std::string> &args)
{
    const CSettingsTable &table = *SettingsTableOf("keyboard");
    std::vector<SettingChange> settings;
    // The arguments are turned into changes before the device is opened. With no changes the
    // command ends here with success and never opens the keyboard.
    if (const int bad = ReadSettingChanges(context, args, settings);
        bad != kExitOk || settings.empty())
        return bad;
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    // The effect is checked against the keyboard's own light lists, so an effect outside them is
    // refused before anything is written.
    for (const SettingChange &change : settings) {
        if (change.def->name == "effect")
            if (const int bad =
                    CheckEffect(context, "keyboard", keyboard.LightLists(), change.value);
                bad != kExitOk)
                return bad;
    }
    // Start from what the keyboard holds now, so only what was asked
    // changes; the polling rate byte is not read into the profile.
    if (const int r = keyboard.ReadSettingsBack(); r != kLinkOk)
        return Failed(context, "the keyboard did not give its settings", r);
    LightInfoRecord light = keyboard.LightSelection();
    KeyboardSystemRecord system = keyboard.SystemSettings();
    system.pollingRate = keyboard.LastSettingsRecord().pollingRate;
    // Each change overwrites one field, and names not matched here leave the records as read.
    // Values are cut to their low byte, except color, whose 24 bits are split below.
    for (const SettingChange &change : settings) {
        const std::string &name = change.def->name;
        const int value = change.value;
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
            // E.g. 0xFF8000 splits into red 0xFF, green 0x80 and blue 0x00 (byte holds the low 8
            // bits).
            light.red = static_cast<std::uint8_t>(value >> 16);
            light.green = static_cast<std::uint8_t>(value >> 8);
            light.blue = byte;
        } else if (name == "six-key")
            system.key6Flag = byte;
        else if (name == "win-lock")
            system.winFlag = byte;
        else if (name == "w-lock")
            system.wFlag = byte;
        else if (name == "report-rate")
            system.pollingRate = byte;
    }
    // Both records are staged first and then go out in one settings-record write. Changes are
    // reported only after the keyboard accepted that write.
    keyboard.SetLightInfo(light);
    keyboard.SetSystemSettings(system);
    if (const int r = keyboard.WriteSettingsRecord(); r != kLinkOk)
        return Failed(context, "the keyboard refused the settings record", r);
    ReportChanges(context, table, settings);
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
    const std::vector<KeyListEntry> keys = keyboard.KeyList();
    Json::Value list(Json::arrayValue);
    // One row per key tooltip, in the keyboard's order; the JSON and the text output are both made
    // from these rows.
    for (const KeyTooltip &tip : keyboard.KeyTooltips()) {
        Json::Value row;
        row["position"] = tip.position;
        row["name"] = HumanCaption(tip.title);
        const int slot = binding.slot[tip.position];
        // A position the keyboard has no slot for shows as null in JSON and as "unbound" in text.
        row["slot"] = slot == kUnbound ? Json::Value() : Json::Value(slot);
        const auto at = static_cast<std::size_t>(tip.position);
        // A position beyond the key list counts as type 0, which is not a macro type, so its
        // assignment caption is made readable.
        const std::uint8_t type = at < keys.size() ? keys[at].current.type : 0;
        const bool macro = type == 0x70 || type == 0x71; // macro names stay as they are
        row["assignment"] = macro ? tip.assignment : HumanCaption(tip.assignment);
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
    // "default" restores the key's default assignment from the key list; any other text is parsed
    // by ParseKeyOrTriple, starting from an empty assignment.
    if (text == "default")
        return key.defaultAssignment;
    return ParseKeyOrTriple(text, KeyAssignment{});
}

int KeyboardBind(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 3)
        return context.UsageError("bind takes: keyboard POSITION NAME-KEY|TYPE,P1,P2");
    // The position is checked before the device is opened. The assignment is parsed only after
    // opening, because "default" needs the keyboard's key list.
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
    // A macro assignment's first parameter indexes the keyboard's macro names, so it must be below
    // their count.
    if (macro && assignment->param1 >= keyboard.MacroNames().size())
        return context.UsageError("bind: there is no macro " + std::to_string(assignment->param1));
    // A position without a slot is still assigned and kept in the profile; this gives a warning,
    // not an error.
    if (keyboard.Binding().slot[*position] == kUnbound)
        context.Err() << "vornelctl: position " << *position
                      << " has no key on this keyboard; saved in the profile only\n";
    keyboard.SetKeyAssignment(*position, *assignment);
    // The macros in use are written before the key table, because the table depends on whether
    // they arrived. When used macros failed, delivered is false and the macro keys are written
    // with their own functions.
    const std::vector<int> used = keyboard.GetUsedMacros();
    const int macros = keyboard.WriteMacros(used);
    const bool delivered = macros == 0 || used.empty();
    if (const int r = keyboard.WriteKeyTableFor(keyboard.KeyList(), delivered); r != kLinkOk)
        return Failed(context, "the keyboard refused the key table", r);
    // The key table has been written in either case. A positive macro result means the macros did
    // not fit; any other non-zero result is a refusal. Both are reported only after the table went
    // out.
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
    // Exactly keyboard GROUP is accepted, with GROUP from 0 to 9; a wrong count or group is a
    // usage error before the device is opened.
    const auto group = args.size() == 2 ? ParseNumber(args[1], 0, 9) : std::nullopt;
    if (!group)
        return context.UsageError("colors takes: keyboard GROUP (0 to 9)");
    CIlvaneKeyboardDevice keyboard;
    if (const int r = OpenKeyboard(context, keyboard); r != kExitOk)
        return r;
    // Holds one colour per key position; positions the keyboard has no light for are skipped when
    // printing.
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
    // All pairs are parsed before the device is opened, so one bad pair means nothing is written.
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
    // The group is read first so that positions not named keep their colours: paint keyboard 2
    // 17=ff0000 changes only position 17 of group 2.
    if (const int r = keyboard.ReadGroup(*group, colours); r != kLinkOk)
        return Failed(context, "the keyboard did not give colour group " + args[1], r);
    const KeyboardBinding binding = keyboard.Binding();
    for (const auto &[position, colour] : paints) {
        // A position without a light still gets its colour in the group, with only a warning. A
        // position named twice keeps its last colour.
        if (binding.led[position] == kUnbound)
            context.Err() << "vornelctl: position " << position
                          << " has no light on this keyboard\n";
        colours[position] = colour;
    }
    // The whole group, painted and unpainted positions alike, is written back in one call.
    if (const int r = keyboard.WriteGroup(*group, colours); r != kLinkOk)
        return Failed(context, "the keyboard refused colour group " + args[1], r);
    return kExitOk;
}

} // namespace

int RunFamilyInfoCommand(CCliContext &context, const std::vector<std::string> &args)
{
    // The first argument alone decides the route; each handler checks the rest of the arguments
    // itself.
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
    // colors and paint exist only for the keyboard; any other family word is a usage error.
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
