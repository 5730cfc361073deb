// vornelctl get, set and eq for the headset: the device object driven as
// the GUI drives it, its audio settings through the audio library in the
// program's "SDK" folder.

#include "cli/HeadsetCommands.h"
#include "cli/ProfileRollback.h"

#include "cli/FamilyDevice.h"
#include "cli/SettingsIo.h"
#include "device/DeviceCatalogue.h"
#include "headset/IlvaneHS6533Device.h"

#include <json/json.h>

#include <algorithm>
#include <optional>
#include <ostream>

namespace {

// Finds the headset among the HID interfaces and opens its link, as the
// main window does; then loads its profile and starts its audio library.
int OpenHeadset(CCliContext &context, CIlvaneHS6533Device &headset)
{
    // The headset has no receiver, so its code serves as both wired and wireless type and it
    // always opens on the cable.
    const int opened = OpenFamilyDevice(context, headset, kTypeHeadset, kTypeHeadset, "headset");
    if (opened != kExitOk)
        return opened;
    headset.LoadProfile();
    const CHeadsetAudio::StartResult started = headset.StartAudio();
    // A library that fails to start only prints a warning. The command goes on, and get then
    // reports its audio source as profile.
    if (started == CHeadsetAudio::StartResult::kInitFailed)
        context.Err() << "vornelctl: "
                      << CIlvaneHS6533Device::AudioFailureText(
                             CIlvaneHS6533Device::kAudioInitFailed)
                      << '\n';
    // Read once here, before any command reads System, Bands or CustomNames.
    headset.Audio().ReadState();
    return kExitOk;
}

int AudioFailed(CCliContext &context, CIlvaneHS6533Device &headset, const std::string &what,
                int result)
{
    // Without a started library, the message names the library and leaves the rollback alone.
    // Otherwise it gives the result and appends profilerollback::Restore's text.
    if (!headset.Audio().Started())
        return context.DeviceError("the headset's audio library is not available (" + what + ")");
    return context.DeviceError(what + " (result " + std::to_string(result) + ")" +
                               profilerollback::Restore());
}

} // namespace

int RunHeadsetGetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    // For get headset, the family is the only argument.
    if (args.size() != 1)
        return context.UsageError("get takes only the family");
    CIlvaneHS6533Device headset;
    if (const int r = OpenHeadset(context, headset); r != kExitOk)
        return r;
    CHeadsetAudio &audio = headset.Audio();
    const HeadsetSystemRecord s = audio.System();
    CSettingValues v;
    v.SetInfo("audio", audio.Started() ? "library" : "profile");
    v.Set("mic", s.micInValue);
    // The mute values are the inverse of the select fields: a select of 0 prints mute 1.
    v.Set("mic-mute", s.micInSelect == 0 ? 1 : 0);
    v.Set("monitor", s.micMonitorValue);
    v.Set("monitor-mute", s.micMonitorSelect == 0 ? 1 : 0);
    v.Set("eq", s.eqType);
    v.SetInfo("custom-eq", s.customEqSelectIndex);
    const auto bands = audio.Bands();
    const CSettingsTable &table = *SettingsTableOf("headset");
    // Band index b is printed as band.(b+1), and only for bands the settings table defines.
    for (int b = 0; b < kEqBandCount; ++b) {
        if (const SettingDef *band = table.Find("band." + std::to_string(b + 1)))
            v.Set(band->name, bands[static_cast<std::size_t>(b)]);
    }
    Json::Value names(Json::arrayValue);
    for (const std::string &name : audio.CustomNames())
        names.append(name);
    v.SetInfo("custom-eq-names", names);
    v.Set("voice", s.magicEnable);
    v.Set("voice-type", s.magicType);
    PrintSettings(context, table, v);
    return kExitOk;
}

int RunHeadsetSetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    const CSettingsTable &table = *SettingsTableOf("headset");
    std::vector<SettingChange> settings;
    // Bad arguments return their status. With no changes at all, the command returns kExitOk
    // without opening the headset.
    if (const int bad = ReadSettingChanges(context, args, settings);
        bad != kExitOk || settings.empty())
        return bad;
    CIlvaneHS6533Device headset;
    if (const int r = OpenHeadset(context, headset); r != kExitOk)
        return r;
    CHeadsetAudio &audio = headset.Audio();
    // Each change goes through the audio library as the panels send it;
    // a value the headset holds already is left alone, so get's output fed
    // back changes nothing (moving a band would make the curve custom).
    for (const SettingChange &change : settings) {
        const std::string &name = change.def->name;
        const int value = change.value;
        // Read again for every change, so a toggle made earlier in the same command is seen by
        // later comparisons.
        const HeadsetSystemRecord now = audio.System();
        // A result of 1 counts as success, so a value the headset already holds passes without a
        // call.
        int result = 1;
        // Mute toggles only when the wanted state differs: with the mic muted (select 0), value 1
        // leaves it and value 0 toggles it.
        if (name == "mic" && now.micInValue != value)
            result = audio.SetMicLevel(value);
        else if (name == "mic-mute" && (now.micInSelect == 0) != (value != 0))
            result = audio.ToggleMicMute();
        else if (name == "monitor" && now.micMonitorValue != value)
            result = audio.SetMonitorLevel(value);
        else if (name == "monitor-mute" && (now.micMonitorSelect == 0) != (value != 0))
            result = audio.ToggleMonitorMute();
        else if (name == "eq" && now.eqType != value)
            result = audio.SelectCurve(value);
        else if (name.rfind("band.", 0) == 0) {
            // "band.3" gives band 3, which is compared at index 2 of Bands().
            const int band = std::stoi(name.substr(5));
            if (audio.Bands()[static_cast<std::size_t>(band - 1)] != value)
                result = audio.MoveBand(band, value);
        } else if (name == "voice" && (now.magicEnable != 0) != (value != 0))
            result = audio.ToggleVoiceEffect();
        else if (name == "voice-type" && now.magicType != value)
            result = audio.SelectVoiceEffect(value);
        // The first refusal ends the command. Changes earlier in the list were already sent.
        if (result != 1)
            return AudioFailed(context, headset, "the headset did not take " + name, result);
    }
    // The changes are reported only after every one was taken.
    ReportChanges(context, table, settings);
    return kExitOk;
}

int RunEqCommand(CCliContext &context, const std::vector<std::string> &args)
{
    // Takes exactly three arguments: headset, save or delete, and the curve's name.
    if (args.size() != 3 || args[0] != "headset" || (args[1] != "save" && args[1] != "delete"))
        return context.UsageError("usage: eq headset save NAME | eq headset delete NAME");
    const std::string &name = args[2];
    if (name.empty())
        return context.UsageError("the curve needs a name");
    CIlvaneHS6533Device headset;
    if (const int r = OpenHeadset(context, headset); r != kExitOk)
        return r;
    CHeadsetAudio &audio = headset.Audio();
    if (args[1] == "save") {
        // The current curve is saved under name: 1 is success, 0 means the name is already used,
        // and any other result is reported as the curve limit.
        const int result = audio.SaveCustomCurve(name);
        if (result == 0)
            return context.DeviceError("a custom curve named \"" + name + "\" exists already");
        if (result != 1)
            return context.DeviceError("there are " +
                                       std::to_string(CHeadsetAudio::kMaxCustomCurves) +
                                       " custom curves already; delete one first");
        // Saving prints nothing on success.
        return kExitOk;
    }
    const std::vector<std::string> names = audio.CustomNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return context.UsageError("no custom curve is named \"" + name + "\"");
    // DeleteCustomCurve takes no name, so the curve found by name is selected first. The
    // selection's own result is not checked.
    audio.SelectCustomCurve(static_cast<int>(it - names.begin()));
    if (const int result = audio.DeleteCustomCurve(); result != 1)
        return context.DeviceError("the curve could not be deleted (result " +
                                   std::to_string(result) + ")");
    return kExitOk;
}
