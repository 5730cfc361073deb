// vornelctl get, set and eq for the headset: the device object driven as
// the GUI drives it, its audio settings through the audio library in the
// program's "SDK" folder.

#include "cli/HeadsetCommands.h"

#include "cli/FamilyDevice.h"
#include "device/DeviceCatalogue.h"
#include "headset/IlvaneHS6533Device.h"

#include <json/json.h>

#include <algorithm>
#include <optional>
#include <ostream>

namespace {

constexpr int kBandLimit = 24; // band gains the equaliser takes, either way

// A whole decimal number within [low, high]; the audio settings take no
// hexadecimal.
std::optional<int> ParseDecimal(const std::string &text, int low, int high)
{
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used, 10);
    } catch (...) {
        return std::nullopt;
    }
    if (used != text.size() || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// Finds the headset among the HID interfaces and opens its link, as the
// main window does; then loads its profile and starts its audio library.
int OpenHeadset(CCliContext &context, CIlvaneHS6533Device &headset)
{
    const int opened = OpenFamilyDevice(context, headset, kTypeHeadset, kTypeHeadset, "headset");
    if (opened != kExitOk)
        return opened;
    headset.LoadProfile();
    const CHeadsetAudio::StartResult started = headset.StartAudio();
    if (started == CHeadsetAudio::StartResult::kInitFailed)
        context.Err() << "vornelctl: "
                      << CIlvaneHS6533Device::AudioFailureText(
                             CIlvaneHS6533Device::kAudioInitFailed)
                      << '\n';
    headset.Audio().ReadState();
    return kExitOk;
}

int AudioFailed(CCliContext &context, CIlvaneHS6533Device &headset, const std::string &what,
                int result)
{
    if (!headset.Audio().Started())
        return context.DeviceError("the headset's audio library is not available (" + what + ")");
    return context.DeviceError(what + " (result " + std::to_string(result) + ")");
}

} // namespace

int RunHeadsetGetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 1)
        return context.UsageError("get takes only the family");
    CIlvaneHS6533Device headset;
    if (const int r = OpenHeadset(context, headset); r != kExitOk)
        return r;
    CHeadsetAudio &audio = headset.Audio();
    const HeadsetSystemRecord s = audio.System();
    Json::Value v;
    v["audio"] = audio.Started() ? "library" : "profile";
    v["mic"] = s.micInValue;
    v["mic-mute"] = s.micInSelect == 0 ? 1 : 0;
    v["monitor"] = s.micMonitorValue;
    v["monitor-mute"] = s.micMonitorSelect == 0 ? 1 : 0;
    v["eq"] = s.eqType;
    v["custom-eq"] = s.customEqSelectIndex;
    const auto bands = audio.Bands();
    for (int b = 0; b < kEqBandCount; ++b)
        v["band." + std::to_string(b + 1)] = bands[b];
    Json::Value names(Json::arrayValue);
    for (const std::string &name : audio.CustomNames())
        names.append(name);
    v["voice"] = s.magicEnable;
    v["voice-type"] = s.magicType;
    if (context.Json()) {
        v["custom-eq-names"] = names;
        context.PrintJson(v);
        return kExitOk;
    }
    for (const std::string &name : v.getMemberNames())
        context.Out() << name << '=' << v[name].asString() << '\n';
    for (Json::ArrayIndex i = 0; i < names.size(); ++i)
        context.Out() << "custom-eq-name." << i << '=' << names[i].asString() << '\n';
    return kExitOk;
}

int RunHeadsetSetCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return context.UsageError("set needs at least one NAME=VALUE");
    struct Setting
    {
        std::string name;
        int band = 0;
        int value = 0;
    };
    std::vector<Setting> settings;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        if (eq == std::string::npos)
            return context.UsageError("\"" + args[i] + "\" is not NAME=VALUE");
        Setting s{args[i].substr(0, eq)};
        const std::string text = args[i].substr(eq + 1);
        std::optional<int> value;
        if (s.name == "mic" || s.name == "monitor")
            value = ParseDecimal(text, 0, 100);
        else if (s.name == "mic-mute" || s.name == "monitor-mute" || s.name == "voice")
            value = ParseDecimal(text, 0, 1);
        else if (s.name == "eq")
            value = ParseDecimal(text, eqpresets::kFirst, eqpresets::kLast);
        else if (s.name == "voice-type")
            value = ParseDecimal(text, 1, 4);
        else if (s.name.rfind("band.", 0) == 0) {
            const auto band = ParseDecimal(s.name.substr(5), 1, kEqBandCount);
            if (!band)
                return context.UsageError("bands are band.1 to band.10");
            s.band = *band;
            value = ParseDecimal(text, -kBandLimit, kBandLimit);
        } else
            return context.UsageError("unknown headset setting \"" + s.name +
                                      "\" (mic, mic-mute, monitor, monitor-mute, eq, band.N, "
                                      "voice, voice-type)");
        if (!value)
            return context.UsageError("bad value for " + s.name + ": \"" + text + "\"");
        s.value = *value;
        settings.push_back(s);
    }
    CIlvaneHS6533Device headset;
    if (const int r = OpenHeadset(context, headset); r != kExitOk)
        return r;
    CHeadsetAudio &audio = headset.Audio();
    for (const Setting &s : settings) {
        const HeadsetSystemRecord now = audio.System();
        int result = 1;
        if (s.name == "mic")
            result = audio.SetMicLevel(s.value);
        else if (s.name == "mic-mute" && (now.micInSelect == 0) != (s.value != 0))
            result = audio.ToggleMicMute();
        else if (s.name == "monitor")
            result = audio.SetMonitorLevel(s.value);
        else if (s.name == "monitor-mute" && (now.micMonitorSelect == 0) != (s.value != 0))
            result = audio.ToggleMonitorMute();
        else if (s.name == "eq")
            result = audio.SelectCurve(s.value);
        else if (s.band != 0)
            result = audio.MoveBand(s.band, s.value);
        else if (s.name == "voice" && (now.magicEnable != 0) != (s.value != 0))
            result = audio.ToggleVoiceEffect();
        else if (s.name == "voice-type")
            result = audio.SelectVoiceEffect(s.value);
        if (result != 1)
            return AudioFailed(context, headset, "the headset did not take " + s.name, result);
    }
    return kExitOk;
}

int RunEqCommand(CCliContext &context, const std::vector<std::string> &args)
{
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
        const int result = audio.SaveCustomCurve(name);
        if (result == 0)
            return context.UsageError("a custom curve named \"" + name + "\" exists already");
        if (result != 1)
            return context.UsageError("there are " +
                                      std::to_string(CHeadsetAudio::kMaxCustomCurves) +
                                      " custom curves already; delete one first");
        return kExitOk;
    }
    const std::vector<std::string> names = audio.CustomNames();
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return context.UsageError("no custom curve is named \"" + name + "\"");
    audio.SelectCustomCurve(static_cast<int>(it - names.begin()));
    if (const int result = audio.DeleteCustomCurve(); result != 1)
        return context.DeviceError("the curve could not be deleted (result " +
                                   std::to_string(result) + ")");
    return kExitOk;
}
