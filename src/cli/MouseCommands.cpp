// vornelctl info, get and set for the mouse and the
// mousepad: the device object driven as the GUI drives it, over the HID
// back-end of the run (the demo devices with --demo).

#include "cli/CliContext.h"
#include "cli/FamilyDevice.h"
#include "cli/HeadsetCommands.h"
#include "cli/MouseFamily.h"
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

bool IsMouse(const std::string &word)
{
    return word == "mouse";
}
bool IsPad(const std::string &word)
{
    return word == "mousepad";
}

int OpenMouse(CCliContext &context, CIlvaneMouseDevice &mouse)
{
    const int opened = OpenFamilyDevice(context, mouse, kTypeMouse, kTypeMouseWireless, "mouse");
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
    const int opened = OpenFamilyDevice(context, pad, kTypeMousePad, kTypeMousePad, "mousepad");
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

namespace {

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
