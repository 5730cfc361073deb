#pragma once

#include <string>

// A command that changes a device keeps the device and its profile in step:
// the family's selected profile file is taken as it stands when the device is
// opened, and when the device then refuses or misses a write the file is put
// back, so no setting stays saved as if it had landed.
namespace profilerollback {

// Remembers the selected profile file of the family word names (mouse,
// keyboard, mousepad, headset); a file that is not there is not remembered.
void Take(const std::string &word);

// Puts the remembered file back when the command changed it. The text says
// what happened to the profile, for the end of the failure message.
std::string Restore();

} // namespace profilerollback
