// The headset's audio configuration library on a PulseAudio (or PipeWire)
// desktop. It lists the playback and recording devices of the sound server;
// the headset's own sink and source are recognised by their USB ids (or named
// by VORNEL_HEADSET_SINK and VORNEL_HEADSET_SOURCE). Volume and mute of a
// recording device act on the real source. The headset's signal processing
// (equaliser, surround, noise reduction, voice effects) and the microphone
// monitor are kept here, per device, in a small state file in the user's
// data folder, and read back as written. The equaliser also acts on what the
// user hears: while "Enable_EQ_GFX" is 1 a software equaliser with the ten
// "EQ_Slider" gains (dB) sits in front of the playback device on the server
// (CEqualiserSink); off, or the library uninitialised, restores the routing.
//
// With VORNEL_OSCONF_EMULATED set (the demo devices set it) the library
// talks to no server: it lists one emulated headset playback and recording
// device whose every property is kept like the signal processing, so the
// demo headset works on a machine without audio. The value "no-equaliser"
// emulates a machine without the equaliser plugin: curves are kept but not
// applied.
//
// "EQ_SoftwareStatus" (read, playback device) tells what became of the
// curve: 0 the equaliser is off, 1 it is applied, 2 it is kept but could not
// be applied.

#include "headset/sdk/EqualiserSink.h"
#include "headset/sdk/OsConfLibApi.h"
#include "headset/sdk/OsConfState.h"
#include "headset/sdk/PulseClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char *kHeadsetVendor = "0c76";
constexpr const char *kHeadsetProduct = "1630";
constexpr std::uint32_t kTypeHeadsetPlayback = 1;
constexpr std::uint32_t kTypeHeadsetRecording = 2;
constexpr std::uint32_t kTypeOtherRecording = 3;
constexpr std::uint32_t kTypeOtherPlayback = 4;
constexpr std::size_t kMaxNameLength = 64;
constexpr double kMinDb = -96.0;

// Failures: 0 is success for every entry point.
constexpr int kFailed = 1;
constexpr int kNoValue = 2;
constexpr int kUnknownDevice = 3;
constexpr int kBadArgument = 4;

// Feature fields: field 0 is the feature bit set (0x20000 voice effects).
constexpr const char *kRecordingFeatures = "131072,0,0,0,1,0,1";
constexpr const char *kPlaybackFeatures = "0,0,0,0,1,0,1";

struct ListedDevice
{
    OsConfDevice record{};
    std::string name;
};

std::mutex g_lock;
CPulseClient g_pulse;
CEqualiserSink g_equaliser(g_pulse);
COsConfState g_state;
std::vector<ListedDevice> g_devices[2];
bool g_initialised = false;
bool g_emulated = false;
bool g_emulatedWithoutEqualiser = false;
// Per playback device: 1 when its curve is on the server, 2 when it could
// not be put there.
std::map<std::string, int> g_equaliserApplied;

constexpr const char *kEmulatedPlayback = "emulated_headset_playback";
constexpr const char *kEmulatedRecording = "emulated_headset_recording";

