#pragma once

#include "cli/CliContext.h"

#include <string>
#include <vector>

class CIlvaneMouseDevice;
class CIlvaneMousePadDevice;

// The mouse and the mousepad as the command line names them.
bool IsMouse(const std::string &word);
bool IsPad(const std::string &word);

// The mouse, opened with its information, key table and profile; kExitOk, or
// the exit status of the failure after its message was printed.
int OpenMouse(CCliContext &context, CIlvaneMouseDevice &mouse);
// The mousepad, opened with its information and profile.
int OpenPad(CCliContext &context, CIlvaneMousePadDevice &pad);

// kExitOk when args name the mouse or the mousepad, else a usage error for
// command.
int CheckFamily(CCliContext &context, const std::vector<std::string> &args, const char *command);
