// vornelctl info, get, set, keys, bind and shoot for the mouse and the
// mousepad: the device object driven as the GUI drives it, over the HID
// back-end of the run (the demo devices with --demo).

#include "cli/CliContext.h"
#include "cli/HeadsetCommands.h"
#include "device/DeviceCatalogue.h"
#include "macro/AssignmentCaption.h"
#include "macro/KeyTables.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"
#include "mouse/MouseImageFiles.h"

#include <json/json.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

bool IsMouse(const std::string &word)
{
    return word == "mouse";
}
bool IsPad(const std::string &word)
{
    return word == "mousepad";
}

std::string Hex(const std::uint8_t *bytes, std::size_t count)
{
    std::string text;
    char two[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(two, sizeof two, i == 0 ? "%02x" : " %02x", bytes[i]);
        text += two;
    }
    return text;
}

// The release number as the maker writes it: 0x0112 is 1.12.
std::string VersionText(std::uint16_t version)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x.%02x", version >> 8, version & 0xFF);
    return text;
}

std::string ColourText(int red, int green, int blue)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", red & 0xFF, green & 0xFF, blue & 0xFF);
    return text;
}

// A whole decimal (or 0x hexadecimal) number within [low, high].
std::optional<int> ParseNumber(const std::string &text, int low, int high)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used, text.rfind("0x", 0) == 0 ? 16 : 10);
    } catch (...) {
        return std::nullopt;
    }
    if (used != text.size() || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// Opens the device object's link on the family's command interface, as the
// main window does: on its cable when present, else through its receiver.
int OpenDevice(CCliContext &context, CIlvaneUSBDevice &device, int wiredType, int wirelessType,
               const std::string &word)
{
    const auto backend = context.Backend();
    if (!backend)
        return kExitDeviceFailed;
    std::vector<std::string> paths;
    if (!backend->Enumerate(paths))
        return context.DeviceError("cannot list the HID interfaces");
    std::vector<InterfaceRow> slots = catalogue::InterfaceSlots();
    int chosen = -1;
    for (const std::string &path : paths) {
        const catalogue::PathFields fields = catalogue::ReadPathFields(path);
        HidInterfaceInfo info;
        if (!catalogue::PreMatch(fields, slots) || !backend->Describe(path, info))
            continue;
        const int slot =
            catalogue::FullMatch(path, fields, info.attributes.vendorId, info.attributes.productId,
                                 info.collection.caps.usagePage, info.collection.caps.usage, slots);
        if (slot < 0 || slots[slot].role != kRolePrimary)
            continue;
        const int type = slots[slot].typeCode;
        if (type == wiredType || (type == wirelessType && chosen < 0))
            chosen = slot;
    }
    if (chosen < 0)
        return context.NoDevice("no " + word + " is connected");
    const InterfaceRow &row = slots[chosen];
    const bool wireless = row.typeCode == wirelessType && wirelessType != wiredType;
    device.ApplyCatalogueRow(catalogue::DeviceRowOfType(wiredType));
    device.SetInterfaceRow(row);
    CDeviceLink &link = device.Link();
    CHidDevice &channel = wireless ? link.WirelessChannel() : link.WiredChannel();
    if (!channel.Open(row.devicePath, true, true, true, false))
        return context.DeviceError("cannot open " + row.devicePath);
    link.SetLinkMode(wireless ? CDeviceLink::kModeWireless : CDeviceLink::kModeWired);
    link.SetOpen(true);
    return kExitOk;
}

int Failed(CCliContext &context, const std::string &what, int result)
{
    return context.DeviceError(what + " (result " + std::to_string(result) + ")");
}

// The mouse, opened with its information, key table and profile.
int OpenMouse(CCliContext &context, CIlvaneMouseDevice &mouse)
{
    const int opened = OpenDevice(context, mouse, kTypeMouse, kTypeMouseWireless, "mouse");
    if (opened != kExitOk)
        return opened;
    const int result = mouse.ReadConnectionData();
    if (result != kLinkOk)
        return Failed(context, "the mouse did not give its information and key table", result);
    mouse.LoadProfile();
    return kExitOk;
}

int OpenPad(CCliContext &context, CIlvaneMousePadDevice &pad)
{
    const int opened = OpenDevice(context, pad, kTypeMousePad, kTypeMousePad, "mousepad");
    if (opened != kExitOk)
        return opened;
    const int result = pad.ReadConnectionData();
    if (result != kLinkOk)
        return Failed(context, "the mousepad did not give its information", result);
    pad.LoadProfile();
    return kExitOk;
}

int CheckFamily(CCliContext &context, const std::vector<std::string> &args, const char *command)
{
    if (args.empty())
        return context.UsageError(std::string(command) + " needs a family: mouse or mousepad");
    if (!IsMouse(args[0]) && !IsPad(args[0]))
        return context.UsageError(std::string(command) + ": \"" + args[0] +
                                  "\" is not supported (mouse, mousepad)");
    return kExitOk;
}

void Print(CCliContext &context, const Json::Value &values)
{
    if (context.Json()) {
        context.PrintJson(values);
        return;
    }
    for (const std::string &name : values.getMemberNames())
        context.Out() << name << '=' << values[name].asString() << '\n';
}

Json::Value LightingValues(const LightInfoRecord &s)
{
    Json::Value v;
    v["effect"] = s.selectItem;
    v["brightness"] = s.light;
    v["speed"] = s.speed;
    v["color"] = ColourText(s.red, s.green, s.blue);
    return v;
}

} // namespace

int RunInfoCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (const int bad = CheckFamily(context, args, "info"); bad != kExitOk)
        return bad;
    if (args.size() != 1)
        return context.UsageError("info takes only the family");
    Json::Value v;
    if (IsMouse(args[0])) {
        CIlvaneMouseDevice mouse;
        if (const int r = OpenMouse(context, mouse); r != kExitOk)
            return r;
        const MouseInfo info = mouse.DeviceInfo();
        v["key-slots"] = info.keyCount;
        v["macro-memory"] = info.MacroCapacity();
        char sensor[8];
        std::snprintf(sensor, sizeof sensor, "%04x", info.sensorCode);
        v["sensor"] = sensor;
        v["dpi-step"] = info.dpiStep;
        v["dpi-lowest"] = info.lowestDpi;
        v["dpi-highest"] = info.PositionToDpi(info.highestPosition);
        v["dpi-positions"] = info.highestPosition + 1;
        v["firmware"] = VersionText(mouse.Link().FirmwareVersion());
        v["block"] = Hex(mouse.Info().data(), mouse.Info().size());
    } else {
        CIlvaneMousePadDevice pad;
        if (const int r = OpenPad(context, pad); r != kExitOk)
            return r;
        v["firmware"] = VersionText(pad.Link().FirmwareVersion());
        v["block"] = Hex(pad.Info().data(), pad.Info().size());
    }
    Print(context, v);
    return kExitOk;
}

int RunGetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!args.empty() && args[0] == "headset")
        return RunHeadsetGetCommand(context, args);
    if (const int bad = CheckFamily(context, args, "get"); bad != kExitOk)
        return bad;
    if (args.size() != 1)
        return context.UsageError("get takes only the family");
    Json::Value v;
    if (IsMouse(args[0])) {
        CIlvaneMouseDevice mouse;
        if (const int r = OpenMouse(context, mouse); r != kExitOk)
            return r;
        if (const int r = mouse.ReadSettingsBack(); r != kLinkOk)
            return Failed(context, "the mouse did not give its settings", r);
        v = LightingValues(mouse.LightSelection());
        const auto record = mouse.LastSettingsRecord();
        const MouseInfo info = mouse.DeviceInfo();
        v["report-rate"] = record[11];
        v["record"] = mouse.ActiveRecord();
        v["stage"] = record[12];
        for (int i = 0; i < MouseSettingsRecord::kStageCount; ++i) {
            const std::uint8_t *s = record.data() + 14 + 9 * i;
            const std::string stage = "dpi." + std::to_string(i);
            v[stage] = info.PositionToDpi(s[2] | s[3] << 8);
            v[stage + ".enabled"] = s[0];
            if (s[1] != 0)
                v[stage + ".y"] = info.PositionToDpi(s[4] | s[5] << 8);
        }
    } else {
        CIlvaneMousePadDevice pad;
        if (const int r = OpenPad(context, pad); r != kExitOk)
            return r;
        if (const int r = pad.ReadSettingsBack(); r != kLinkOk)
            return Failed(context, "the mousepad did not give its settings", r);
        v = LightingValues(pad.LightSelection());
        v["record"] = pad.ActiveRecord();
    }
    Print(context, v);
    return kExitOk;
}