bool EmulatedRequested()
{
    const char *value = std::getenv("VORNEL_OSCONF_EMULATED");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

bool EmulatedWithoutEqualiser()
{
    const char *value = std::getenv("VORNEL_OSCONF_EMULATED");
    return value != nullptr && std::string(value) == "no-equaliser";
}

bool IsHeadset(const CPulseClient::Device &d, const char *overrideVariable)
{
    const char *named = std::getenv(overrideVariable);
    if (named != nullptr && *named != '\0')
        return d.name == named;
    return d.vendorId == kHeadsetVendor && d.productId == kHeadsetProduct;
}

const ListedDevice *Find(const OsConfDevice &device)
{
    if (device.flow > 1)
        return nullptr;
    for (const ListedDevice &d : g_devices[device.flow]) {
        if (d.record.id == device.id)
            return &d;
    }
    return nullptr;
}

bool PropertyName(const char16_t *wide, std::string &out)
{
    out.clear();
    if (wide == nullptr)
        return false;
    for (std::size_t i = 0; wide[i] != 0; ++i) {
        if (i >= kMaxNameLength || wide[i] < 0x20 || wide[i] > 0x7E)
            return false;
        out.push_back(static_cast<char>(wide[i]));
    }
    return !out.empty();
}

int Answer(void **value, const char *format, double number)
{
    std::snprintf(static_cast<char *>(*value), kOsConfValueBufferSize, format, number);
    return 0;
}

int AnswerText(void **value, const std::string &text)
{
    char *out = static_cast<char *>(*value);
    const std::size_t n = std::min(text.size(), std::size_t(kOsConfValueBufferSize) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return 0;
}

bool IsFloatProperty(const std::string &name)
{
    return name == "VolumeControl" || name == "VolumeScalarControl" || name == "AAVolumeControl" ||
           name == "AAVolumeScalarControl";
}

// The properties kept here, beside the constants and the source's own.
bool IsKeptProperty(const std::string &name)
{
    static const char *const kKept[] = {"VirtualSurroundEffectControl",
                                        "Enable_EQ_GFX",
                                        "Enable_RFX_GFX",
                                        "RFX_ENVIRONMENT",
                                        "RFX_ROOMSIZE",
                                        "AAVolumeControl",
                                        "AAVolumeScalarControl",
                                        "AAMuteControl",
                                        "Enable_ENC_LFX",
                                        "ENC_SELFCALIB",
                                        "Enable_MAGICVOICE",
                                        "Enable_MICECHO",
                                        "MagicVoice_Selection",
                                        "VolumeControl",
                                        "VolumeScalarControl",
                                        "MuteControl"};
    if (name.rfind("EQ_Slider", 0) == 0) {
        const std::string n = name.substr(9);
        return n.size() <= 2 && !n.empty() && std::atoi(n.c_str()) >= 1 &&
               std::atoi(n.c_str()) <= 10 && n.find_first_not_of("0123456789") == std::string::npos;
    }
    return std::any_of(std::begin(kKept), std::end(kKept),
                       [&](const char *k) { return name == k; });
}

bool IsEqualiserProperty(const std::string &name)
{
    return name == "Enable_EQ_GFX" || name.rfind("EQ_Slider", 0) == 0;
}

// The kept equaliser settings of a playback device applied on the server.
void ApplyEqualiser(const std::string &device)
{
    const std::optional<std::string> enabled = g_state.Get(device, "Enable_EQ_GFX");
    const bool on = enabled && std::atoi(enabled->c_str()) != 0;
    g_equaliserApplied.erase(device);
    if (!on && !g_equaliser.Active())
        return;
    CEqualiserSink::Gains gains{};
    for (int band = 1; band <= CEqualiserSink::kBands; ++band) {
        const std::optional<std::string> kept =
            g_state.Get(device, "EQ_Slider" + std::to_string(band));
        gains[band - 1] = kept ? std::atoi(kept->c_str()) : 0;
    }
    // The setting stays kept when the server cannot apply it (the plugin
    // missing): the curve is still the user's choice for the next start.
    const bool applied = g_equaliser.Apply(device, on, gains);
    if (on)
        g_equaliserApplied[device] = applied ? 1 : 2;
    if (!applied)
        std::fprintf(stderr, "headset audio: the software equaliser could not be loaded (is the "
                             "LADSPA plugin collection \"caps\" installed?)\n");
}

// What became of a playback device's curve ("EQ_SoftwareStatus").
int EqualiserStatus(const std::string &device)
{
    const std::optional<std::string> enabled = g_state.Get(device, "Enable_EQ_GFX");
    if (!enabled || std::atoi(enabled->c_str()) == 0)
        return 0;
    if (g_emulated)
        return g_emulatedWithoutEqualiser ? 2 : 1;
    const auto applied = g_equaliserApplied.find(device);
    return applied != g_equaliserApplied.end() ? applied->second : 2;
}

// Volume and mute of a recording device on the sound server.
int SourceControl(const ListedDevice &d, const std::string &name, void **value, int channel,
                  int direction, bool &handled)
{
    handled = false;
    if (name != "VolumeControl" && name != "VolumeScalarControl" && name != "MuteControl")
        return 0;
    std::optional<CPulseClient::Device> source = g_pulse.Source(d.name);
    if (!source)
        return kNoValue; // not on the server (any more): kept values answer
    handled = true;
    const std::vector<std::uint32_t> &volume = source->volume;
    if (name == "MuteControl") {
        if (direction == kOsConfRead)
            return Answer(value, "%.0f", source->muted ? 1.0 : 0.0);
        std::int32_t mute = 0;
        std::memcpy(&mute, *value, sizeof mute);
        return g_pulse.SetSourceMute(d.name, mute != 0) ? 0 : kFailed;
    }
    if (volume.empty() || channel >= int(volume.size()))
        return kBadArgument;
    if (direction == kOsConfRead) {
        double sum = 0;
        int n = 0;
        for (int c = 0; c < int(volume.size()); ++c) {
            if (channel < 0 || c == channel) {
                sum += volume[c];
                ++n;
            }
        }
        const double level = sum / n;
        if (name == "VolumeScalarControl")
            return Answer(value, "%.6f", level / PA_VOLUME_NORM);
        const double db = pa_sw_volume_to_dB(static_cast<pa_volume_t>(level));
        return Answer(value, "%.6f", std::max(db, kMinDb));
    }
    float number = 0;
    std::memcpy(&number, *value, sizeof number);
    if (!std::isfinite(number))
        return kBadArgument;
    pa_volume_t target = 0;
    if (name == "VolumeScalarControl") {
        const double scalar = std::clamp(double(number), 0.0, 1.0);
        target = static_cast<pa_volume_t>(std::lround(scalar * PA_VOLUME_NORM));
    } else {
        target = pa_sw_volume_from_dB(std::clamp(double(number), kMinDb, 0.0));
    }
    std::vector<std::uint32_t> next = volume;
    for (int c = 0; c < int(next.size()); ++c) {
        if (channel < 0 || c == channel)
            next[c] = target;
    }
    return g_pulse.SetSourceVolume(d.name, next) ? 0 : kFailed;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int ConfLibInit(void)
{
    std::lock_guard guard(g_lock);
    g_emulated = EmulatedRequested();
    g_emulatedWithoutEqualiser = EmulatedWithoutEqualiser();
    g_equaliserApplied.clear();
    if (g_emulated) {
        g_state.Load(COsConfState::DefaultPath());
        // The emulated microphone starts at full level, not muted.
        if (!g_state.Get(kEmulatedRecording, "VolumeScalarControl")) {
            g_state.Set(kEmulatedRecording, "VolumeScalarControl", "1.000000");
            g_state.Set(kEmulatedRecording, "VolumeControl", "0.000000");
            g_state.Set(kEmulatedRecording, "MuteControl", "0");
        }
        g_initialised = true;
        return 0;
    }
    if (!g_pulse.Connected() && !g_pulse.Connect())
        return kFailed;
    g_state.Load(COsConfState::DefaultPath());
    g_equaliser.RemoveLeftOvers();
    g_initialised = true;
    return 0;
}

__attribute__((visibility("default"))) int ConfLibUnInit(void)
{
    std::lock_guard guard(g_lock);
    g_equaliser.Remove();
    g_pulse.Disconnect();
    g_devices[0].clear();
    g_devices[1].clear();
    g_initialised = false;
    return 0;
}

__attribute__((visibility("default"))) int CreateDeviceList(void)
{
    std::lock_guard guard(g_lock);
    g_devices[0].clear();
    g_devices[1].clear();
    if (!g_initialised)
        return kFailed;
    if (g_emulated) {
        g_devices[0].push_back({{1, kTypeHeadsetPlayback, kOsConfFlowPlayback, kOsConfStatePresent},
                                kEmulatedPlayback});
        g_devices[1].push_back(
            {{2, kTypeHeadsetRecording, kOsConfFlowRecording, kOsConfStatePresent},
             kEmulatedRecording});
        return 0;
    }
    std::vector<CPulseClient::Device> sinks;
    std::vector<CPulseClient::Device> sources;
    if (!g_pulse.ListSinks(sinks) || !g_pulse.ListSources(sources))
        return kFailed;
    for (const CPulseClient::Device &d : sinks) {
        if (d.name.rfind(CEqualiserSink::kSinkPrefix, 0) == 0)
            continue; // the equaliser is a step in front of a device, not one
        const bool headset = IsHeadset(d, "VORNEL_HEADSET_SINK");
        ListedDevice listed{{d.index, headset ? kTypeHeadsetPlayback : kTypeOtherPlayback,
                             kOsConfFlowPlayback, kOsConfStatePresent},
                            d.name};
        g_devices[0].push_back(listed);
    }
    for (const CPulseClient::Device &d : sources) {
        const bool headset = IsHeadset(d, "VORNEL_HEADSET_SOURCE");
        if (d.monitor && !headset)
            continue; // what a sink plays is no microphone
        ListedDevice listed{{d.index, headset ? kTypeHeadsetRecording : kTypeOtherRecording,
                             kOsConfFlowRecording, kOsConfStatePresent},
                            d.name};
        g_devices[1].push_back(listed);
    }
    for (const ListedDevice &d : g_devices[0]) {
        if (d.record.type == kTypeHeadsetPlayback)
            ApplyEqualiser(d.name);
    }
    return 0;
}

__attribute__((visibility("default"))) int GetDeviceCount(int flow, uint32_t *count)
{
    std::lock_guard guard(g_lock);
    if (count == nullptr || flow < 0 || flow > 1)
        return kBadArgument;
    *count = static_cast<uint32_t>(g_devices[flow].size());
    return 0;
}

__attribute__((visibility("default"))) int GetDeviceById(int flow, uint32_t index,
                                                         OsConfDevice *device)
{
    std::lock_guard guard(g_lock);
    if (device == nullptr || flow < 0 || flow > 1 || index >= g_devices[flow].size())
        return kBadArgument;
    *device = g_devices[flow][index].record;
    return 0;
}

__attribute__((visibility("default"))) int PropertyControl(OsConfDevice device,
                                                           const char16_t *wideName, void **value,
                                                           void **second, int direction)
{
    std::lock_guard guard(g_lock);
    std::string name;
    if (!PropertyName(wideName, name) || value == nullptr || *value == nullptr ||
        (direction != kOsConfRead && direction != kOsConfWrite))
        return kBadArgument;
    const ListedDevice *d = Find(device);
    if (d == nullptr)
        return kUnknownDevice;
    int channel = -1;
    if (second != nullptr && *second != nullptr)
        std::memcpy(&channel, *second, sizeof channel);
    if (channel < -1 || channel > 1)
        return kBadArgument;
    const bool recording = device.flow == kOsConfFlowRecording;

    if (direction == kOsConfRead) {
        if (name == "GetSupportFeature")
            return AnswerText(value, recording ? kRecordingFeatures : kPlaybackFeatures);
        if (name == "GetMaxVol" || name == "GetAAMaxVol")
            return Answer(value, "%.6f", 0.0);
        if (name == "GetMinVol" || name == "GetAAMinVol")
            return Answer(value, "%.6f", kMinDb);
        if (name == "GetVolStep" || name == "GetAAVolStep")
            return Answer(value, "%.6f", 0.5);
        if (name == "EQ_SoftwareStatus" && !recording)
            return Answer(value, "%.0f", EqualiserStatus(d->name));
    }
    if (recording && !g_emulated) {
        bool handled = false;
        const int result = SourceControl(*d, name, value, channel, direction, handled);
        if (handled)
            return result;
    }
    if (!IsKeptProperty(name))
        return kBadArgument;
    // The monitor keeps one level for both ear cups.
    if (direction == kOsConfRead) {
        const std::optional<std::string> kept = g_state.Get(d->name, name);
        return kept ? AnswerText(value, *kept) : kNoValue;
    }
    char text[64];
    if (IsFloatProperty(name)) {
        float number = 0;
        std::memcpy(&number, *value, sizeof number);
        if (!std::isfinite(number))
            return kBadArgument;
        std::snprintf(text, sizeof text, "%.6f", double(number));
    } else {
        std::int32_t number = 0;
        std::memcpy(&number, *value, sizeof number);
        std::snprintf(text, sizeof text, "%d", number);
    }
    g_state.Set(d->name, name, text);
    if (!recording && !g_emulated && IsEqualiserProperty(name))
        ApplyEqualiser(d->name);
    return 0;
}

__attribute__((visibility("default"))) int RegisterCallbackFunction(void *, void *)
{
    return 0;
}

__attribute__((visibility("default"))) int ShowAsioPanel(void)
{
    return kFailed;
}

__attribute__((visibility("default"))) int PlayTestSound(void)
{
    return kFailed;
}

__attribute__((visibility("default"))) int StopTestSound(void)
{
    return 0;
}

__attribute__((visibility("default"))) int CloseTestSound(void)
{
    return 0;
}

} // extern "C"
