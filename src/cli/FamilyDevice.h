#pragma once

#include "cli/CliContext.h"

#include <string>

class CIlvaneUSBDevice;

// Opens a device object's link on its family's command interface, as the
// main window does: on its cable when present, else through its receiver
// (wirelessType; the same as wiredType for a family without one). word names
// the family in messages. kExitOk, or the exit status of the failure after
// its message was printed.
int OpenFamilyDevice(CCliContext &context, CIlvaneUSBDevice &device, int wiredType,
                     int wirelessType, const std::string &word);
