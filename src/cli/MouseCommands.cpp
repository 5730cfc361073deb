// vornelctl info, get and set for the mouse and the
// mousepad: the device object driven as the GUI drives it, over the HID
// back-end of the run (the demo devices with --demo).

#include "cli/CliContext.h"
#include "cli/FamilyDevice.h"
#include "cli/HeadsetCommands.h"
#include "cli/MouseFamily.h"
#include "cli/SettingsIo.h"
#include "device/DeviceCatalogue.h"
#include "macro/AssignmentCaption.h"
#include "macro/KeyTables.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"
#include "mouse/MouseImageFiles.h"

#include <json/json.h>

#include <algorithm>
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

// Opens the wired or the wireless mouse type, then reads connection data and the profile. A link
// failure becomes an exit code through Failed.
int OpenMouse(CCliContext &context, CIlvaneMouseDevice &mouse)
{
    const int opened = OpenFamilyDevice(context, mouse, kTypeMouse, kTypeMouseWireless, "mouse");
    if (opened != kExitOk)
        return opened;
    const int result = ReadConnectionAndProfile(mouse, [&] { return mouse.ReadConnectionData(); });
    if (result != kLinkOk)
        return Failed(context, "the mouse did not give its information and key table", result);
    return kExitOk;
}

int OpenPad(CCliContext &context, CIlvaneMousePadDevice &pad)
{
    // The mousepad has one type, so it is passed for both the wired and the wireless slot.
    const int opened = OpenFamilyDevice(context, pad, kTypeMousePad, kTypeMousePad, "mousepad");
    if (opened != kExitOk)
        return opened;
    const int result = ReadConnectionAndProfile(pad, [&] { return pad.ReadConnectionData(); });
    if (result != kLinkOk)
        return Failed(context, "the mousepad did not give its information", result);
    return kExitOk;
}

// Accepts only mouse and mousepad. Get and set send headset elsewhere before this check; info does
// not.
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

// Color is packed as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456.
void LightingValues(const LightInfoRecord &s, CSettingValues &v)
{
    v.Set("effect", s.selectItem);
    v.Set("brightness", s.light);
    v.Set("speed", s.speed);
    v.Set("color", s.red << 16 | s.green << 8 | s.blue);
}

} // namespace

int RunInfoCommand(CCliContext &context, const std::vector<std::string> &args)
{
    // The family is checked before the argument count, so a bad family is reported first.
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
        // Four hex digits with a terminating null fit in 8 bytes; a wider code would be cut short
        // by snprintf.
        std::snprintf(sensor, sizeof sensor, "%04x", info.sensorCode);
        v["sensor"] = sensor;
        v["dpi-step"] = info.dpiStep;
        v["dpi-lowest"] = info.lowestDpi;
        v["dpi-highest"] = info.PositionToDpi(info.highestPosition);
        // Positions start at 0, so the count is the highest position plus 1.
        v["dpi-positions"] = info.highestPosition + 1;
        v["firmware"] = VersionText(mouse.Link().FirmwareVersion());
        v["block"] = HexBytes(mouse.Info().data(), mouse.Info().size());
    } else {
        CIlvaneMousePadDevice pad;
        if (const int r = OpenPad(context, pad); r != kExitOk)
            return r;
        v["firmware"] = VersionText(pad.Link().FirmwareVersion());
        v["block"] = HexBytes(pad.Info().data(), pad.Info().size());
    }
    Print(context, v);
    return kExitOk;
}

int RunGetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    // Headset requests go to their own handler before the mouse/mousepad family check.
    if (!args.empty() && args[0] == "headset")
        return RunHeadsetGetCommand(context, args);
    if (const int bad = CheckFamily(context, args, "get"); bad != kExitOk)
        return bad;
    if (args.size() != 1)
        return context.UsageError("get takes only the family");
    CSettingValues v;
    if (IsMouse(args[0])) {
        CIlvaneMouseDevice mouse;
        if (const int r = OpenMouse(context, mouse); r != kExitOk)
            return r;
        // LightSelection and LastSettingsRecord are read only after this read-back succeeds.
        if (const int r = mouse.ReadSettingsBack(); r != kLinkOk)
            return Failed(context, "the mouse did not give its settings", r);
        LightingValues(mouse.LightSelection(), v);
        const auto record = mouse.LastSettingsRecord();
        const MouseInfo info = mouse.DeviceInfo();
        // Byte 11 of the record holds the report rate and byte 12 the active stage.
        v.Set("report-rate", record[11]);
        v.SetInfo("record", mouse.ActiveRecord());
        v.Set("stage", record[12]);
        for (int i = 0; i < MouseSettingsRecord::kStageCount; ++i) {
            // Each stage takes 9 bytes from byte 14 on: 0 enabled, 1 separate X/Y, 2-3 X position,
            // 4-5 Y position, low byte first. Stage 2 starts at byte 32.
            const std::uint8_t *s = record.data() + 14 + 9 * i;
            const std::string stage = "dpi." + std::to_string(i);
            v.Set(stage, info.PositionToDpi(s[2] | s[3] << 8));
            v.Set(stage + ".enabled", s[0]);
            // A Y resolution is shown only for stages that keep X and Y apart.
            if (s[1] != 0)
                v.Set(stage + ".y", info.PositionToDpi(s[4] | s[5] << 8));
        }
    } else {
        CIlvaneMousePadDevice pad;
        if (const int r = OpenPad(context, pad); r != kExitOk)
            return r;
        if (const int r = pad.ReadSettingsBack(); r != kLinkOk)
            return Failed(context, "the mousepad did not give its settings", r);
        LightingValues(pad.LightSelection(), v);
        v.SetInfo("record", pad.ActiveRecord());
    }
    // Both accepted families have a settings table, which is dereferenced here.
    PrintSettings(context, *SettingsTableOf(args[0]), v);
    return kExitOk;
}

