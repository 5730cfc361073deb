#pragma once

#include "cli/CliContext.h"

#include <memory>
#include <string>

// The seam between vornelctl and the emulator: what --demo plugs in.
//
// StartDemoDevices creates the emulated devices named by options.demoDevices
// (empty: the default set), restores their memory from the user data folder
// unless options.demoReset, and plugs them into a new emulated back-end.
// owner keeps them alive and saves their memory when it is released (at the
// end of the run). False, with error set to one line for the user, when
// they cannot be started.
//
// DemoDevices.cpp holds the implementation; it belongs to the emulator's
// side, which replaces the placeholder there.
bool StartDemoDevices(const CliOptions &options, std::shared_ptr<IHidBackend> &backend,
                      std::shared_ptr<void> &owner, std::string &error);

// The names --demo=LIST accepts.
bool IsDemoDeviceName(const std::string &name);
