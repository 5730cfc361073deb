#pragma once

#include "emulator/Emulator.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The emulated devices of a demo run (vornelctl --demo, vornel --demo).
// Like real devices, which keep their settings in flash, they keep their
// memory between runs: it is loaded from a file in the user data folder when
// the session starts and saved there when it ends (all but the status block
// and the last light frame, which are not flash). A reset starts from the
// factory state (and the next save replaces what was kept).
//
//   CDemoSession demo;
//   if (!demo.Start(names, reset, error)) ...
//   SetHidBackend(demo.Emulator().SharedBackend());
//   ... run; release the back-end before the session ends ...
class CDemoSession
{
public:
    // The device names a demo list may hold.
    static const std::vector<std::string> &DeviceNames();
    // mouse, keyboard, mousepad, headset.
    static const std::vector<std::string> &DefaultDevices();
    // Known names, each device at most once ("mouse" and "mouse-wireless" are
    // the same device). False with error set to one line for the user.
    static bool CheckDeviceList(const std::vector<std::string> &names, std::string &error);
    // Where the memory is kept: the user data folder, "demo-devices.json".
    static std::filesystem::path StateFile();

    CDemoSession();
    // Saves, then unplugs the devices.
    ~CDemoSession();
    CDemoSession(const CDemoSession &) = delete;
    CDemoSession &operator=(const CDemoSession &) = delete;

    // Adds the named devices (empty: the default set) and, unless reset,
    // restores their memory. A missing or unreadable state file leaves them
    // in their factory state.
    bool Start(const std::vector<std::string> &names, bool reset, std::string &error);

    // Writes the memory of this session's devices to the state file, keeping
    // what it holds for devices not in this session. False when the file
    // could not be written.
    bool Save() const;

    CEmulator &Emulator() { return *m_emulator; }

private:
    std::unique_ptr<CEmulator> m_emulator;
    bool m_started = false;
};