namespace {

// Only the four lighting names change the record; values are cut to their low byte.
void ApplyLighting(LightInfoRecord &light, const SettingChange &s)
{
    const std::string &name = s.def->name;
    if (name == "effect")
        light.selectItem = static_cast<std::uint8_t>(s.value);
    else if (name == "brightness")
        light.light = static_cast<std::uint8_t>(s.value);
    else if (name == "speed")
        light.speed = static_cast<std::uint8_t>(s.value);
    else if (name == "color") {
        // 0x123456 splits into red 0x12, green 0x34 and blue 0x56.
        light.red = static_cast<std::uint8_t>(s.value >> 16);
        light.green = static_cast<std::uint8_t>(s.value >> 8);
        light.blue = static_cast<std::uint8_t>(s.value);
    }
}

void SetSelection(CIlvaneUSBDevice &device, const LightInfoRecord &r)
{
    // Packs the record into three 32-bit words and one 16-bit word, lowest byte first. For
    // example, selectItem sits in bits 0-7 and fx in bits 24-31 of the first word.
    device.SetLightSelection(
        r.selectItem | r.light << 8 | r.speed << 16 | std::uint32_t(r.fx) << 24,
        r.multiColor | r.red << 8 | r.green << 16 | std::uint32_t(r.blue) << 24,
        r.device[0] | r.device[1] << 8 | r.device[2] << 16 | std::uint32_t(r.zzccLedMode) << 24,
        static_cast<std::uint16_t>(r.customGroup | r.oldLedMode << 8));
}

// A resolution the mouse can take: within its range and on its steps (a
// two-range sensor takes larger steps above its first range).
bool CheckDpi(CCliContext &context, const MouseInfo &info, const SettingChange &s, int &exitCode)
{
    const int lowest = info.lowestDpi;
    const int highest = info.PositionToDpi(info.highestPosition);
    // A value is accepted when it lies within the range and survives a round trip through a
    // position unchanged; a value between steps comes back different and is rejected.
    if (s.value >= lowest && s.value <= highest &&
        info.PositionToDpi(info.DpiToPosition(s.value)) == s.value)
        return true;
    std::string steps = "in steps of " + std::to_string(info.dpiStep);
    // The extra step text appears only for the two-range sensor, and only when its positions go
    // past the first range.
    if (info.sensorCode == MouseInfo::kTwoRangeSensor &&
        info.highestPosition > MouseInfo::kTwoRangeFirstPosition)
        steps += ", of " + std::to_string(MouseInfo::kTwoRangeStep) + " above " +
                 std::to_string(info.PositionToDpi(MouseInfo::kTwoRangeFirstPosition));
    // The exit code goes back through the reference; the caller returns it.
    exitCode = context.UsageError("set mouse: bad value \"" + std::to_string(s.value) + "\" for " +
                                  s.def->name + ": " + std::to_string(lowest) + " to " +
                                  std::to_string(highest) + " DPI " + steps + " on this mouse");
    return false;
}

int SetMouse(CCliContext &context, const std::vector<SettingChange> &settings)
{
    CIlvaneMouseDevice mouse;
    if (const int r = OpenMouse(context, mouse); r != kExitOk)
        return r;
    const MouseInfo info = mouse.DeviceInfo();
    // Every change is checked before anything is read or written, so one bad value leaves the
    // mouse untouched.
    for (const SettingChange &s : settings) {
        int exitCode = kExitOk;
        if (s.def->unit == "DPI" && !CheckDpi(context, info, s, exitCode))
            return exitCode;
        // The effect number is checked against the mouse's own light lists.
        if (s.def->name == "effect")
            if (const int bad = CheckEffect(context, "mouse", mouse.LightLists(), s.value);
                bad != kExitOk)
                return bad;
    }
    // The profile first takes what the mouse holds now, as after the mouse
    // reported a change; then the changes go on top.
    if (const int r = mouse.ReadSettingsBack(); r != kLinkOk)
        return Failed(context, "the mouse did not give its settings", r);
    const auto record = mouse.LastSettingsRecord();
    std::vector<DpiStageRecord> stages = mouse.DpiStages();
    // Stages beyond kStageCount are dropped.
    stages.resize(std::min<std::size_t>(stages.size(), MouseSettingsRecord::kStageCount));
    // Stages the profile lacks keep what the mouse holds.
    for (int i = int(stages.size()); i < MouseSettingsRecord::kStageCount; ++i) {
        const std::uint8_t *s = record.data() + 14 + 9 * i;
        // Fields are taken in record order from bytes 0 to 8 of the stage.
        stages.push_back({s[0], s[1], std::uint16_t(s[2] | s[3] << 8),
                          std::uint16_t(s[4] | s[5] << 8), s[6], s[7], s[8]});
    }
    LightInfoRecord light = mouse.LightSelection();
    MouseSystemRecord system = mouse.SystemSettings();
    // The report rate the mouse runs at, not what an older profile says.
    system.reportRate = record[11];
    // Starts from the active stage the mouse reports in byte 12.
    int activeStage = record[12];
    for (const SettingChange &s : settings) {
        const std::string &name = s.def->name;
        if (name.rfind("dpi.", 0) == 0) {
            // The digit at name[4] picks the stage: "dpi.3.y" changes stage 3.
            DpiStageRecord &stage = stages[static_cast<std::size_t>(name[4] - '0')];
            const auto position = static_cast<std::uint16_t>(info.DpiToPosition(s.value));
            // Plain "dpi.N" sets X, and Y as well unless the stage keeps them apart.
            if (name.size() == 5) {
                stage.x = position;
                if (stage.separateXY == 0)
                    stage.y = position;
            } else if (name.ends_with(".y")) {
                stage.y = position;
                stage.separateXY = 1;
            } else {
                // The only other form here is ".enabled".
                stage.enabled = static_cast<std::uint8_t>(s.value);
            }
        } else if (name == "stage") {
            activeStage = s.value;
        } else if (name == "report-rate") {
            system.reportRate = static_cast<std::uint16_t>(s.value);
        } else {
            ApplyLighting(light, s);
        }
    }
    // All parts are set on the device object first; WriteSettings then sends them together.
    mouse.SetDpiStages(stages);
    mouse.SetActiveStage(activeStage);
    mouse.SetSystemSettings(system);
    SetSelection(mouse, light);
    // Bytes 60-63 hold a width and a height, low byte first, which are passed back unchanged in
    // the write.
    const int width = record[60] | record[61] << 8;
    const int height = record[62] | record[63] << 8;
    if (const int r = mouse.WriteSettings(0, 0, {1, width, height, 0, 0}); r != kLinkOk)
        return Failed(context, "the mouse refused the settings", r);
    return kExitOk;
}

int SetPad(CCliContext &context, const std::vector<SettingChange> &settings)
{
    CIlvaneMousePadDevice pad;
    if (const int r = OpenPad(context, pad); r != kExitOk)
        return r;
    // Read first: the record keeps the pad's own bytes when it is written.
    if (const int r = pad.ReadSettingsBack(); r != kLinkOk)
        return Failed(context, "the mousepad did not give its settings", r);
    LightInfoRecord light = pad.LightSelection();
    for (const SettingChange &s : settings)
        ApplyLighting(light, s);
    SetSelection(pad, light);
    // The profile is saved before the settings are written to the pad.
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
    const CSettingsTable &table = *SettingsTableOf(args[0]);
    std::vector<SettingChange> settings;
    // When parsing succeeds but yields no change, bad is kExitOk and nothing is opened.
    if (const int bad = ReadSettingChanges(context, args, settings);
        bad != kExitOk || settings.empty())
        return bad;
    const int r = IsMouse(args[0]) ? SetMouse(context, settings) : SetPad(context, settings);
    // Changes are reported only after a successful write.
    if (r == kExitOk)
        ReportChanges(context, table, settings);
    return r;
}
