#include "cli/DemoDevices.h"

#include "device/EmulatedHidBackend.h"
#include "emulator/DemoSession.h"

#include <algorithm>

// The demo devices live in a CDemoSession: owner keeps it alive, and
// releasing owner saves the devices' memory to the user data folder.
bool StartDemoDevices(const CliOptions &options, std::shared_ptr<IHidBackend> &backend,
                      std::shared_ptr<void> &owner, std::string &error)
{
    auto session = std::make_shared<CDemoSession>();
    if (!session->Start(options.demoDevices, options.demoReset, error))
        return false;
    backend = session->Emulator().SharedBackend();
    owner = session;
    return true;
}

bool IsDemoDeviceName(const std::string &name)
{
    const auto &names = CDemoSession::DeviceNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}