namespace {

// One NAME=VALUE of set, checked before anything is changed.
struct Setting
{
    std::string name;
    int stage = -1; // dpi.N
    int value = 0;
};

std::optional<Setting> ParseSetting(const std::string &word, bool mouse, std::string &error)
{
    const auto eq = word.find('=');
    if (eq == std::string::npos) {
        error = "\"" + word + "\" is not NAME=VALUE";
        return std::nullopt;
    }
    Setting s;
    s.name = word.substr(0, eq);
    const std::string value = word.substr(eq + 1);
    std::optional<int> number;
    if (mouse && s.name.rfind("dpi.", 0) == 0) {
        const auto stage = ParseNumber(s.name.substr(4), 0, MouseSettingsRecord::kStageCount - 1);
        number = ParseNumber(value, 0, 100000);
        if (!stage) {
            error = "\"" + s.name + "\": DPI stages are dpi.0 to dpi.4";
            return std::nullopt;
        }
        s.stage = *stage;
        s.name = "dpi";
    } else if (s.name == "color") {
        if (value.size() == 6 &&
            value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            number = std::stoi(value, nullptr, 16);
    } else if (s.name == "effect") {
        number = ParseNumber(value, 0, 255);
    } else if (s.name == "brightness" || s.name == "speed" ||
               (mouse && (s.name == "stage" || s.name == "report-rate"))) {
        number = ParseNumber(value, 0, 4);
    } else {
        error = "unknown setting \"" + s.name + "\"";
        return std::nullopt;
    }
    if (!number) {
        error = "bad value \"" + value + "\" for " + s.name;
        return std::nullopt;
    }
    s.value = *number;
    return s;
}

void ApplyLighting(LightInfoRecord &light, const Setting &s)
{
    if (s.name == "effect")
        light.selectItem = static_cast<std::uint8_t>(s.value);
    else if (s.name == "brightness")
        light.light = static_cast<std::uint8_t>(s.value);
    else if (s.name == "speed")
        light.speed = static_cast<std::uint8_t>(s.value);
    else if (s.name == "color") {
        light.red = static_cast<std::uint8_t>(s.value >> 16);
        light.green = static_cast<std::uint8_t>(s.value >> 8);
        light.blue = static_cast<std::uint8_t>(s.value);
    }
}

void SetSelection(CIlvaneUSBDevice &device, const LightInfoRecord &r)
{
    device.SetLightSelection(
        r.selectItem | r.light << 8 | r.speed << 16 | std::uint32_t(r.fx) << 24,
        r.multiColor | r.red << 8 | r.green << 16 | std::uint32_t(r.blue) << 24,
        r.device[0] | r.device[1] << 8 | r.device[2] << 16 | std::uint32_t(r.zzccLedMode) << 24,
        static_cast<std::uint16_t>(r.customGroup | r.oldLedMode << 8));
}

int SetMouse(CCliContext &context, const std::vector<Setting> &settings)
{
    CIlvaneMouseDevice mouse;
    if (const int r = OpenMouse(context, mouse); r != kExitOk)
        return r;
    // The profile first takes what the mouse holds now, as after the mouse
    // reported a change; then the changes go on top.
    if (const int r = mouse.ReadSettingsBack(); r != kLinkOk)
        return Failed(context, "the mouse did not give its settings", r);
    const auto record = mouse.LastSettingsRecord();
    const MouseInfo info = mouse.DeviceInfo();
    std::vector<DpiStageRecord> stages = mouse.DpiStages();
    // Stages the profile lacks keep what the mouse holds.
    for (int i = int(stages.size()); i < MouseSettingsRecord::kStageCount; ++i) {
        const std::uint8_t *s = record.data() + 14 + 9 * i;
        stages.push_back({s[0], s[1], std::uint16_t(s[2] | s[3] << 8),
                          std::uint16_t(s[4] | s[5] << 8), s[6], s[7], s[8]});
    }
    LightInfoRecord light = mouse.LightSelection();
    MouseSystemRecord system = mouse.SystemSettings();
    int activeStage = mouse.ActiveStage();
    for (const Setting &s : settings) {
        if (s.name == "dpi") {
            const int position = info.DpiToPosition(s.value);
            stages[s.stage].x = stages[s.stage].y = static_cast<std::uint16_t>(position);
        } else if (s.name == "stage") {
            activeStage = s.value;
        } else if (s.name == "report-rate") {
            system.reportRate = static_cast<std::uint16_t>(s.value);
        } else {
            ApplyLighting(light, s);
        }
    }
    mouse.SetDpiStages(stages);
    mouse.SetActiveStage(activeStage);
    mouse.SetSystemSettings(system);
    SetSelection(mouse, light);
    const int width = record[60] | record[61] << 8;
    const int height = record[62] | record[63] << 8;
    if (const int r = mouse.WriteSettings(0, 0, {1, width, height, 0, 0}); r != kLinkOk)
        return Failed(context, "the mouse refused the settings", r);
    return kExitOk;
}

int SetPad(CCliContext &context, const std::vector<Setting> &settings)
{
    CIlvaneMousePadDevice pad;
    if (const int r = OpenPad(context, pad); r != kExitOk)
        return r;
    // Read first: the record keeps the pad's own bytes when it is written.
    if (const int r = pad.ReadSettingsBack(); r != kLinkOk)
        return Failed(context, "the mousepad did not give its settings", r);
    LightInfoRecord light = pad.LightSelection();
    for (const Setting &s : settings)
        ApplyLighting(light, s);
    SetSelection(pad, light);
    pad.SaveProfile();
    if (const int r = pad.WriteSettings(0, 0, {}); r != kLinkOk)
        return Failed(context, "the mousepad refused the settings", r);
    return kExitOk;
}

} // namespace

int RunSetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!args.empty() && args[0] == "headset")
        return RunHeadsetSetCommand(context, args);
    if (const int bad = CheckFamily(context, args, "set"); bad != kExitOk)
        return bad;
    if (args.size() < 2)
        return context.UsageError("set needs at least one NAME=VALUE");
    const bool mouse = IsMouse(args[0]);
    std::vector<Setting> settings;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string error;
        const auto s = ParseSetting(args[i], mouse, error);
        if (!s)
            return context.UsageError("set " + args[0] + ": " + error);
        settings.push_back(*s);
    }
    return mouse ? SetMouse(context, settings) : SetPad(context, settings);
}

