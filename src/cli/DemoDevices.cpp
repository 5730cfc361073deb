#include "cli/DemoDevices.h"

#include "device/EmulatedHidBackend.h"

#include <array>

// Placeholder until the emulator's device models are wired in here: an
// emulated back-end with nothing plugged in.
bool StartDemoDevices(const CliOptions &, std::shared_ptr<IHidBackend> &backend,
                      std::shared_ptr<void> &owner, std::string &)
{
    backend = std::make_shared<CEmulatedHidBackend>();
    owner.reset();
    return true;
}

bool IsDemoDeviceName(const std::string &name)
{
    static const std::array<const char *, 6> kNames = {
        "mouse", "mouse-wireless", "keyboard", "keyboard-wireless", "mousepad", "headset"};
    for (const char *known : kNames)
        if (name == known)
            return true;
    return false;
}
