// vornelctl event NAME [EFFECT [VARIANT]]: a game event, as a game companion
// sends it to the configurator: every connected device shows the effect
// (without EFFECT: its own flashing effect) for five seconds and then its own
// lighting again. The profiles on disk do not change.
#include "cli/CliContext.h"
#include "cli/FamilyDevice.h"
#include "coordination/LightingCoordinator.h"
#include "device/DeviceCatalogue.h"
#include "headset/IlvaneHS6533Device.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"

#include <json/value.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// One device family: its command-line word and the type codes of its cable and receiver
// interfaces. A family without a receiver repeats the wired code.
struct Family
{
    const char *word;
    int wiredType;
    int wirelessType;
};
// The devices are opened, added to the coordinator and printed in this order: keyboard, mouse,
// mousepad, headset.
constexpr Family kFamilies[] = {{"keyboard", kTypeKeyboard, kTypeKeyboardWireless},
                                {"mouse", kTypeMouse, kTypeMouseWireless},
                                {"mousepad", kTypeMousePad, kTypeMousePad},
                                {"headset", kTypeHeadset, kTypeHeadset}};

// Called only with kFamilies' wired codes. Any code other than the first three gets the headset
// object.
std::unique_ptr<CIlvaneUSBDevice> MakeDevice(int wiredType)
{
    switch (wiredType) {
    case kTypeKeyboard:
        return std::make_unique<CIlvaneKeyboardDevice>();
    case kTypeMouse:
        return std::make_unique<CIlvaneMouseDevice>();
    case kTypeMousePad:
        return std::make_unique<CIlvaneMousePadDevice>();
    default:
        return std::make_unique<CIlvaneHS6533Device>();
    }
}

// The type codes of the command interfaces present.
std::set<int> PresentTypes(IHidBackend &backend)
{
    std::set<int> types;
    std::vector<std::string> paths;
    // A backend that cannot enumerate yields an empty set, which the caller reports as no device
    // connected.
    if (!backend.Enumerate(paths))
        return types;
    std::vector<InterfaceRow> slots = catalogue::InterfaceSlots();
    for (const std::string &path : paths) {
        const catalogue::PathFields fields = catalogue::ReadPathFields(path);
        HidInterfaceInfo info;
        if (!catalogue::PreMatch(fields, slots) || !backend.Describe(path, info))
            continue;
        const int slot =
            catalogue::FullMatch(path, fields, info.attributes.vendorId, info.attributes.productId,
                                 info.collection.caps.usagePage, info.collection.caps.usage, slots);
        // Only interfaces matched to a primary-role slot count. Unmatched paths give a negative
        // slot and are skipped.
        if (slot >= 0 && slots[std::size_t(slot)].role == kRolePrimary)
            types.insert(slots[std::size_t(slot)].typeCode);
    }
    return types;
}

} // namespace

