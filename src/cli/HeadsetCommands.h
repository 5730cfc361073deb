#pragma once

#include "cli/CliContext.h"

#include <string>
#include <vector>

// vornelctl get headset / set headset: the audio settings through the
// headset's audio library. get and set hand the family "headset" to these.
int RunHeadsetGetCommand(CCliContext &context, const std::vector<std::string> &args);
int RunHeadsetSetCommand(CCliContext &context, const std::vector<std::string> &args);
// vornelctl eq headset save NAME | delete NAME: the custom equaliser curves.
int RunEqCommand(CCliContext &context, const std::vector<std::string> &args);
