/*
 * Test doubles for the device families. CRecordingPage and CRecordingEntry stand in for the page
 * and the list entry by recording each call into public fields. CFakeClock returns whatever time
 * the test puts in now. CTestDevice logs each timer-driven operation by name into calls, and
 * IsWirelessPeerPresent answers with peerPresent. Tests set these fields, run the code under test,
 * then compare the fields with expected values.
 */
#pragma once

#include "family/DeviceEntry.h"
#include "family/DevicePage.h"
#include "family/IlvaneUSBDevice.h"
#include "lighting/TickClock.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

// Recording stand-ins for what the UI implements (the page and the list
// entry), a settable clock, and a family that records the operations the
// timers run.

class CRecordingPage : public IDevicePage
{
public:
    struct Paint
    {
        std::uint8_t r, g, b, level;
        bool operator==(const Paint &) const = default;
    };

    std::vector<std::string> buttons;
    std::set<std::string> hidden;
    std::map<std::string, Paint> painted;
    std::set<std::string> shown;
    std::vector<std::pair<std::string, int>> tabs;
    std::array<int, 3> panel{};

    std::vector<std::string> SelectPanelButtons() override { return buttons; }
    void PaintLightButton(const std::string &name, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                          std::uint8_t level) override
    {
        // A later paint of the same button overwrites the earlier one, so only the last colour and
        // level are kept.
        painted[name] = {r, g, b, level};
    }
    void ShowButton(const std::string &name) override { shown.insert(name); }
    // Every button counts as visible unless the test adds its name to hidden.
    bool IsButtonVisible(const std::string &name) override { return !hidden.contains(name); }
    bool SelectTab(const std::string &layout, int index) override
    {
        // Tabs are logged in call order, and every selection reports success.
        tabs.emplace_back(layout, index);
        return true;
    }
    void SetPanelColor(int a, int b, int c) override { panel = {a, b, c}; }
    std::array<int, 3> GetPanelColor() override { return panel; }
};

class CRecordingEntry : public IDeviceEntry
{
public:
    bool visible = true;
    bool selected = false;
    int repaints = 0;

    bool IsEntryVisible() override { return visible; }
    void ShowEntry(bool on) override { visible = on; }
    bool IsEntrySelected() override { return selected; }
    void ShowPowerStatus(std::span<const std::uint8_t>) override {}
    void RepaintPowerIndicator() override { ++repaints; }
};

class CFakeClock : public ITickClock
{
public:
    // Starts at 1000 ms; tests move time by assigning to it.
    std::uint32_t now = 1000;
    std::uint32_t NowMs() const override { return now; }
};

// A family that records the operations the timers run, and runs a
// configuration transaction the way the families do.
class CTestDevice : public CIlvaneUSBDevice
{
public:
    explicit CTestDevice(int typeCode) : CIlvaneUSBDevice(typeCode) {}

    std::vector<std::string> calls;
    bool peerPresent = true;

    void OnDeviceOpened() override { calls.push_back("opened"); }
    void ReadDeviceSettings() override { calls.push_back("settings"); }
    void ReadPowerStatus() override { calls.push_back("power"); }
    bool IsWirelessPeerPresent() override
    {
        // Logged before answering, so a presence check shows in calls even when it reports the
        // peer absent.
        calls.push_back("presence");
        return peerPresent;
    }
    void SendLightFrame() override { calls.push_back("light"); }

    // Runs a write the way a family does. When WirelessGuard refuses, it returns 0 without
    // touching the link. Otherwise it places one WriteParams at offset 0 between Begin and End,
    // calls End whatever WriteParams returned, and passes that result back.
    int WriteSettingsTransaction(std::span<const std::uint8_t> record)
    {
        if (!WirelessGuard())
            return 0;
        Link().Begin();
        const int result = Link().WriteParams(record, 0);
        Link().End();
        return result;
    }
};
