#pragma once

#include "profile/LightRecords.h"

#include <array>
#include <string>
#include <vector>

class CIlvaneUSBDevice;

// What the lighting panel reads from and does to the device of each family
// that the device base does not offer.
namespace LightDeviceAccess {

struct Lists
{
    std::vector<std::string> names; // built-in effects (text ids), then custom lights
    std::vector<int> visible;
    int customCount = 0;
};

// The family's effect list (empty for a device without one).
Lists EffectLists(CIlvaneUSBDevice &device);
// The keyboard's audio lighting; false for other families.
bool AudioLight(CIlvaneUSBDevice &device, AudioLightRecord &record);
// Stores the keyboard's audio lighting (object and profile); false for others.
bool SetAudioLight(CIlvaneUSBDevice &device, const AudioLightRecord &record);
// The keyboard's custom group into its key colours, written in the custom
// colour effect (device worker). Nothing for other families.
void LoadCustomGroup(CIlvaneUSBDevice &device);
// Paints key positions of the keyboard in a colour (device worker); the
// result of the group write, 0 for other families.
int PaintKeys(CIlvaneUSBDevice &device, const std::vector<int> &positions,
              std::array<std::uint8_t, 3> colour);

} // namespace LightDeviceAccess
