#pragma once

// The device emulator: firmware models of the maker's devices plugged into
// the emulated HID back-end, so the program (and every device test) talks to
// them through CHidDevice exactly as to real hardware.
//
// Typical test:
//
//   auto emulator = std::make_shared<CEmulator>();
//   SetHidBackend(emulator->SharedBackend());      // the process back-end
//   CMouseModel &mouse = emulator->AddMouse();     // wired; AddMouse(true): receiver
//   ... run the driver ...
//   EXPECT_EQ(mouse.Memory(MemoryArea::KeyTable)[3 * k], 0x70);
//   EXPECT_EQ(mouse.ReceivedCommands(), (std::vector<std::uint8_t>{0x01, 0x06, 0x02}));
//
// What the models offer (see DeviceModel.h and the family headers):
// - memory: Memory(area), SetMemory(area, offset, bytes), Record(r),
//   ActiveRecord(), InTransaction(), HostDrivesLighting(); CHeadsetModel adds
//   LightColours(bank) from its light reports.
// - events on the device: ChangeSettingOnDevice(byte, value) (0x0401),
//   SelectRecordOnDevice(r) (0x10sr), PressButtonOnDevice() (0x0403),
//   CMouseModel::SelectDpiStageOnDevice(s) (0x11sr), CKeyboardModel::PressKey /
//   ReleaseKey(slot) (0x05kk / 0x06kk), SendNotification(code),
//   SetBattery(percent, state), SetAsleep(bool), SetInRange(bool).
// - faults: SetSilent, DropAnswers(n), SetAnswerDelay(ms), SetWrongCode(Once |
//   Always), ForceStatus(0xFF | 0xFE, once), SetGarbageBeforeAnswer(n),
//   SendGarbage(n), UnplugAfterFrames(n) (unplugs through this emulator),
//   ClearFaults().
// - the log: Received() and Sent() with time stamps, ReceivedCommands(),
//   ClearLog().
// Hot-plug is here: Unplug / Replug a device, PlugCable into a wireless one.
//
// Every device starts from its factory state; LoadState / SaveState carry
// their memory as JSON ({"devices": {"mouse": {...}, ...}}, see
// ModelState.h), so a test or the demo can start from any contents.

#include "emulator/HeadsetModel.h"
#include "emulator/KeyboardModel.h"
#include "emulator/MouseModel.h"
#include "emulator/MousePadModel.h"
#include "emulator/ReceiverModel.h"

#include <json/value.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CEmulatedHidBackend;

class CEmulator
{
public:
    // Uses backend, or a new emulated back-end when none is given.
    explicit CEmulator(std::shared_ptr<CEmulatedHidBackend> backend = nullptr);
    ~CEmulator();
    CEmulator(const CEmulator &) = delete;
    CEmulator &operator=(const CEmulator &) = delete;

    CEmulatedHidBackend &Backend() { return *m_backend; }
    std::shared_ptr<CEmulatedHidBackend> SharedBackend() const { return m_backend; }

    // Adds a device in its factory state and plugs it in: on its cable, or
    // for a wireless one, its receiver (the device then runs on battery).
    CMouseModel &AddMouse(bool wireless = false);
    CKeyboardModel &AddKeyboard(bool wireless = false);
    CMousePadModel &AddMousePad();
    CHeadsetModel &AddHeadset();

    // Pulls out everything of the device (cable and receiver); Replug puts
    // back what Unplug pulled. A device on a cable loses its power and with
    // it any open transaction.
    void Unplug(CDeviceModel &device);
    void Replug(CDeviceModel &device);
    bool IsPlugged(const CDeviceModel &device) const;

    // The charging cable into (or out of) a wireless device: its cable
    // interface appears beside the receiver's and it charges.
    void PlugCable(CDeviceModel &device, bool plugged);

    CReceiverModel *Receiver(const CDeviceModel &device) const;
    std::vector<CDeviceModel *> Devices() const;
    // The first device of a family ("mouse", "keyboard", "mousepad",
    // "headset"); nullptr when there is none.
    CDeviceModel *Find(const std::string &family) const;
    // Back-end interface ids (-1 when not plugged).
    int CableInterfaceId(const CDeviceModel &device) const;
    int ReceiverInterfaceId(const CDeviceModel &device) const;

    // Memory of every device by family; families without a device are
    // skipped. LoadState changes nothing and returns false when any entry is
    // malformed.
    Json::Value SaveState() const;
    bool LoadState(const Json::Value &state);
    bool LoadStateFile(const std::filesystem::path &path);
    bool SaveStateFile(const std::filesystem::path &path) const;

private:
    struct Entry;

    template <typename Model> Model &Add(std::shared_ptr<Model> model);
    Entry *FindEntry(const CDeviceModel &device) const;
    void PlugCableLocked(Entry &entry);
    void PlugReceiverLocked(Entry &entry);
    void UnplugCableLocked(Entry &entry);
    void UnplugReceiverLocked(Entry &entry);

    std::shared_ptr<CEmulatedHidBackend> m_backend;
    mutable std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