namespace {

std::string AssignmentText(const KeyAssignment &a)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%02x,0x%02x,0x%02x", a.type, a.param1, a.param2);
    return text;
}

std::string InfoText(const std::optional<KeyInfoText> &text)
{
    return text ? assignment::CaptionText(*text) : std::string();
}

// A name key of a button function or a key, or TYPE,P1,P2.
std::optional<KeyAssignment> ParseAssignment(const std::string &text, int position,
                                             const KeyListEntry &key)
{
    KeyAssignment a;
    a.keyIndex = static_cast<std::uint16_t>(position);
    if (text == "default")
        return key.defaultAssignment;
    for (const MousePagePosition &p : CMouseKeyTable::PagePositions()) {
        if (text == p.nameKey) {
            a.type = p.type;
            a.param1 = p.param1;
            a.param2 = p.param2;
            return a;
        }
    }
    const int keyboard = keytables::FindKeyByNameKey(text);
    if (keyboard >= 0) {
        const KeyTableEntry &e = keytables::KeyboardKeys()[keyboard];
        a.type = e.type;
        a.param1 = e.param1;
        a.param2 = e.param2;
        return a;
    }
    std::istringstream parts(text);
    std::string part;
    int values[3];
    int n = 0;
    while (std::getline(parts, part, ',')) {
        const auto v = ParseNumber(part, 0, 255);
        if (!v || n == 3)
            return std::nullopt;
        values[n++] = *v;
    }
    if (n != 3)
        return std::nullopt;
    a.type = static_cast<std::uint8_t>(values[0]);
    a.param1 = static_cast<std::uint8_t>(values[1]);
    a.param2 = static_cast<std::uint8_t>(values[2]);
    return a;
}

} // namespace

int RunKeysCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 1 || !IsMouse(args[0]))
        return context.UsageError("keys takes one family: mouse (the mousepad has no keys)");
    CIlvaneMouseDevice mouse;
    if (const int r = OpenMouse(context, mouse); r != kExitOk)
        return r;
    const std::vector<KeyListEntry> keys = mouse.KeyList();
    const std::vector<std::string> macros = mouse.MacroNames();
    const CMouseKeyTable table = mouse.KeyTable();
    Json::Value list(Json::arrayValue);
    for (int j = 0; j < CMouseKeyTable::kPositionCount; ++j) {
        Json::Value row;
        row["position"] = j;
        row["name"] = CMouseKeyTable::PagePositions()[j].nameKey;
        const int slot = table.SlotOf(j);
        row["slot"] = slot == CMouseKeyTable::kUnbound ? Json::Value() : Json::Value(slot);
        if (j < int(keys.size())) {
            row["assignment"] = AssignmentText(keys[j].current);
            row["text"] = InfoText(assignment::Caption(keys[j].current, macros));
        }
        list.append(row);
    }
    if (context.Json()) {
        context.PrintJson(list);
        return kExitOk;
    }
    for (const Json::Value &row : list) {
        context.Out() << row["position"].asInt() << "  " << row["name"].asString() << "  "
                      << (row["slot"].isNull() ? "unbound" : "slot " + row["slot"].asString())
                      << "  " << row["assignment"].asString() << "  " << row["text"].asString()
                      << '\n';
    }
    return kExitOk;
}

int RunBindCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 3 || !IsMouse(args[0]))
        return context.UsageError("bind takes: mouse POSITION NAME-KEY|TYPE,P1,P2");
    const auto position = ParseNumber(args[1], 0, CMouseKeyTable::kPositionCount - 1);
    if (!position)
        return context.UsageError("bind: positions are 0 to 10");
    CIlvaneMouseDevice mouse;
    if (const int r = OpenMouse(context, mouse); r != kExitOk)
        return r;
    const std::vector<KeyListEntry> keys = mouse.KeyList();
    if (*position >= int(keys.size()))
        return context.DeviceError("the profile has no key list entry for position " + args[1]);
    const auto assignment = ParseAssignment(args[2], *position, keys[*position]);
    if (!assignment)
        return context.UsageError("bind: \"" + args[2] +
                                  "\" is neither a known name key nor TYPE,P1,P2");
    const bool macro = assignment->type == 0x70 || assignment->type == 0x71;
    if (macro && assignment->param1 >= mouse.MacroNames().size())
        return context.UsageError("bind: there is no macro " + std::to_string(assignment->param1));
    std::vector<KeyListEntry> changed = keys;
    changed[*position].current = *assignment;
    if (mouse.KeyTable().SlotOf(*position) == CMouseKeyTable::kUnbound)
        context.Err() << "vornelctl: position " << *position
                      << " has no button on this mouse; saved in the profile only\n";
    int macros = 0;
    if (const int r = mouse.ApplyKeyList(changed, &macros); r != kLinkOk)
        return Failed(context, "the mouse refused the key table", r);
    if (macros > 0)
        return context.DeviceError("the macros are longer than the mouse's macro memory; the "
                                   "key table is written but no macro was sent (result " +
                                   std::to_string(macros) + ")");
    if (macros != 0)
        return Failed(context, "the mouse refused the macros", macros);
    return kExitOk;
}

int RunShootCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 2 || !IsMouse(args[0]) || args[1] != "send")
        return context.UsageError("shoot takes: mouse send");
    CIlvaneMouseDevice mouse;
    if (const int r = OpenMouse(context, mouse); r != kExitOk)
        return r;
    const int r = mouse.WriteShootPatterns();
    if (r == mouseimages::kShootFilesUnusable)
        return context.DeviceError("the shooting patterns in " + mouse.UserDataFolder().string() +
                                   " are missing or damaged: ShootData_0.Shoot to "
                                   "ShootData_3.Shoot must hold 180 events each (result -2)");
    if (r != kLinkOk)
        return Failed(context, "the mouse refused the shooting patterns", r);
    return kExitOk;
}
