#pragma once

#include "cli/CliContext.h"
#include "profile/KeyAssignment.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CIlvaneUSBDevice;
class CLightLists;

// Opens a device object's link on its family's command interface, as the
// main window does: on its cable when present, else through its receiver
// (wirelessType; the same as wiredType for a family without one). word names
// the family in messages. kExitOk, or the exit status of the failure after
// its message was printed.
int OpenFamilyDevice(CCliContext &context, CIlvaneUSBDevice &device, int wiredType,
                     int wirelessType, const std::string &word);

// Reads the device's connection data (readConnection) while its profile
// files are read on a second thread (CIlvaneUSBDevice::ReadProfileFiles),
// then takes the profile into the device when the connection data came in.
// The connection read's result.
int ReadConnectionAndProfile(CIlvaneUSBDevice &device, const std::function<int()> &readConnection);

// The family word of the command line for a type code (mouse, keyboard,
// mousepad, headset), the same in every command.
const char *FamilyWordOfType(int typeCode);

// Bytes as two hexadecimal digits each, separated by spaces.
std::string HexBytes(const std::uint8_t *bytes, std::size_t count);

// The failure to open a device node: a node the user may not open points to
// the udev rule. Returns the exit status after the message.
int OpenFailed(CCliContext &context, const std::string &path);

// An effect number must name a built-in effect or a custom light the
// family's light list holds (lists: the device's light lists). kExitOk, or
// the usage error's status after its message.
int CheckEffect(CCliContext &context, const std::string &family, const CLightLists &lists,
                int effect);

// A device operation's failure: what went wrong and its result, then the exit
// status of a device failure.
int Failed(CCliContext &context, const std::string &what, int result);

// Values as name=value lines, or as one JSON object with --json.
void Print(CCliContext &context, const Json::Value &values);

// A whole decimal (or 0x hexadecimal) number within [low, high].
std::optional<int> ParseNumber(const std::string &text, int low, int high);

// The release number as the maker writes it: 0x0112 is 1.12.
std::string VersionText(std::uint16_t version);

// A colour as six hexadecimal digits, red first.
std::string ColourText(int red, int green, int blue);

// a with the type and parameters of a keyboard key (by its name key) or of
// TYPE,P1,P2 (each 0 to 255, decimal or 0x hexadecimal); nothing for other
// text.
std::optional<KeyAssignment> ParseKeyOrTriple(const std::string &text, KeyAssignment a);
