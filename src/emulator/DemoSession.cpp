/*
 * The demo emulator is built from a checked list of device names, and developer fault switches
 * from the environment are applied to it. Saved device memory is then restored unless a reset is
 * asked for. The destructor saves only once Start has succeeded. The save merges this session's
 * devices into what the state file already holds, so devices not in this run keep their memory.
 */
#include "emulator/DemoSession.h"

#include "emulator/DemoFaults.h"
#include "platform/Folders.h"
#include "platform/SafeFile.h"
#include "platform/Trace.h"
#include "profile/JsonFileUtil.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The device a demo name stands for, without its connection.
std::string DeviceOf(const std::string &name)
{
    // The name is cut at its first '-': "mouse-wireless" gives "mouse", so both connections of one
    // device compare equal.
    auto dash = name.find('-');
    return dash == std::string::npos ? name : name.substr(0, dash);
}

} // namespace

const std::vector<std::string> &CDemoSession::DeviceNames()
{
    static const std::vector<std::string> names = {
        "mouse", "mouse-wireless", "keyboard", "keyboard-wireless", "mousepad", "headset"};
    return names;
}

const std::vector<std::string> &CDemoSession::DefaultDevices()
{
    static const std::vector<std::string> names = {"mouse", "keyboard", "mousepad", "headset"};
    return names;
}

// Names are checked one at a time, unknown first, then duplicate. Duplicates are found by device,
// not by name: ["mouse", "mouse-wireless"] fails with "the demo list names the mouse twice".
bool CDemoSession::CheckDeviceList(const std::vector<std::string> &names, std::string &error)
{
    std::vector<std::string> devices;
    for (const std::string &name : names) {
        const auto &known = DeviceNames();
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            error = "unknown demo device '" + name +
                    "' (known: mouse, mouse-wireless, keyboard, keyboard-wireless, mousepad, "
                    "headset)";
            return false;
        }
        std::string device = DeviceOf(name);
        if (std::find(devices.begin(), devices.end(), device) != devices.end()) {
            error = "the demo list names the " + device + " twice";
            return false;
        }
        devices.push_back(device);
    }
    return true;
}

std::filesystem::path CDemoSession::StateFile()
{
    return UserDataRoot() / "demo-devices.json";
}

CDemoSession::CDemoSession() : m_emulator(std::make_unique<CEmulator>()) {}

CDemoSession::~CDemoSession()
{
    if (m_started && !Save())
        Trace("demo: cannot save the emulated devices' memory to %s\n",
              StateFile().string().c_str());
}

bool CDemoSession::Start(const std::vector<std::string> &names, bool reset, std::string &error)
{
    // An empty list means the default four names, and that list goes through the same check.
    const std::vector<std::string> &list = names.empty() ? DefaultDevices() : names;
    if (m_started) {
        error = "the demo devices are already running";
        return false;
    }
    if (!CheckDeviceList(list, error))
        return false;
    for (const std::string &name : list) {
        // CheckDeviceList has already passed, so the final else only ever sees "headset".
        if (name == "mouse" || name == "mouse-wireless")
            m_emulator->AddMouse(name == "mouse-wireless");
        else if (name == "keyboard" || name == "keyboard-wireless")
            m_emulator->AddKeyboard(name == "keyboard-wireless");
        else if (name == "mousepad")
            m_emulator->AddMousePad();
        else {
            m_emulator->AddHeadset();
            // The demo headset's sound device is emulated too: the audio
            // library then needs no sound server.
            ::setenv("VORNEL_OSCONF_EMULATED", "1", 1);
        }
    }
    // A developer's fault switches (demofaults), checked before the session
    // counts as started.
    if (const char *faults = std::getenv(demofaults::kVariable); faults != nullptr && *faults) {
        // On a bad fault text Start returns before m_started is set, so the destructor will not
        // save. The devices added above stay in the emulator.
        if (!demofaults::Apply(faults, *m_emulator, error))
            return false;
        Trace("demo: faults set: %s\n", faults);
    }
    // This is set before the state file is read, so the session still saves at the end when the
    // file could not be used.
    m_started = true;
    if (!reset) {
        Json::Value state;
        std::string why;
        const auto read = CJsonFileUtil().ReadJson(StateFile(), state, &why);
        // A missing file is passed over silently. A file that cannot be read or parsed, or whose
        // state LoadState rejects, is traced, and the devices stay as they were added.
        if (read != CJsonFileUtil::ReadState::kMissing &&
            (read != CJsonFileUtil::ReadState::kOk || !m_emulator->LoadState(state)))
            Trace("demo: %s is not usable (%s); the devices start from the factory state\n",
                  StateFile().string().c_str(), why.c_str());
    }
    return true;
}

bool CDemoSession::Save() const
{
    CJsonFileUtil files;
    Json::Value kept;
    std::string why;
    // The existing file is read first so that its entries for devices outside this session can be
    // kept.
    switch (files.ReadJson(StateFile(), kept, &why)) {
    case CJsonFileUtil::ReadState::kUnreadable:
        // Something that is no file of ours stands there; it is left alone.
        Trace("demo: %s\n", why.c_str());
        return false;
    case CJsonFileUtil::ReadState::kBroken:
        // Kept for a look, never written over.
        safefile::SetAside(StateFile());
        break;
    default:
        break;
    }
    Json::Value state = m_emulator->SaveState();
    // Flash keeps settings, tables and macros; the battery and the lights of
    // the moment are not kept.
    for (const std::string &family : state["devices"].getMemberNames()) {
        state["devices"][family]["memory"].removeMember("status");
        state["devices"][family]["memory"].removeMember("light_frame");
    }
    // Each family in this session replaces its entry in kept, and families found only in the file
    // stay. When no usable object with "devices" was read, the new state is written as it is.
    if (kept.isObject() && kept["devices"].isObject()) {
        for (const std::string &family : state["devices"].getMemberNames())
            kept["devices"][family] = state["devices"][family];
        state = kept;
    }
    // The write's result is Save's result; the destructor traces a failure.
    return files.writejsonFile(state, StateFile());
}
