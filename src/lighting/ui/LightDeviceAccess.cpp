/*
 * Gives the lighting panel operations that depend on the device family by casting the generic USB
 * device to the mouse, keyboard, mouse pad or headset class and forwarding to it. Effect lists
 * come from whichever of those four classes matches. Audio lighting, custom group loading and key
 * painting act only on a keyboard and give false, 0 or nothing for any other device. EffectLists
 * copies the light lists while holding the device's profile lock.
 */
#include "lighting/ui/LightDeviceAccess.h"

#include "headset/IlvaneHS6533Device.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"

#include <mutex>

namespace {

const CLightLists *ListsOf(CIlvaneUSBDevice &device)
{
    if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(&device))
        return &mouse->LightLists();
    if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device))
        return &keyboard->LightLists();
    if (auto *pad = dynamic_cast<CIlvaneMousePadDevice *>(&device))
        return &pad->LightLists();
    if (auto *headset = dynamic_cast<CIlvaneHS6533Device *>(&device))
        return &headset->LightLists();
    // Any other family has no light lists, so EffectLists hands back an empty Lists.
    return nullptr;
}

} // namespace

LightDeviceAccess::Lists LightDeviceAccess::EffectLists(CIlvaneUSBDevice &device)
{
    Lists lists;
    const CLightLists *source = ListsOf(device);
    if (source == nullptr)
        return lists;
    // The lists are reloaded under the profile lock.
    std::lock_guard profile(device.ProfileLock());
    lists.names = source->EffectNames();
    lists.visible = source->VisibleFlags();
    // The visible flags are padded with 0, or cut, to one per built-in name so that the custom
    // names appended below line up with their flags. For example, 5 names and 3 flags gain 2 zero
    // flags, and then each custom name adds a 1.
    lists.visible.resize(lists.names.size(), 0);
    for (const std::string &name : source->CustomNames()) {
        lists.names.push_back(name);
        lists.visible.push_back(1);
    }
    lists.customCount = int(source->CustomNames().size());
    return lists;
}

bool LightDeviceAccess::AudioLight(CIlvaneUSBDevice &device, AudioLightRecord &record)
{
    auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device);
    if (keyboard == nullptr)
        return false;
    record = keyboard->AudioLight();
    return true;
}

bool LightDeviceAccess::SetAudioLight(CIlvaneUSBDevice &device, const AudioLightRecord &record)
{
    auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device);
    if (keyboard == nullptr)
        return false;
    keyboard->SetAudioLight(record);
    return true;
}

void LightDeviceAccess::LoadCustomGroup(CIlvaneUSBDevice &device)
{
    if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device))
        keyboard->LoadCustomGroup();
}

int LightDeviceAccess::PaintKeys(CIlvaneUSBDevice &device, const std::vector<int> &positions,
                                 std::array<std::uint8_t, 3> colour)
{
    auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device);
    // An empty position list writes nothing and gives 0, as for a device that is not a keyboard.
    if (keyboard == nullptr || positions.empty())
        return 0;
    return keyboard->PaintKeys(positions, {colour[0], colour[1], colour[2]});
}