int RunEventCommand(CCliContext &context, const std::vector<std::string> &args)
{
    // Takes one to three arguments: the event name, then an optional effect from 1 to 30, then an
    // optional variant from 0 to 3.
    if (args.empty() || args.size() > 3)
        return context.UsageError("event takes a name (Game_Start, Game_End, Game_Kill, "
                                  "Game_Death), and optionally an effect number and a variant");
    CGameEventLighting::Event event;
    event.name = args[0];
    if (!CGameEventLighting::IsEventName(event.name))
        return context.UsageError("event: \"" + event.name +
                                  "\" is not a game event (Game_Start, Game_End, Game_Kill, "
                                  "Game_Death)");
    // With the name alone the event flashes. With e.g. "Game_Kill 5", flashing is false and the
    // event carries effect 5. The variant is set only when a third argument is given.
    event.flashing = args.size() < 2;
    if (!event.flashing) {
        const std::optional<int> effect = ParseNumber(args[1], 1, 30);
        if (!effect)
            return context.UsageError("event: the effect must be a number from 1 to 30");
        event.effect = *effect;
    }
    if (args.size() == 3) {
        const std::optional<int> variant = ParseNumber(args[2], 0, 3);
        if (!variant)
            return context.UsageError("event: the variant must be 0, 1, 2 or 3");
        event.variant = *variant;
    }
    const auto backend = context.Backend();
    if (!backend)
        return kExitDeviceFailed;

    CLightingCoordinator coordinator;
    std::vector<std::unique_ptr<CIlvaneUSBDevice>> devices;
    std::vector<const char *> words;
    const std::set<int> present = PresentTypes(*backend);
    for (const Family &family : kFamilies) {
        // A family is opened when either its wired or its wireless command interface is present.
        // The first family that fails to open ends the command with its status.
        if (!present.count(family.wiredType) && !present.count(family.wirelessType))
            continue;
        auto device = MakeDevice(family.wiredType);
        if (const int opened = OpenFamilyDevice(context, *device, family.wiredType,
                                                family.wirelessType, family.word);
            opened != kExitOk)
            return opened;
        device->OnDeviceOpened();
        // The roster gets a raw pointer while devices keeps ownership. words stays index-parallel
        // to devices for the output.
        coordinator.Roster().Add(device.get());
        devices.push_back(std::move(device));
        words.push_back(family.word);
    }
    if (devices.empty())
        return context.NoDevice("no device is connected");
    // The mouse keeps the screen size it was last given.
    for (auto &device : devices)
        if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(device.get())) {
            const auto record = mouse->LastSettingsRecord();
            // Bytes 60-61 and 62-63 are read as two low-byte-first 16-bit values, e.g. 0x80,0x07
            // gives 1920.
            coordinator.SetScreenSize(record[60] | record[61] << 8, record[62] | record[63] << 8);
        }

    // Each device's selected effect before the event, in devices order.
    std::vector<int> own;
    for (auto &device : devices)
        own.push_back(device->LightSelection().selectItem);
    CGameEventLighting &game = coordinator.GameEvents();
    game.Start();
    game.Post(event);
    // Polls every 10 ms until the event has been handled. A true return from Wait ends the wait
    // early.
    while (game.Handled() == 0)
        if (context.Interrupt().Wait(10))
            break;
    // Read after handling, so this holds the effect the event put on each device.
    std::vector<int> shown;
    for (auto &device : devices)
        shown.push_back(device->LightSelection().selectItem);
    // Pending work after handling is taken to mean the event changed the lighting. Otherwise the
    // restore wait is skipped.
    const bool changed = game.Pending() > 0;
    // The event's effect stays for its five seconds, then the devices get
    // their own lighting back (at once when interrupted).
    while (changed && game.Restores() == 0)
        if (context.Interrupt().Wait(50))
            break;
    // Stopped only after both waits, so an interrupted run still stops the game-event handling.
    game.Stop();

    if (context.Json()) {
        Json::Value result;
        result["event"] = event.name;
        result["devices"] = Json::Value(Json::arrayValue);
        // restored is read after Stop, so it shows each device's effect once its own lighting is
        // back or the wait was cut short.
        for (std::size_t i = 0; i < devices.size(); ++i) {
            Json::Value d;
            d["family"] = words[i];
            d["effect"] = own[i];
            d["event_effect"] = shown[i];
            d["restored"] = devices[i]->LightSelection().selectItem;
            result["devices"].append(d);
        }
        context.PrintJson(result);
    } else {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            context.Out() << words[i] << ": ";
            // A device whose effect did not change gets one line. Otherwise it shows the event's
            // effect and then the one the device holds now.
            if (shown[i] == own[i])
                context.Out() << "effect " << own[i] << " unchanged\n";
            else
                context.Out() << "effect " << shown[i] << " for 5 s, then effect "
                              << int(devices[i]->LightSelection().selectItem) << " again\n";
        }
    }
    return kExitOk;
}
