// vornelctl stream FAMILY SECONDS: connect a device as the configurator does
// and let its lighting thread push its light frames for a while (every 5 ms
// over a cable, on deadlines), so the frames can be watched with
// --trace-frames. The keyboard draws most of its
// effects itself; it is streamed to only for the effects the program draws
// (audio-reactive and external colour), as the configurator does. While the
// audio-reactive effect is selected the computer's audio is captured as in
// the configurator, and a line a second shows the band levels the keyboard
// draws.
#include "cli/CliContext.h"
#include "cli/FamilyDevice.h"
#include "cli/SettingsTable.h"
#include "coordination/AudioLighting.h"
#include "device/DeviceCatalogue.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"

#include <json/json.h>

#include <algorithm>
#include <chrono>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The lighting thread sends a frame every 5 ms over a cable; through a
// receiver the program's frames only reach the page.
constexpr int kWiredFrameMs = 5;
constexpr int kWirelessFrameMs = 500;

struct Streamed
{
    std::unique_ptr<CIlvaneUSBDevice> device;
    int wiredType;
    int wirelessType;
};

Streamed MakeDevice(const std::string &family)
{
    if (family == "keyboard")
        return {std::make_unique<CIlvaneKeyboardDevice>(), kTypeKeyboard, kTypeKeyboardWireless};
    if (family == "mouse")
        return {std::make_unique<CIlvaneMouseDevice>(), kTypeMouse, kTypeMouseWireless};
    if (family == "mousepad")
        return {std::make_unique<CIlvaneMousePadDevice>(), kTypeMousePad, kTypeMousePad};
    return {};
}

// The 25 band levels as one line of characters, quiet to loud.
std::string LevelsLine(const std::array<std::int32_t, CAudioBands::kKeyboardBands> &levels)
{
    static constexpr char kShades[] = " .:-=+*#%@";
    std::string line;
    for (const std::int32_t level : levels) {
        // A band at 2000 or more draws a full column on the keyboard.
        const int shade = std::clamp(level, 0, 2000) * 9 / 2000;
        line += kShades[shade];
    }
    return line;
}

} // namespace

int RunStreamCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() != 2)
        return context.UsageError("stream takes a family (keyboard, mouse, mousepad) and seconds");
    Streamed streamed = MakeDevice(args[0]);
    if (!streamed.device)
        return context.UsageError("stream: \"" + args[0] +
                                  "\" is not supported (keyboard, mouse, mousepad)");
    const std::optional<int> seconds = ParseNumber(args[1], 1, 3600);
    if (!seconds)
        return context.UsageError("stream: seconds must be a whole number from 1 to 3600");

    CIlvaneUSBDevice &device = *streamed.device;
    if (const int opened =
            OpenFamilyDevice(context, device, streamed.wiredType, streamed.wirelessType, args[0]);
        opened != kExitOk)
        return opened;
    // The family's connection starts its lighting thread, which streams.
    device.OnDeviceOpened();

    CDeviceRoster roster;
    roster.Add(&device);
    CAudioLighting audio(roster);
    audio.Start();

    const int period = device.Link().IsWireless() ? kWirelessFrameMs : kWiredFrameMs;
    const int effect = device.LightSelection().selectItem;
    const SettingDef *effectDef = SettingsTableOf(args[0])->Find("effect");
    const std::string effectName =
        effectDef != nullptr ? effectDef->Format(effect) : std::to_string(effect);
    const bool keyboard = args[0] == "keyboard";
    const bool sent = !keyboard || (!device.Link().IsWireless() &&
                                    (effect == CIlvaneKeyboardDevice::kAudioEffect ||
                                     effect == CIlvaneKeyboardDevice::kExternalColourEffect));
    std::string what;
    if (sent)
        what = "streaming effect " + effectName + " to the " + args[0] + ": " +
               std::to_string(1000 / period) + " frames per second for " +
               std::to_string(*seconds) + " s" +
               (context.Options().traceFrames ? "" : " (--trace-frames shows them)");
    else
        what = "the keyboard runs effect " + effectName +
               " itself; nothing is streamed (only audio and external-colour are, over the "
               "cable); the lighting runs for " +
               std::to_string(*seconds) + " s";
    if (context.Json()) {
        Json::Value v;
        v["family"] = args[0];
        v["effect"] = effectName;
        v["streamed"] = sent;
        v["frames-per-second"] = sent ? 1000 / period : 0;
        v["seconds"] = *seconds;
        context.PrintJson(v);
    } else {
        context.Out() << what << '\n';
    }
    // The lighting thread streams; this thread only prints the audio line.
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(*seconds);
    auto nextLine = start + std::chrono::seconds(1);
    for (auto now = start; now < end; now = std::chrono::steady_clock::now()) {
        const auto wake = std::min(end, nextLine);
        const int ms =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count());
        if (context.Interrupt().Wait(std::max(ms, 1)))
            break;
        if (std::chrono::steady_clock::now() >= nextLine) {
            nextLine += std::chrono::seconds(1);
            if (audio.Capture().Running())
                context.Out() << "audio " << audio.Capture().Source() << " |"
                              << LevelsLine(audio.LastKeyboardLevels()) << "|" << std::endl;
        }
    }
    audio.Stop();
    return kExitOk;
}
